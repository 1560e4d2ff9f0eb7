/*
 * Checks that a link given as an argument does not stay readable in the process list, and that a
 * line is read whole from a stream. The first test starts a probe program with the link and
 * compares what it received with its command line, seen from inside and outside. The second feeds
 * readLine() from streams held in memory.
 */
#include "platform/command_line.h"
#include "support/slowdown.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

namespace vx {
namespace {

const QString kLink = QStringLiteral("vellumix://auth#token=s3cr3t-token-of-the-session");

TEST(CommandLine, ArgumentsAreTakenOutOfTheProcessList)
{
    QProcess probe;
    probe.start(QStringLiteral(VX_SCRUB_PROBE), {kLink});
    ASSERT_TRUE(probe.waitForStarted(vx::test::slower(5000)));
    ASSERT_TRUE(probe.waitForReadyRead(vx::test::slower(10000)));
    // The output may arrive in pieces, so this waits for both line ends; peek() leaves the bytes
    // in place for the reads below.
    while (probe.bytesAvailable() < 2 || probe.peek(4096).count('\n') < 2) {
        ASSERT_TRUE(probe.waitForReadyRead(vx::test::slower(10000)));
    }
    const QByteArray given = probe.readLine().trimmed();
    const QByteArray ownView = probe.readLine();
    // Seen from outside, while it still runs.
    QFile outside(QStringLiteral("/proc/%1/cmdline").arg(probe.processId()));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    const QByteArray outsideView = outside.readAll();

    EXPECT_EQ(given, kLink.toUtf8());
    EXPECT_FALSE(ownView.contains("token")) << ownView.toStdString();
    // The program's name must remain, which also shows that the command line was really read and
    // not just empty.
    EXPECT_TRUE(ownView.contains("argument_scrub_probe")) << ownView.toStdString();
    EXPECT_FALSE(outsideView.contains("token"));
    // The probe waits for this line before it exits; until then its entry under /proc is there to
    // be read.
    probe.write("\n");
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(vx::test::slower(5000)));
}

TEST(CommandLine, ALineIsReadWhole)
{
    struct Case {
        const char *name;
        QByteArray input;
        std::optional<QString> line;
    };
    // 66,560 bytes, which must be refused as a whole and not cut to the limit.
    const QByteArray tooLong(65 * 1024, 'x');
    const Case cases[] = {
        {"a link and its line end", kLink.toUtf8() + "\nmore\n", kLink},
        {"a link without line end", kLink.toUtf8(), kLink},
        {"a link ending with CR LF", kLink.toUtf8() + "\r\n", kLink},
        {"nothing", QByteArray(), std::nullopt},
        {"longer than the limit", tooLong + "\n", std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The extra byte gives an empty input a buffer of nonzero size and leaves room for the NUL
        // that fmemopen adds. The mode "w+" allows writing and then, after the rewind, reading
        // from the same stream.
        std::FILE *input = ::fmemopen(nullptr, static_cast<size_t>(row.input.size()) + 1, "w+");
        ASSERT_NE(input, nullptr);
        std::fwrite(row.input.constData(), 1, static_cast<size_t>(row.input.size()), input);
        std::rewind(input);
        EXPECT_EQ(readLine(input), row.line);
        std::fclose(input);
    }
}

} // namespace
} // namespace vx
