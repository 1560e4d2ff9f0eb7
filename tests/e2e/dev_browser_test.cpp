// The development browser's sign-in against the stand-in: the callback link
// reaches the application on its standard input, and no program started on
// the way ever has the token among its arguments.

#include "local_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Runs the scripts/dev-browser script as a child process and judges it by its exit code, its error
// text and the files that fake programs write into a temporary directory. The first test runs it
// under strace, which logs every execve, so that the token can be looked for in the arguments of
// the programs started. The second test gives the script a PATH built by fillPath, where a fake
// xdg-open records the address it is handed. In both, the recorders must be in place before the
// script starts, and the records are read after it has finished.
TEST(DevBrowser, HandsTheCallbackOverWithoutTheTokenInAnyProgramsArguments)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        GTEST_SKIP() << "strace is not installed";
    }
    const auto service = LocalService::start();
    ASSERT_TRUE(service);
    // A build tree whose "vellumix" only writes down what it was given.
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    // QFile::link takes the target first and the link's name second, so the temporary tree gets a
    // dev-certs entry that leads to the real dev-cert.
    ASSERT_TRUE(QFile::link(QStringLiteral(VX_BINARY_DIR "/dev-cert"), build.filePath(QStringLiteral("dev-certs"))));
    QFile application(build.filePath(QStringLiteral("vellumix")));
    ASSERT_TRUE(application.open(QIODevice::WriteOnly));
    // The fake writes one argument per line and copies its standard input, each to a file next to
    // itself found through $0. The single argument "-" therefore leaves "-\n" in "arguments", the
    // value compared below.
    application.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                      "cat > \"$(dirname \"$0\")/input\"\n");
    application.close();
    application.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VX_BUILD_DIR"), build.path());
    environment.insert(QStringLiteral("VX_DEV_SIGN_IN"), QStringLiteral("ana@e2e.localhost"));
    browser.setProcessEnvironment(environment);
    const QString trace = build.filePath(QStringLiteral("trace"));
    // With -f the trace covers child processes too, not just the script itself. strace cuts
    // strings at 32 characters by default, which could hide a token at the end of a long address,
    // hence the large -s.
    browser.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"), QStringLiteral("trace=execve"),
                           QStringLiteral("-s"), QStringLiteral("65536"), QStringLiteral("-o"), trace,
                           QStringLiteral(VX_SOURCE_DIR "/scripts/dev-browser"),
                           service->url(QStringLiteral("/auth/google/start")).toString()
                               + QStringLiteral("?redirect=vellumix%3A%2F%2Fauth")});
    ASSERT_TRUE(browser.waitForFinished(30000));
    // strace ends with the exit code of the program it traced, so this is the script's own result.
    ASSERT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().toStdString();

    QFile input(build.filePath(QStringLiteral("input")));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    // A line end left on the link would become part of the token, and the search of the trace
    // would then miss it.
    const QByteArray link = input.readAll().trimmed();
    ASSERT_TRUE(link.startsWith("vellumix://auth#token=")) << link.toStdString();
    const QByteArray token = link.mid(link.indexOf('=') + 1);
    // A very short token could turn up in the trace by chance, so the last check needs one of some
    // length.
    ASSERT_GE(token.size(), 16);

    QFile arguments(build.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), QByteArray("-\n"));
    QFile executions(trace);
    ASSERT_TRUE(executions.open(QIODevice::ReadOnly));
    const QByteArray traced = executions.readAll();
    // A trace that recorded nothing would lack the token as well; the next check has meaning only
    // once a known program is found here.
    EXPECT_TRUE(traced.contains("curl")) << "the trace saw the programs started";
    EXPECT_FALSE(traced.contains(token)) << traced.toStdString();
}

// A directory for PATH holding only what the script needs, and a recording
// xdg-open when `withOpener`.
void fillPath(const QDir &dir, bool withOpener)
{
    // The tools are looked up in the test's own PATH and linked under the same names, because the
    // child will see no other directory. The fake xdg-open needs dirname too.
    for (const char *tool : {"bash", "env", "dirname"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        ASSERT_FALSE(found.isEmpty()) << tool;
        ASSERT_TRUE(QFile::link(found, dir.filePath(QString::fromLatin1(tool))));
    }
    if (!withOpener) {
        return;
    }
    QFile opener(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The record is appended, so a second call would add a second line and fail the comparison.
    opener.write("#!/bin/sh\nprintf '%s|%s\\n' \"$*\" \"${DEFAULT_BROWSER:-}\" >> \"$(dirname \"$0\")/opened\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DevBrowser, HandsEveryOtherAddressToTheDesktopsBrowserOrSaysThereIsNone)
{
    struct Case {
        const char *url;
        bool opener;
        int exitCode;
        const char *opened; // what xdg-open was given, and DEFAULT_BROWSER as it saw it
        const char *said;   // on the standard error
    };
    // Each record expected from xdg-open has nothing after the "|": DEFAULT_BROWSER, which the
    // test sets to the script itself, must no longer hold a value when xdg-open runs.
    const Case cases[] = {
        {"https://example.org/a?b=c#d", true, 0, "https://example.org/a?b=c#d|\n", ""},
        {"https://localhost:8443/captures/view", true, 0, "https://localhost:8443/captures/view|\n", ""},
        {"mailto:ana@example.org", true, 0, "mailto:ana@example.org|\n", ""},
        {"https://example.org/", false, 1, "", "no browser to open https://example.org/"},
        {"--help", true, 2, "", "not an address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        QTemporaryDir path;
        ASSERT_TRUE(path.isValid());
        fillPath(QDir(path.path()), c.opener);
        QProcess browser;
        // Unlike the first test, this starts from an empty environment, so a setting in the
        // developer's own session cannot change the outcome.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), path.path());
        environment.insert(QStringLiteral("HOME"), path.path());
        // As scripts/run starts the application; no user to sign in is needed.
        environment.insert(QStringLiteral("DEFAULT_BROWSER"), QStringLiteral(VX_SOURCE_DIR "/scripts/dev-browser"));
        browser.setProcessEnvironment(environment);
        browser.start(QStringLiteral(VX_SOURCE_DIR "/scripts/dev-browser"), {QString::fromLatin1(c.url)});
        ASSERT_TRUE(browser.waitForFinished(30000));
        EXPECT_EQ(browser.exitCode(), c.exitCode);
        EXPECT_TRUE(browser.readAllStandardError().contains(c.said));
        QFile opened(path.filePath(QStringLiteral("opened")));
        // When xdg-open was not called there is no record to open, and that is compared as empty
        // content.
        EXPECT_EQ(opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray(), QByteArray(c.opened));
    }
}

} // namespace
} // namespace vx::e2e
