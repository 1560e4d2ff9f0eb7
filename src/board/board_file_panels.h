#pragma once

#include <QMimeType>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

// The open and save panels of a board page. Each answers a local file path,
// or none when the user cancels.
class BoardFilePanels {
public:
    virtual ~BoardFilePanels() = default;

    // One image (PNG, JPEG, GIF, WebP, HEIC).
    virtual QCoro::Task<std::optional<QString>> chooseImage() = 0;
    // One file a board holds: an image, an MP4 or QuickTime video, a PDF.
    virtual QCoro::Task<std::optional<QString>> chooseFile() = 0;
    // Where to save a file, starting from the suggested name; only files of
    // `contentType` are offered when one is given.
    virtual QCoro::Task<std::optional<QString>> saveLocation(QString suggestedName,
                                                             std::optional<QMimeType> contentType) = 0;
};

// The desktop's file dialogs, modal on the main window while it exists (else
// on the whole application).
class LiveBoardFilePanels final : public BoardFilePanels {
public:
    // Each extension in both letter cases: the dialog matches names
    // case-sensitively.
    static QStringList imagePatterns();
    static QStringList filePatterns();
    // The name the save dialog's field starts with: the suggested name with
    // "/" (which no file name holds) and control characters replaced, so
    // that it names a file in the folder the user is looking at.
    static QString nameField(const QString &suggestedName);

    QPointer<QWindow> window;

    QCoro::Task<std::optional<QString>> chooseImage() override;
    QCoro::Task<std::optional<QString>> chooseFile() override;
    QCoro::Task<std::optional<QString>> saveLocation(QString suggestedName,
                                                     std::optional<QMimeType> contentType) override;

private:
    QCoro::Task<std::optional<QString>> choose(QStringList patterns);
};

} // namespace vx
