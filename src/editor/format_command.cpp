/*
 * Builds the formatting commands as a name paired with a value. Plain commands take their name
 * from a table, while the factories set a fixed name and wrap their argument as a string, a number
 * or null. toJson turns that value into its JSON form.
 */
#include "editor/format_command.h"

#include <array>

namespace vx {

namespace {

// Absent becomes an explicit null, whereas an empty string stays a string.
FormatValue stringOrNull(const std::optional<QString> &text)
{
    return text ? FormatValue::string(*text) : FormatValue::null();
}

QString plainName(FormatCommand::Plain plain)
{
    static constexpr std::array<const char *, 11> kNames{
        "bold", "italic", "underline", "strike", "code", "link", "status", "date", "mention", "noteRef", "at"};
    // The enumerator's number is the index, so the table must keep the order of Plain; at throws
    // for a number past the eleventh name.
    return QString::fromLatin1(kNames.at(static_cast<std::size_t>(plain)));
}

} // namespace

QJsonValue FormatValue::toJson() const
{
    if (const auto *text = std::get_if<QString>(&m_value)) {
        return *text;
    }
    if (const auto *number = std::get_if<qint64>(&m_value)) {
        return *number;
    }
    return QJsonValue(QJsonValue::Null);
}

FormatCommand::FormatCommand(Plain plain) : m_name(plainName(plain)) {}

FormatCommand FormatCommand::color(std::optional<QString> color)
{
    return {QStringLiteral("color"), stringOrNull(color)};
}

FormatCommand FormatCommand::highlight(std::optional<QString> highlight)
{
    return {QStringLiteral("highlight"), stringOrNull(highlight)};
}

FormatCommand FormatCommand::block(BlockKind kind)
{
    return {QStringLiteral("block"), FormatValue::string(rawValue(kind))};
}

FormatCommand FormatCommand::sortList(QString by)
{
    return {QStringLiteral("sortList"), FormatValue::string(std::move(by))};
}

FormatCommand FormatCommand::weight(std::optional<qint64> weight)
{
    // Only an absent weight becomes null; 0 is still sent as a number.
    return {QStringLiteral("weight"), weight ? FormatValue::number(*weight) : FormatValue::null()};
}

FormatCommand FormatCommand::fontSize(std::optional<QString> size)
{
    return {QStringLiteral("fontSize"), stringOrNull(size)};
}

} // namespace vx
