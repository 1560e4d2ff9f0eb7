/*
 * Tests what is kept on disk: files written atomically under Paths, and the Defaults key-value
 * store. Values are read back through a second Defaults object, so they must have left the memory
 * of the first. File modes are checked too, both for files created here and for one that was there
 * before with wider access. The tests work in temporary folders or in Qt's test locations.
 */
#include "platform/defaults.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vx;

TEST(Paths, AtomicWriteCreatesParentsAndIsPrivate)
{
    QTemporaryDir root;
    // Everything lies under the temporary folder, which QTemporaryDir deletes with its contents at
    // the end of the test.
    const Paths paths = Paths::under(root.path());
    const QString file = paths.data(QStringLiteral("notes.json"));

    // The first write finds an empty root and has to create the parent folders; the second has to
    // replace a file that already exists.
    ASSERT_TRUE(writeFileAtomically(file, "first"));
    ASSERT_TRUE(writeFileAtomically(file, "second"));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "second");
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);
    EXPECT_TRUE(file.endsWith("data/Vellumix/notes.json"));
}

TEST(Paths, AtomicWriteReportsFailure)
{
    QTemporaryDir root;
    const QString blocker = root.filePath("blocker");
    ASSERT_TRUE(writeFileAtomically(blocker, "x"));
    QString error;
    // "blocker" is a regular file, so no folder can be made beneath it. That fails even for root,
    // which missing write permission would not.
    EXPECT_FALSE(writeFileAtomically(blocker + "/inside/file.json", "y", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Defaults, LiveDefaultsKeepTypesAndTellAbsentFromPresent)
{
    // Must come before live(): it sends QStandardPaths to test locations, so the removals below do
    // not touch the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
    auto defaults = Defaults::live();
    // These settings outlast a run, so leftovers are cleared first, and before the counter is
    // connected, so that clearing is not counted.
    for (const QString &key : defaults->keys()) {
        defaults->remove(key);
    }
    int changes = 0;
    QObject::connect(defaults.get(), &Defaults::changed, [&](const QString &) { ++changes; });

    // false is stored on purpose: read back it must be a present false, not the nullopt that a
    // missing key gives.
    defaults->setBool("onboardingCompleted", false);
    defaults->setInt("mainWindow.sidebarWidth", Q_INT64_C(9007199254740993));
    defaults->setString("appearance", "dark");
    defaults->setStringList("recentNoteColors", {"#112233", "#445566"});
    defaults->setString("path/with/slashes", "ok");

    auto reread = Defaults::live();
    EXPECT_EQ(reread->boolValue("onboardingCompleted"), false);
    EXPECT_EQ(reread->intValue("mainWindow.sidebarWidth"), Q_INT64_C(9007199254740993));
    EXPECT_EQ(reread->stringValue("appearance"), "dark");
    EXPECT_EQ(reread->stringListValue("recentNoteColors"), QStringList({"#112233", "#445566"}));
    EXPECT_EQ(reread->stringValue("path/with/slashes"), "ok");
    EXPECT_EQ(reread->boolValue("missing"), std::nullopt);
    // A key that is present but holds a string reads as nullopt when asked for as a bool, the same
    // answer as for an absent key.
    EXPECT_EQ(reread->boolValue("appearance"), std::nullopt);
    EXPECT_TRUE(reread->keys().contains("path/with/slashes"));

    defaults->remove("appearance");
    EXPECT_FALSE(Defaults::live()->contains("appearance"));
    // Five sets and one remove. The counter listens to `defaults` alone, and the cleanup below
    // comes after this check because it would add to the count.
    EXPECT_EQ(changes, 6);
    for (const QString &key : defaults->keys()) {
        defaults->remove(key);
    }
}

namespace {

// The permission bits of `path`, with the file type masked off. A failed stat gives 0, which
// matches neither mode expected below, so a missing file fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

} // namespace

// What is dictated lands in this file: only its owner reads it, whether the
// file is new or was left open to others by an earlier version.
TEST(Defaults, TheFileAndItsFolderArePrivateToTheUser)
{
    struct Case {
        const char *name;
        bool existed;
    };
    for (const Case &c : {Case{"new file", false}, Case{"file left open", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Vellumix"));
        const QString file = folder + QStringLiteral("/defaults.ini");
        if (c.existed) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile open(file);
            ASSERT_TRUE(open.open(QIODevice::WriteOnly));
            // The value is stored as a JSON array holding one string, quoted for the ini format.
            // It must still read as "dark" once the modes have been tightened.
            open.write("[General]\nappearance=\"[\\\"dark\\\"]\"\n");
            open.close();
            // chmod sets the exact mode whatever the umask is, so the file really starts out
            // readable by others.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }

        auto defaults = Defaults::inFile(file);
        // Checked before any value is set: opening the store is enough to create both the folder
        // and the file, or to narrow the ones found.
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        EXPECT_EQ(modeOf(file), mode_t(0600));
        if (c.existed) {
            EXPECT_EQ(defaults->stringValue("appearance"), "dark");
        }

        defaults->setStringList("tolvar.voice.history", {"a senha do banco é 1234"});
        // Checked again after a write, since saving may put a new file in place of the old one and
        // the mode has to survive that.
        EXPECT_EQ(modeOf(file), mode_t(0600));
        EXPECT_EQ(Defaults::inFile(file)->stringListValue("tolvar.voice.history"),
                  QStringList({"a senha do banco é 1234"}));
    }
}
