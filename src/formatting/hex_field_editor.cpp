/*
 * Decides what the keys of a hex colour field do and arbitrates between the text being typed and
 * the colour held by a ColorPickerModel. Typing marks the editor as busy, and while it is busy
 * colour changes from the model leave the text alone. Return, a step key or the end of editing
 * clears that mark first, hands the text to the model if it normalizes to a colour, and then
 * forces the model's own text back into the field. Text that does not normalize is thus replaced
 * by the current colour.
 */
#include "formatting/hex_field_editor.h"

#include "formatting/hex_input.h"

#include <QApplication>

namespace vx {

std::optional<HexFieldCommand> hexFieldCommandFor(int key, Qt::KeyboardModifiers modifiers)
{
    using Kind = HexFieldCommand::Kind;
    using Direction = ColorPickerModel::Direction;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool word = modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::AltModifier);
    switch (key) {
    case Qt::Key_Up:
        return HexFieldCommand{Kind::step, Direction::up, shift};
    case Qt::Key_Down:
        return HexFieldCommand{Kind::step, Direction::down, shift};
    case Qt::Key_Left:
        return word ? std::optional(HexFieldCommand{Kind::step, Direction::left, shift}) : std::nullopt;
    case Qt::Key_Right:
        return word ? std::optional(HexFieldCommand{Kind::step, Direction::right, shift}) : std::nullopt;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return HexFieldCommand{Kind::commit};
    case Qt::Key_Escape:
        return HexFieldCommand{Kind::close};
    default:
        return std::nullopt;
    }
}

HexFieldEditor::HexFieldEditor(QObject *parent) : QObject(parent)
{
    // The desktop's bell; many desktops keep it silent.
    connect(this, &HexFieldEditor::refused, this, [] {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QApplication::beep();
        }
    });
}

void HexFieldEditor::setModel(ColorPickerModel *model)
{
    if (model == m_model) {
        return;
    }
    if (m_model) {
        // The old model must be cut off before the pointer moves on, or its colour changes would
        // go on refreshing this field.
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    if (m_model) {
        connect(m_model, &ColorPickerModel::colorChanged, this, [this] { showModel(false); });
    }
    showModel(false);
    emit modelChanged();
}

void HexFieldEditor::setTyping(bool typing)
{
    if (typing != m_typing) {
        m_typing = typing;
        emit typingChanged();
    }
}

void HexFieldEditor::showModel(bool force)
{
    if (!m_model || (m_typing && !force)) {
        return;
    }
    const QString hex = m_model->hex();
    // With `force` the signal goes out even for an equal text, so that the view copies it into the
    // field again.
    if (hex != m_text || force) {
        m_text = hex;
        emit textChanged();
    }
}

void HexFieldEditor::edited(const QString &text)
{
    // A view that reports back the text it was just given must not count as typing, or later
    // colour changes would be held off.
    if (text == m_text) {
        return;
    }
    m_text = text;
    setTyping(true);
}

void HexFieldEditor::editingFinished(const QString &text)
{
    setTyping(false);
    if (m_model && HexInput::normalize(text)) {
        m_model->pick(text);
    }
    showModel(true);
}

bool HexFieldEditor::keyPressed(int key, int modifiers, const QString &text)
{
    const auto command = hexFieldCommandFor(key, Qt::KeyboardModifiers(modifiers));
    if (!command) {
        return false;
    }
    switch (command->kind) {
    case HexFieldCommand::Kind::close:
        emit closeRequested();
        return true;
    case HexFieldCommand::Kind::commit:
        setTyping(false);
        if (m_model && HexInput::normalize(text)) {
            m_model->pick(text);
        } else {
            emit refused();
        }
        break;
    case HexFieldCommand::Kind::step:
        setTyping(false);
        if (m_model) {
            // A typed colour is taken over first so that the step starts from it; other text is
            // dropped and the step starts from the model's present colour.
            if (HexInput::normalize(text)) {
                m_model->pick(text);
            }
            m_model->nudge(command->direction, command->large);
        }
        break;
    }
    showModel(true);
    emit selectAll();
    return true;
}

} // namespace vx
