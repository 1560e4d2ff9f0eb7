#pragma once

#include "formatting/color_picker_model.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vx {

class RecentColors;

// Whether a palette swatch is the one a sticky's colour (a palette key or a
// hex) shows: by key, or else by hex.
bool paletteSwatchSelected(const QString &current, const QString &key, const QString &hex);

// The palette row of a sticky's title bar: one swatch per paper colour and a
// custom swatch whose popover holds the free colour picker. The sticky's
// window makes it when the palette opens and drops it when it closes.
class ColorPaletteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sticky's window")
    // [{key, name, color, ring, selected}], in the palette's order.
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY currentChanged)
    Q_PROPERTY(bool customMarked READ customMarked NOTIFY currentChanged)
    Q_PROPERTY(QColor customColor READ customColor NOTIFY currentChanged)
    Q_PROPERTY(bool customOpen READ customOpen NOTIFY customOpenChanged)
    // The open picker; after it closed, the last one, settled and silent,
    // so that views still bound to it never see it go.
    Q_PROPERTY(vx::ColorPickerModel *picker READ shownPicker NOTIFY pickerChanged)
    // The popover shows: it is wanted and its picker exists.
    Q_PROPERTY(bool popoverShown READ popoverShown NOTIFY popoverShownChanged)
    Q_PROPERTY(QList<QString> recents READ recents NOTIFY recentsChanged)

public:
    struct Hooks {
        // A swatch was chosen, with its centre in the paper's coordinates.
        std::function<void(const QString &key, QPointF centre)> pick;
        // The picker produced a colour.
        std::function<void(const QString &hex)> customColor;
        std::function<void()> close;
        // The host's flag that the custom popover is wanted.
        std::function<void(bool open)> setCustomOpen;
    };

    ColorPaletteModel(const QString &current, RecentColors &recents, Hooks hooks, QObject *parent = nullptr);

    QString current() const { return m_current; }
    void setCurrent(const QString &current);
    QVariantList swatches() const;
    bool customMarked() const;
    QColor customColor() const;
    bool customOpen() const { return m_customOpen; }
    // The host's flag changed (also when the palette is made with it set).
    void setCustomOpen(bool open);
    ColorPickerModel *picker() const { return m_picker.get(); }
    ColorPickerModel *shownPicker() const { return m_picker ? m_picker.get() : m_retired.get(); }
    bool popoverShown() const { return m_customOpen && m_picker; }
    QStringList recents() const;

    // A preset swatch: the current one only closes the palette.
    Q_INVOKABLE void choose(const QString &key);
    // Where a swatch's centre lies in the paper.
    Q_INVOKABLE void reportCenter(const QString &key, double x, double y);
    Q_INVOKABLE void openCustom();
    // The popover was dismissed or the picker closed itself: the picker
    // settles first.
    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void close();

signals:
    void currentChanged();
    void customOpenChanged();
    void pickerChanged();
    void popoverShownChanged();
    void recentsChanged();

private:
    void openPicker();

    QString m_current;
    RecentColors &m_recents;
    Hooks m_hooks;
    QHash<QString, QPointF> m_centers;
    bool m_customOpen = false;
    std::unique_ptr<ColorPickerModel> m_picker;
    std::unique_ptr<ColorPickerModel> m_retired;
};

} // namespace vx
