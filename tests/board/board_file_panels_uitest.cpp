/*
 * Puts up real file dialogs and answers them in code. Each test starts a panel's task, picks the
 * dialog out of the application's top-level widgets, accepts or rejects it, and waits for the task
 * to give a path or nothing. The dialog is looked for right after the start, so it must be visible
 * by the time the task first suspends.
 */
#include "board/board_file_panels.h"

#include "support/run_task.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Skips hidden dialogs and gives null when none is shown, so callers assert before using the
// result.
QFileDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

TEST(LiveBoardFilePanels, OffersBoardFilesInBothLetterCasesModalOnTheWindow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Contrato.PDF"));
    // The file must exist on disk, because ExistingFile mode accepts no other name. The temporary
    // QFile closes it again at the end of the statement.
    QFile(path).open(QIODevice::WriteOnly);
    QWindow main;
    main.show();
    LiveBoardFilePanels panels;
    panels.window = &main;

    const auto chosen = test::start(panels.chooseFile());
    QFileDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), &main);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    const QString filter = dialog->nameFilters().join(QLatin1Char(';'));
    for (const char *pattern : {"*.pdf", "*.PDF", "*.mov", "*.MOV", "*.mp4", "*.heic", "*.HEIC", "*.jpeg"}) {
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    }
    dialog->setDirectory(dir.path());
    dialog->selectFile(path);
    // QFileDialog makes accept() protected. The call through QDialog is allowed and still reaches
    // the override.
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_TRUE(test::waitUntil([&] { return chosen->done(); }, 5000));
    EXPECT_EQ(chosen->value(), path);
}

TEST(LiveBoardFilePanels, ACancelledPanelAnswersNothing)
{
    LiveBoardFilePanels panels;
    const auto chosen = test::start(panels.chooseImage());
    QFileDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    // Without a window the panel holds the whole application.
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog->nameFilters().join(QLatin1Char(';')).contains(QLatin1String("pdf")));
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return chosen->done(); }, 5000));
    EXPECT_EQ(chosen->value(), std::nullopt);
}

TEST(LiveBoardFilePanels, SavesUnderTheSuggestedNameInTheFolderShown)
{
    QTemporaryDir dir;
    LiveBoardFilePanels panels;
    const QMimeType png = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png"));
    // Both slashes and the newline must each become a dash, giving "..-Board--final.png", so the
    // suggestion cannot lead out of the folder shown.
    const auto chosen = test::start(panels.saveLocation(QStringLiteral("../Board\n/final.png"), png));
    QFileDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->nameFilters().join(QLatin1Char(';')).contains(QLatin1String("*.PNG")));
    dialog->setDirectory(dir.path());
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_TRUE(test::waitUntil([&] { return chosen->done(); }, 5000));
    ASSERT_TRUE(chosen->value());
    EXPECT_EQ(*chosen->value(), dir.filePath(QStringLiteral("..-Board--final.png")));
}

} // namespace
} // namespace vx
