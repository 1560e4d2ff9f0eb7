/*
 * Moves the arguments out of argv into heap copies, hands them over once as a list, and reads a
 * single bounded line from a stream. takeArguments() does the stashing itself unless that has
 * already happened.
 */
#include "platform/command_line.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace vx {

namespace {

// The arguments copied aside before anything else of the process ran; plain
// data, so that no later initialisation resets it.
int g_stashedCount = -1;
char **g_stashed = nullptr;

} // namespace

void stashArguments(int argc, char **argv, char **)
{
    // A count of -1 means nothing was stashed yet; takeArguments() leaves 0, so a later call
    // copies nothing and returns an empty list.
    if (g_stashedCount >= 0 || argc < 1 || !argv) {
        return;
    }
    g_stashed = static_cast<char **>(std::calloc(static_cast<size_t>(argc), sizeof(char *)));
    if (!g_stashed) {
        return;
    }
    for (int i = 1; i < argc; ++i) {
        g_stashed[i] = strdup(argv[i]);
        std::memset(argv[i], 0, std::strlen(argv[i]));
    }
    g_stashedCount = argc;
}

QStringList takeArguments(int &argc, char **argv)
{
    stashArguments(argc, argv, nullptr);
    QStringList arguments;
    for (int i = 1; i < g_stashedCount; ++i) {
        arguments << QString::fromLocal8Bit(g_stashed[i] ? g_stashed[i] : "");
        std::free(g_stashed[i]);
        g_stashed[i] = nullptr;
    }
    g_stashedCount = 0;
    if (argc > 1) {
        // Keeps the rule that argv[argc] is null.
        argv[1] = nullptr;
        argc = 1;
    }
    return arguments;
}

std::optional<QString> readLine(std::FILE *input, qsizetype limit)
{
    std::string line;
    for (int ch = std::fgetc(input); ch != EOF && ch != '\n'; ch = std::fgetc(input)) {
        // The limit counts a trailing carriage return too; a line of exactly limit bytes passes.
        if (static_cast<qsizetype>(line.size()) >= limit) {
            return std::nullopt;
        }
        line.push_back(static_cast<char>(ch));
    }
    if (line.empty()) {
        return std::nullopt;
    }
    if (line.back() == '\r') {
        line.pop_back();
    }
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

} // namespace vx
