/*
 * Runs the stale-file sweep once over a temporary folder whose entries carry hand-set ages, then
 * checks which of them are still on disk. The current time is handed in, so the one-day limit is
 * measured from a fixed instant.
 */
#include "board/board_file_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/time.h>

namespace vx {
namespace {

// Sets a path's modification time, without following a link.
void age(const QString &path, const QDateTime &when)
{
    // Access time first, then modification time, both set to the same whole second.
    const timeval times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(BoardFileOpener, LaunchRemovesOnlyItsOwnFilesOlderThanADay)
{
    QTemporaryDir home;
    const QString root = home.filePath(QStringLiteral("tolvar-files"));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const QString old = root + QStringLiteral("/0A5E2C6B-1111-4D0E-9C3A-7B1F2E3D4C5B");
    const QString recent = root + QStringLiteral("/1B5E2C6B-2222-4D0E-9C3A-7B1F2E3D4C5B");
    const QString foreign = root + QStringLiteral("/notas");
    const QString outside = home.filePath(QStringLiteral("outside"));
    const QString link = root + QStringLiteral("/2C5E2C6B-3333-4D0E-9C3A-7B1F2E3D4C5B");
    for (const QString &dir : {old, recent, foreign, outside}) {
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/a.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(outside, link));
    // Ages come after the files and the link are made, since adding an entry to a directory renews
    // that directory's modification time.
    age(old + QStringLiteral("/a.pdf"), now.addSecs(-25 * 3600));
    age(old, now.addSecs(-25 * 3600));
    age(recent, now.addSecs(-23 * 3600));
    age(foreign, now.addSecs(-48 * 3600));
    age(outside, now.addSecs(-48 * 3600));
    age(link, now.addSecs(-48 * 3600));

    // At 25 hours the first folder goes, at 23 the second stays. The two-day-old link may go, but
    // its target must keep its file.
    BoardFileOpener(root, [](const QString &) {}).removeStale(now);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent + QStringLiteral("/a.pdf")));
    EXPECT_TRUE(QFileInfo::exists(foreign + QStringLiteral("/a.pdf")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/a.pdf")));

    // Nothing there yet: nothing happens.
    BoardFileOpener(home.filePath(QStringLiteral("none")), [](const QString &) {}).removeStale(now);
}

} // namespace
} // namespace vx
