/*
 * Shows the desktop's open and save dialogs and hands back the chosen path through a coroutine, so
 * the caller waits without blocking the event loop. The two choosers differ only in the name
 * patterns they pass to choose(); saveLocation() sets up its own dialog. Both routes end in run(),
 * which owns the dialog until it finishes and turns a cancel into an empty answer.
 */
#include "board/board_file_panels.h"

#include <QFileDialog>

#include <QCoro/QCoroSignal>

#include <memory>

namespace vx {

namespace {

constexpr const char *kImageExtensions[] = {"png", "jpg", "jpeg", "gif", "webp", "heic"};
constexpr const char *kMovieAndPdfExtensions[] = {"mp4", "mov", "pdf"};

// {"png", "Jpg"} gives "*.png", "*.PNG", "*.jpg", "*.JPG". An extension without letters has the
// same form in both cases, and removeDuplicates() then leaves one pattern.
QStringList bothCases(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions) {
        patterns << QStringLiteral("*.") + extension.toLower() << QStringLiteral("*.") + extension.toUpper();
    }
    patterns.removeDuplicates();
    return patterns;
}

QStringList imageExtensions()
{
    QStringList list;
    for (const char *extension : kImageExtensions) {
        list << QString::fromLatin1(extension);
    }
    return list;
}

// Runs the dialog modal on `window` (or on the application) and answers the
// first chosen file when the user accepted.
QCoro::Task<std::optional<QString>> run(std::unique_ptr<QFileDialog> dialog, QPointer<QWindow> window)
{
    // `dialog` is a coroutine parameter and so lives in the coroutine frame: the dialog stays
    // alive across the co_await and is deleted when the task ends.
    QFileDialog *raw = dialog.get();
    if (window) {
        // windowHandle() is null until the native window exists, and winId() creates it. Without
        // this call the next line would dereference null.
        raw->winId();
        raw->windowHandle()->setTransientParent(window);
        // Window modal.
        raw->open();
    } else {
        raw->setWindowModality(Qt::ApplicationModal);
        raw->show();
    }
    // open() and show() return at once; the wait for the user happens here.
    const int result = co_await qCoro(raw, &QFileDialog::finished);
    const QStringList files = raw->selectedFiles();
    // selectedFiles() can hold a path even after a cancel, so the result code is needed besides
    // the empty check.
    if (result != QDialog::Accepted || files.isEmpty()) {
        co_return std::nullopt;
    }
    co_return std::optional<QString>(files.first());
}

} // namespace

QStringList LiveBoardFilePanels::imagePatterns()
{
    return bothCases(imageExtensions());
}

QStringList LiveBoardFilePanels::filePatterns()
{
    QStringList extensions = imageExtensions();
    for (const char *extension : kMovieAndPdfExtensions) {
        extensions << QString::fromLatin1(extension);
    }
    return bothCases(extensions);
}

QString LiveBoardFilePanels::nameField(const QString &suggestedName)
{
    QString name;
    for (const QChar c : suggestedName) {
        // One character in, one out: "a/b" becomes "a-b", and an empty name stays empty.
        name += c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7F ? QLatin1Char('-') : c;
    }
    return name;
}

QCoro::Task<std::optional<QString>> LiveBoardFilePanels::chooseImage()
{
    return choose(imagePatterns());
}

QCoro::Task<std::optional<QString>> LiveBoardFilePanels::chooseFile()
{
    return choose(filePatterns());
}

QCoro::Task<std::optional<QString>> LiveBoardFilePanels::choose(QStringList patterns)
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    co_return co_await run(std::move(dialog), window);
}

QCoro::Task<std::optional<QString>> LiveBoardFilePanels::saveLocation(QString suggestedName,
                                                                      std::optional<QMimeType> contentType)
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A type without known suffixes sets no filter, as an empty pattern list would say nothing
    // useful. The default suffix is added by the dialog when the typed name has none.
    if (contentType && contentType->isValid() && !contentType->suffixes().isEmpty()) {
        dialog->setNameFilter(bothCases(contentType->suffixes()).join(QLatin1Char(' ')));
        dialog->setDefaultSuffix(contentType->preferredSuffix());
    }
    dialog->selectFile(nameField(suggestedName));
    co_return co_await run(std::move(dialog), window);
}

} // namespace vx
