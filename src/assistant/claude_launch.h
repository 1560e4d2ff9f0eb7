#pragma once

#include "service/note.h"
#include "service/task_row.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace vx {

// What the application hands to Claude outside itself: the prompt and link
// of a new Claude app session about a sticky, the commands that resume a
// session the executor started for a task, why such a session should wait,
// and the opening of those commands in a terminal. Main thread.
namespace ClaudeLaunch {

// The commands that reopen one Claude session.
struct Resume {
    // One line: into the working directory, then the session in the Claude app.
    QString desktop;
    // One line: the session in Claude Code in the terminal.
    QString terminal;
    // A login-shell script: into the directory or stop, then the app,
    // falling back to the terminal.
    QString script;

    bool operator==(const Resume &) const = default;
};

// A link longer than this, once encoded, has its prompt cut.
constexpr qsizetype kLinkPromptLimit = 14000;

// The prompt of a new session about `note` and its open `tasks`.
QString prompt(const Note &note, const QList<TaskRow> &tasks);
// The URI-unreserved percent-encoding the link uses (upper-case hex of the
// UTF-8 bytes).
QByteArray encoded(const QString &text);
// "claude://code/new" with the folder and the prompt; the prompt is cut on a
// character boundary to the longest beginning whose encoding stays under the
// limit.
QUrl newSessionURL(const QString &folder, const QString &prompt);
// None when the session id is empty or holds anything but ASCII letters,
// digits and "-"; the directory always reaches the shell single-quoted.
std::optional<Resume> resume(const QString &cwd, const QString &session);
// Why the session of a task in `phase` should not be reopened now, if so.
std::optional<QString> blockedReason(const std::optional<QString> &phase);

// How open() reaches the desktop; live() gives the real one.
struct Runner {
    // Where the command files go: private to the user.
    QString directory;
    // The full path of a program on PATH; empty when there is none.
    std::function<QString(const QString &program)> findProgram;
    // Whether a file exists (the script's own shell).
    std::function<bool(const QString &path)> exists;
    // Starts a program with its arguments, detached.
    std::function<bool(const QString &program, const QStringList &arguments)> start;

    // "vellumix" in the user's runtime directory, the PATH, QProcess.
    static Runner live();
};

// The terminal programs tried in order, and the arguments that make one run
// `file`: directly when the script's shell exists, else through a bash
// login shell. Empty when no terminal is found.
QStringList terminalCommand(const Runner &runner, const QString &file);

// Writes the script to a new file of its own (created exclusively, owner
// only, executable) in the runner's directory and opens it in a terminal.
// Gives up silently when the file cannot be written or no terminal exists;
// answers the file's path when a terminal was started.
std::optional<QString> open(const Resume &commands, const Runner &runner);

} // namespace ClaudeLaunch

} // namespace vx
