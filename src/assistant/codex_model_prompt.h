#pragma once

#include <QString>

#include <optional>

class QDialog;

namespace vx {

// The small modal prompt that asks for Codex's model name. It neither trims
// nor checks the text: the preferences store does.
namespace CodexModelPrompt {

// The prompt holding `current`, not yet shown; its field is named "codexModel".
QDialog *make(const QString &current);
// Runs the prompt modally: the text confirmed with "Salvar" (possibly
// empty), or none when cancelled.
std::optional<QString> ask(const QString &current);

} // namespace CodexModelPrompt

} // namespace vx
