#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace vx {

// The program's arguments after its name, taken out of the process: each is
// overwritten in place, so that the process list (/proc/<pid>/cmdline, `ps`)
// no longer shows what the process was given (a sign-in link carries the
// session's token), and `argc` becomes 1. Call it first thing in `main`,
// before anything else reads or copies `argv`.
QStringList takeArguments(int &argc, char **argv);

// The argument that asks for the link on standard input instead, so that
// the link never appears in any process's arguments.
inline constexpr char kLinkOnInput[] = "-";

// One line of `input` (without its line end), at most `limit` bytes; none
// when the input ends first with nothing or the line is longer.
std::optional<QString> readLine(std::FILE *input, qsizetype limit = 64 * 1024);

} // namespace vx
