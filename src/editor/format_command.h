#pragma once

#include "editor/block_kind.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace vx {

// The value of a format command on the wire: a string, an integer or null.
class FormatValue {
public:
    static FormatValue string(QString text) { return FormatValue(std::move(text)); }
    static FormatValue number(qint64 number) { return FormatValue(number); }
    static FormatValue null() { return FormatValue(std::monostate{}); }

    QJsonValue toJson() const;

    bool operator==(const FormatValue &) const = default;

private:
    using Value = std::variant<std::monostate, QString, qint64>;
    explicit FormatValue(Value value) : m_value(std::move(value)) {}

    Value m_value;
};

// A command of the formatting controls for the editor page: six carry a
// payload, eleven do not. On the wire it is the command's name and, for the
// six, its value ("value" is then present, possibly null).
class FormatCommand {
public:
    // The commands without payload.
    enum Plain { bold, italic, underline, strike, code, link, status, date, mention, noteRef, at };

    FormatCommand(Plain plain);

    static FormatCommand color(std::optional<QString> color);
    static FormatCommand highlight(std::optional<QString> highlight);
    static FormatCommand block(BlockKind kind);
    // "status" or "person", as the note menus send it.
    static FormatCommand sortList(QString by);
    static FormatCommand weight(std::optional<qint64> weight);
    static FormatCommand fontSize(std::optional<QString> size);

    // The wire name: the command's case name.
    const QString &name() const { return m_name; }
    // None for the eleven commands without payload.
    const std::optional<FormatValue> &value() const { return m_value; }

    bool operator==(const FormatCommand &) const = default;

private:
    FormatCommand(QString name, std::optional<FormatValue> value)
        : m_name(std::move(name)), m_value(std::move(value))
    {
    }

    QString m_name;
    std::optional<FormatValue> m_value;
};

} // namespace vx
