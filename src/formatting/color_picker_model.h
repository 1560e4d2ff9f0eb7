#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vx {

// A colour as the picker edits it: hue (0...1 for 0°...360°), saturation and
// brightness, each 0...1.
struct HSBColor {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    bool operator==(const HSBColor &) const = default;
};

// The free colour picker's state, made by its host with the colour in use and
// kept while the picker shows. It reports every change through `onChange`
// (so the host can preview the colour live) and each committed colour that
// differs from the last one through `onSettle`.
class ColorPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the host of a picker")
    Q_PROPERTY(double hue READ hue NOTIFY colorChanged)
    Q_PROPERTY(double saturation READ saturation NOTIFY colorChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY colorChanged)
    Q_PROPERTY(QString hex READ hex NOTIFY colorChanged)
    Q_PROPERTY(QColor color READ qcolor NOTIFY colorChanged)
    // The fully saturated, fully bright colour of the hue.
    Q_PROPERTY(QColor hueColor READ hueColor NOTIFY colorChanged)
    // "Saturação 50%, brilho 100%" and "360°": what assistive technology reads.
    Q_PROPERTY(QString areaValue READ areaValue NOTIFY colorChanged)
    Q_PROPERTY(QString hueValue READ hueValue NOTIFY colorChanged)

public:
    enum class Direction { up, down, left, right };
    Q_ENUM(Direction)

    static constexpr HSBColor kDefaultColor{0.14, 0.5, 1.0};
    static constexpr double kStep = 0.01;
    static constexpr double kLargeStep = 0.1;
    static constexpr qsizetype kShownRecents = 8;

    explicit ColorPickerModel(const QString &hex, QObject *parent = nullptr);

    std::function<void(const QString &hex)> onChange;
    std::function<void(const QString &hex)> onSettle;

    HSBColor color() const { return m_color; }
    double hue() const { return m_color.hue; }
    double saturation() const { return m_color.saturation; }
    double brightness() const { return m_color.brightness; }
    QString hex() const;
    QColor qcolor() const { return QColor(hex()); }
    QColor hueColor() const;
    QString settledHex() const { return m_settledHex; }
    QString areaValue() const;
    QString hueValue() const;

    // Hue, limited to 0...1; a hue that is not a number changes nothing.
    Q_INVOKABLE void setHue(double hue);
    Q_INVOKABLE void setSaturation(double saturation, double brightness);
    // A drag at (x, y) in an area of w × h: saturation grows to the right,
    // brightness upward. An area without size changes nothing.
    Q_INVOKABLE void dragArea(double x, double y, double w, double h);
    // A drag at x along a hue bar w wide.
    Q_INVOKABLE void dragHue(double x, double w);
    // Takes a typed or recent colour; text that is no colour changes nothing.
    Q_INVOKABLE void pick(const QString &text);
    Q_INVOKABLE void nudge(vx::ColorPickerModel::Direction direction, bool large);
    // The hue bar's accessible steps: a large step right or left.
    Q_INVOKABLE void stepHue(bool right) { nudge(right ? Direction::right : Direction::left, true); }
    // Reports the colour to `onSettle` when it differs from the last reported one.
    Q_INVOKABLE void settle();
    // The recent colours the picker's row shows: the first eight.
    Q_INVOKABLE QStringList shownRecents(const QStringList &recents) const;

    // The "#RRGGBB" text of a colour: the hue wraps (1 is red again).
    static QString hexOf(const HSBColor &color);

signals:
    void colorChanged();

private:
    void assign(const HSBColor &color);
    void changed();

    HSBColor m_color;
    QString m_settledHex;
};

} // namespace vx
