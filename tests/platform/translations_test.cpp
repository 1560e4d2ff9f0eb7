/*
 * Runs Qt's lupdate over the sources against a scratch copy of the English file, then scans the
 * copy for entries still marked unfinished. The file in the source tree stays unchanged.
 */
#include <QFile>
#include "support/slowdown.h"
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every text the application shows is written in Portuguese and must have its
// English translation in translations/vellumix_en.ts.
TEST(Translations, EveryTextInTheSourcesHasAnEnglishTranslation)
{
    const QString lupdate = QStringLiteral("/usr/lib/qt6/bin/lupdate");
    if (!QFile::exists(lupdate)) {
        GTEST_SKIP() << "lupdate is not installed";
    }
    QTemporaryDir scratch;
    const QString copy = scratch.filePath("vellumix_en.ts");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/translations/vellumix_en.ts"), copy));

    QProcess process;
    process.setWorkingDirectory(QStringLiteral(VX_SOURCE_DIR));
    // With -no-obsolete, texts gone from the sources are dropped and not reported. The relative
    // "src" depends on the working directory set above.
    process.start(lupdate, {"-locations", "none", "-no-obsolete", "-source-language", "pt_BR", "-target-language",
                            "en", "src", "-ts", copy});
    ASSERT_TRUE(process.waitForFinished(vx::test::slower(60000)));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList missing;
    qsizetype at = 0;
    while ((at = text.indexOf(QStringLiteral("type=\"unfinished\""), at)) >= 0) {
        // The mark follows the source text of its message, so the search runs backwards. The 8 is
        // the length of the opening tag.
        const qsizetype source = text.lastIndexOf(QStringLiteral("<source>"), at);
        const qsizetype end = text.indexOf(QStringLiteral("</source>"), source);
        missing.append(text.mid(source + 8, end - source - 8));
        // Without this step the next search would find the same mark forever.
        ++at;
    }
    EXPECT_TRUE(missing.isEmpty()) << "texts without English (run scripts/update-translations): "
                                   << missing.join(QStringLiteral(" | ")).toStdString();
}
