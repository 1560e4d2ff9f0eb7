/*
 * Prepares the ways to hand work to Claude: a prompt listing a sticky's open tasks, a link that
 * starts a new session with a prompt, and the commands that resume an existing one. open() takes
 * what resume() built, writes its script into a private directory and starts it in the first
 * terminal found. Program look-ups and the start go through Runner's functions, while the
 * directory and the script are made with direct system calls.
 */
#include "assistant/claude_launch.h"

#include "service/preview_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::ClaudeLaunch {

namespace {

// The shell the script names in its first line.
const QString kScriptShell = QStringLiteral("/bin/zsh");
const QString kScriptPrefix = QStringLiteral("tolvar-resume-");
const QString kScriptSuffix = QStringLiteral(".command");

QString tr(const char *text)
{
    return QCoreApplication::translate("ClaudeLaunch", text);
}

// Lower-cased, without diacritics, whatever the locale.
QString folded(const QString &text)
{
    // Decomposing splits an accented letter into its base and a mark, and the marks are then left
    // out: "Revisão" becomes "revisao", the form blockedReason() compares with.
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            out.append(c);
        }
    }
    return out;
}

QString quoted(const QString &directory)
{
    QString inner = directory;
    // Inside single quotes the shell expands nothing, so only the quote itself needs care: it
    // closes the string, adds an escaped quote and opens it again. The directory it's becomes
    // 'it'\''s'.
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

bool safeSession(const QString &session)
{
    if (session.isEmpty()) {
        return false;
    }
    for (const QChar c : session) {
        const char16_t u = c.unicode();
        // Plain ASCII ranges, because resume() puts the id into shell commands without quotes. One
        // space, quote or semicolon refuses the whole id.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The offsets where each user-perceived character ends, in order.
QList<qsizetype> characterEnds(const QString &text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The start of the text is not listed, so entry n - 1 is the length of the first n characters.
    // An "e" followed by a combining accent gives the single end 2.
    while (finder.toNextBoundary() != -1) {
        ends << finder.position();
    }
    return ends;
}

// Writes `bytes` to a file that did not exist, readable, writable and
// executable by the owner only; false when any step fails (the file is
// then removed).
bool writeExclusive(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the call fail when the name is taken, even by a link, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRWXU);
    if (fd < 0) {
        return false;
    }
    qsizetype written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        // Interrupted before any byte was written: the same part is tried again. A partial write
        // only moves `written` forward.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        written += n;
    }
    // The umask may have removed bits from the mode given to open(), so the mode is set again
    // here.
    ok = ok && ::fchmod(fd, S_IRWXU) == 0 && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(native.constData());
    }
    return ok;
}

// The directory, made private to the user when it is new; refused when it
// is not a directory of the user's own (a link planted in its place).
bool privateDirectory(const QString &directory)
{
    const QByteArray native = QFile::encodeName(directory);
    // An existing directory is accepted at this point and judged by the checks below.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    // lstat() looks at a link itself rather than its target, so a link fails the directory test.
    if (::lstat(native.constData(), &info) != 0) {
        return false;
    }
    // Permissions are checked, not corrected: an existing directory with mode 0755 is refused, one
    // with 0700 passes.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString prompt(const Note &note, const QList<TaskRow> &tasks)
{
    const QList<PreviewLine> lines = PreviewLine::parse(note.preview);
    QString title = lines.isEmpty() ? QString() : lines.first().text;
    if (title.isEmpty()) {
        //: The title of a sticky without text, in the prompt handed to Claude
        title = tr("Sticky vazio");
    }
    QStringList out;
    // Passing both values in one arg() call fills the places in a single pass, so a "%2" within
    // the title stays as typed.
    out << QStringLiteral("Sticky do Tolvar: \"%1\" (id %2).").arg(title, note.id);
    out << QStringLiteral("Leia o sticky inteiro pelo MCP do Tolvar (read_note) e trabalhe nas tarefas abertas dele. "
                          "Marque cada uma pelo MCP (update_task: doing quando começar, done quando terminar). "
                          "Não publique nem faça deploy sem a minha aprovação.");
    out << QString();
    out << QStringLiteral("Tarefas abertas:");
    // A task in progress is listed as "- [/]", one in any other state as "- [ ]".
    for (const TaskRow &task : tasks) {
        out << QStringLiteral("- [%1] %2 (blockId %3)")
                   .arg(task.state == TaskState::doing ? QStringLiteral("/") : QStringLiteral(" "), task.text,
                        task.blockId);
    }
    if (tasks.isEmpty()) {
        out << QStringLiteral("- (nenhuma: leia o recado do sticky)");
    }
    return out.join(QLatin1Char('\n'));
}

QByteArray encoded(const QString &text)
{
    // Qt leaves exactly the 66 unreserved characters as they are.
    return QUrl::toPercentEncoding(text);
}

QUrl newSessionURL(const QString &folder, const QString &prompt)
{
    QString used = prompt;
    // The limit applies to the encoded form, where "ã" takes six bytes (%C3%A3).
    if (encoded(prompt).size() >= kLinkPromptLimit) {
        const QList<qsizetype> ends = characterEnds(prompt);
        const auto beginning = [&](qsizetype characters) {
            return characters == 0 ? QString() : prompt.left(ends.at(characters - 1));
        };
        // Binary search for the longest beginning that stays under the limit, counted in whole
        // characters so that none is cut in two. `low` is a count known to fit, starting with the
        // empty text. The middle is rounded up: with low 3 and high 4, rounding down would give 3
        // again and never end.
        qsizetype low = 0;
        qsizetype high = ends.size();
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (encoded(beginning(middle)).size() >= kLinkPromptLimit) {
                high = middle - 1;
            } else {
                low = middle;
            }
        }
        used = beginning(low);
    }
    const QByteArray link = "claude://code/new?folder=" + encoded(folder) + "&q=" + encoded(used);
    // The parts are already encoded; parsing the link as encoded keeps "%20" from becoming
    // "%2520".
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

std::optional<Resume> resume(const QString &cwd, const QString &session)
{
    if (!safeSession(session)) {
        return std::nullopt;
    }
    const QString directory = quoted(cwd);
    Resume out;
    out.desktop = QStringLiteral("cd %1 && claude --desktop --resume %2").arg(directory, session);
    out.terminal = QStringLiteral("claude --resume %1").arg(session);
    // A directory that cannot be entered ends the script before Claude starts. The second command
    // runs only if the desktop one fails.
    out.script = QStringLiteral("#!/bin/zsh -l\ncd %1 || exit 1\nclaude --desktop --resume %2 || claude --resume %2")
                     .arg(directory, session);
    return out;
}

std::optional<QString> blockedReason(const std::optional<QString> &phase)
{
    // A task without a phase becomes the empty text, which blocks nothing.
    const QString normal = folded(phase.value_or(QString()));
    // Only this phase is matched by its beginning, so words may follow it; those below must match
    // whole.
    if (normal.startsWith(QLatin1String("aprovar"))) {
        //: Why a task's Claude session cannot be reopened now
        return tr("O Claude está esperando a aprovação da spec");
    }
    if (normal == QLatin1String("spec") || normal == QLatin1String("implementando") ||
        normal == QLatin1String("revisao")) {
        //: Why a task's Claude session cannot be reopened now
        return tr("O Claude está trabalhando");
    }
    return std::nullopt;
}

Runner Runner::live()
{
    Runner runner;
    runner.directory =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vellumix");
    runner.findProgram = [](const QString &program) { return QStandardPaths::findExecutable(program); };
    runner.exists = [](const QString &path) { return QFileInfo::exists(path); };
    runner.start = [](const QString &program, const QStringList &arguments) {
        // Detached, so the terminal keeps running after the application quits. The result tells
        // only whether it started.
        return QProcess::startDetached(program, arguments);
    };
    return runner;
}

QStringList terminalCommand(const Runner &runner, const QString &file)
{
    // gnome-terminal takes the command after "--"; the others after "-e".
    static const QList<std::pair<QString, QString>> terminals{
        {QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")},
        {QStringLiteral("gnome-terminal"), QStringLiteral("--")},
        {QStringLiteral("konsole"), QStringLiteral("-e")},
        {QStringLiteral("xterm"), QStringLiteral("-e")},
    };
    // The script names zsh; where there is none, bash runs its POSIX lines.
    const QStringList command = runner.exists(kScriptShell)
        ? QStringList{file}
        : QStringList{QStringLiteral("bash"), QStringLiteral("-l"), file};
    // The first program found wins. With only xterm and no zsh, the result is xterm's path, "-e",
    // "bash", "-l" and the file.
    for (const auto &[program, separator] : terminals) {
        const QString path = runner.findProgram(program);
        if (!path.isEmpty()) {
            return QStringList{path, separator} + command;
        }
    }
    return {};
}

std::optional<QString> open(const Resume &commands, const Runner &runner)
{
    if (!privateDirectory(runner.directory)) {
        return std::nullopt;
    }
    // A fresh UUID gives each launch its own name, as writeExclusive() refuses one that exists.
    const QString file = runner.directory + QLatin1Char('/') + kScriptPrefix +
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + kScriptSuffix;
    if (!writeExclusive(file, commands.script.toUtf8())) {
        return std::nullopt;
    }
    QStringList command = terminalCommand(runner, file);
    if (command.isEmpty()) {
        return std::nullopt;
    }
    const QString program = command.takeFirst();
    if (!runner.start(program, command)) {
        return std::nullopt;
    }
    // The start does not wait for the terminal to read the script, so the file is left in place
    // and its path returned.
    return file;
}

} // namespace vx::ClaudeLaunch
