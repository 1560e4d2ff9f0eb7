#pragma once

#include "formatting/color_picker_model.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vx {

class RecentColors;

// What the colour card needs of the application: the note's colour as the
// notes store has it, and the colour change.
class ColorCardHost {
public:
    virtual ~ColorCardHost() = default;
    // None when the store has no such note.
    virtual std::optional<QString> noteColor(const QString &noteId) const = 0;
    virtual void setColor(const QString &noteId, const QString &color, bool live) = 0;
};

// The main window's colour card for one sticky: the paper colours, up to
// five recent colours and the free colour with its inline picker. The card
// re-reads the note when the host says it changed; a card that goes away
// settles its open picker.
class ColorCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window for its card")
    Q_PROPERTY(QString currentHex READ currentHex NOTIFY changed)
    // [{key, name, color, selected}]
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)
    // [{hex, color, selected}]
    Q_PROPERTY(QVariantList recentSwatches READ recentSwatches NOTIFY changed)
    Q_PROPERTY(bool isFree READ isFree NOTIFY changed)
    // The free-colour button's disc and the chevron on it.
    Q_PROPERTY(QColor freeFill READ freeFill NOTIFY changed)
    Q_PROPERTY(double freeFillOpacity READ freeFillOpacity NOTIFY changed)
    Q_PROPERTY(QColor freeChevron READ freeChevron NOTIFY changed)
    Q_PROPERTY(vx::ColorPickerModel *picker READ picker NOTIFY pickerChanged)
    // Every recent colour, for the picker's own row.
    Q_PROPERTY(QList<QString> allRecents READ allRecents NOTIFY changed)

public:
    static constexpr qsizetype kShownRecents = 5;
    static constexpr const char *kMissingColor = "yellow";

    ColorCardModel(QString noteId, ColorCardHost &host, RecentColors &recents, QObject *parent = nullptr);
    ~ColorCardModel() override;

    QString noteId() const { return m_noteId; }
    // The note's colour: a palette key or a hex; a note the store lacks is yellow.
    QString noteColor() const;
    QString currentHex() const;
    QVariantList swatches() const;
    // The recent colours the card shows: the first five that are not paper colours.
    QStringList recents() const;
    QVariantList recentSwatches() const;
    bool isFree() const;
    QColor freeFill() const;
    double freeFillOpacity() const;
    QColor freeChevron() const;
    ColorPickerModel *picker() const { return m_picker.get(); }
    QStringList allRecents() const;

    Q_INVOKABLE void pickPalette(const QString &key);
    Q_INVOKABLE void pickRecent(const QString &hex);
    // Opens the inline picker, or settles and closes it.
    Q_INVOKABLE void togglePicker();
    // The note changed in the store.
    void noteChanged() { emit changed(); }

signals:
    void changed();
    void pickerChanged();

private:
    QString m_noteId;
    ColorCardHost &m_host;
    RecentColors &m_recents;
    std::unique_ptr<ColorPickerModel> m_picker;
};

} // namespace vx
