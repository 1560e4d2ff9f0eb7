#include "platform/command_line.h"

#include <cstring>
#include <string>

namespace vx {

QStringList takeArguments(int &argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        // The kernel reads the process's arguments from this very memory.
        std::memset(argv[i], 0, std::strlen(argv[i]));
    }
    if (argc > 1) {
        argv[1] = nullptr;
        argc = 1;
    }
    return arguments;
}

std::optional<QString> readLine(std::FILE *input, qsizetype limit)
{
    std::string line;
    for (int ch = std::fgetc(input); ch != EOF && ch != '\n'; ch = std::fgetc(input)) {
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
