#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

namespace vx {

// The JSON text of a value as the editor page receives it: compact, object
// keys sorted ascending at every level, "/" written as is, integers without a
// fraction. The text is evaluated inside a script call, so the two line
// terminators that older script engines reject inside string literals
// (U+2028, U+2029) and lone surrogates are written as \u escapes.
// Fails (none) on a value JSON cannot hold: a number that is not finite, or an
// undefined value.
std::optional<QString> bridgeJsonText(const QJsonValue &value);

// Appends `text` as a JSON string literal, escaped exactly as bridgeJsonText
// writes strings: for messages written straight from their records.
void bridgeAppendString(QString &out, QStringView text);

// The script that delivers one message, given its JSON text, to the page.
QString bridgeReceiveScript(const QString &json);

} // namespace vx
