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
// once.
QStringList takeArguments(int &argc, char **argv);

// Copies the arguments aside and overwrites them at once, for takeArguments
// to find. A program that runs it from its pre-initialisation
// (VX_TAKE_ARGUMENTS_EARLY) has them gone before any library's own
// initialisation runs (loading Qt's libraries takes seconds on a busy
// machine); it needs nothing but the C library.
void stashArguments(int argc, char **argv, char **environment);

} // namespace vx

// In the program's main source file: its arguments are taken out of the
// process list before anything else of it runs.
#define VX_TAKE_ARGUMENTS_EARLY                                                                                       \
    [[gnu::section(".preinit_array"), gnu::used]] static void (*const vxTakeArgumentsEarly)(int, char **, char **) = \
        &vx::stashArguments;

namespace vx {

// The argument that asks for the link on standard input instead, so that
// the link never appears in any process's arguments.
inline constexpr char kLinkOnInput[] = "-";

// One line of `input` (without its line end), at most `limit` bytes; none
// when the input ends first with nothing or the line is longer.
std::optional<QString> readLine(std::FILE *input, qsizetype limit = 64 * 1024);

} // namespace vx
