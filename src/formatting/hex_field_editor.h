#pragma once

#include "formatting/color_picker_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vx {

// What a key does in the picker's hex field, before the field's own editing.
struct HexFieldCommand {
    enum class Kind { step, commit, close };
    Kind kind = Kind::commit;
    ColorPickerModel::Direction direction = ColorPickerModel::Direction::up;
    bool large = false;

    bool operator==(const HexFieldCommand &) const = default;
};

// Up and Down step the brightness, the word moves (Ctrl+Left and Ctrl+Right
// here, Alt likewise) step the hue, Shift makes each step large; Return
// commits and Escape closes. Other keys are the field's own.
std::optional<HexFieldCommand> hexFieldCommandFor(int key, Qt::KeyboardModifiers modifiers);

// The picker's hex field between the user's typing and the model: what is
// being typed is not overwritten by changes of the colour until it is
// committed (at the end of editing, at Return or at a step key).
class HexFieldEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vx::ColorPickerModel *model READ model WRITE setModel NOTIFY modelChanged)
    // What the field should show; the view copies it into the field.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool typing READ typing NOTIFY typingChanged)

public:
    explicit HexFieldEditor(QObject *parent = nullptr);

    ColorPickerModel *model() const { return m_model; }
    void setModel(ColorPickerModel *model);
    QString text() const { return m_text; }
    bool typing() const { return m_typing; }

    // The user changed the field's text.
    Q_INVOKABLE void edited(const QString &text);
    // The field lost the focus with `text` in it.
    Q_INVOKABLE void editingFinished(const QString &text);
    // A key in the field; answers whether it was taken here.
    Q_INVOKABLE bool keyPressed(int key, int modifiers, const QString &text);

signals:
    void modelChanged();
    void textChanged();
    void typingChanged();
    // The field shows the colour's text again, all of it selected.
    void selectAll();
    // Return with something that is no colour.
    void refused();
    void closeRequested();

private:
    void setTyping(bool typing);
    void showModel(bool force);

    QPointer<ColorPickerModel> m_model;
    QString m_text;
    bool m_typing = false;
};

} // namespace vx
