#include "platform/defaults.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx;

TEST(Paths, AtomicWriteCreatesParentsAndIsPrivate)
{
    QTemporaryDir root;
    const Paths paths = Paths::under(root.path());
    const QString file = paths.data(QStringLiteral("notes.json"));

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
    EXPECT_FALSE(writeFileAtomically(blocker + "/inside/file.json", "y", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Defaults, LiveDefaultsKeepTypesAndTellAbsentFromPresent)
{
    QStandardPaths::setTestModeEnabled(true);
    auto defaults = Defaults::live();
    for (const QString &key : defaults->keys()) {
        defaults->remove(key);
    }
    int changes = 0;
    QObject::connect(defaults.get(), &Defaults::changed, [&](const QString &) { ++changes; });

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
    EXPECT_EQ(reread->boolValue("appearance"), std::nullopt);
    EXPECT_TRUE(reread->keys().contains("path/with/slashes"));

    defaults->remove("appearance");
    EXPECT_FALSE(Defaults::live()->contains("appearance"));
    EXPECT_EQ(changes, 6);
    for (const QString &key : defaults->keys()) {
        defaults->remove(key);
    }
}
