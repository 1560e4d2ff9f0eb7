#pragma once

#include "service/copilot_server.h"

#include <QString>

#include <optional>

namespace vx {

// Reads a turn's server-sent events one line at a time. An "event:" line
// names the event; the first "data:" line after it carries its JSON and
// produces the event. Everything else (blank lines, comments, "id:",
// "retry:", data without a name) is ignored and changes nothing. One parser
// per turn.
class CopilotSSEParser {
public:
    std::optional<CopilotEvent> feed(const QString &line);

private:
    std::optional<QString> m_name;
};

} // namespace vx
