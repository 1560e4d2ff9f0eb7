#pragma once

#include "platform/clock.h"

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class ImagesAPI;
struct Paths;

// Opens a file held by a board (a PDF, an MP4 or a QuickTime video, named by
// its storage key): downloads it, writes it under a directory of its own with
// a safe name and the extension its key gives, and hands it to the desktop's
// default application. Files go to the user's cache, never to the shared
// temporary directory: directories readable by the user only, files 0600 and
// never executable. What launch finds there from more than a day before is
// removed.
class BoardFileOpener {
public:
    // Hands a written file to its default application.
    using Launch = std::function<void(const QString &path)>;
    // Takes the sentence to show when opening failed.
    using Failed = std::function<void(const QString &message)>;

    static constexpr auto kDirectoryName = "tolvar-files";
    static constexpr Millis kKeepFor = 24h;
    // Keys longer than this are no board file keys.
    static constexpr qsizetype kMaxKeyLength = 300;

    BoardFileOpener(QString directory, Launch launch);
    // "tolvar-files" in the application's cache, opened by the desktop.
    static BoardFileOpener live(const Paths &paths);

    // Returns at once; the work runs on the main thread. `failed` is called at
    // most once, and only on failure.
    void open(QString key, QString name, std::shared_ptr<ImagesAPI> api, Failed failed) const;
    // The same work, for a caller that waits for it.
    QCoro::Task<> openNow(QString key, QString name, std::shared_ptr<ImagesAPI> api, Failed failed) const;

    // The extension of the file a board file key names ("u/<owner>/<UUID>.
    // <kind>", at most 300 characters), or none for any other text.
    static std::optional<QString> fileExtension(const QString &key);
    // The file name to write for the page's name: its last "/" piece,
    // trimmed, without control characters, "arquivo" when nothing is left,
    // ending in the key's extension.
    static QString safeName(const QString &name, const QString &key);

    // Removes the opened files last written before `now` minus kKeepFor.
    void removeStale(const QDateTime &now) const;

    const QString &directory() const { return m_directory; }

private:
    static QCoro::Task<> run(QString directory, Launch launch, QString key, QString name,
                             std::shared_ptr<ImagesAPI> api, Failed failed);

    QString m_directory;
    Launch m_launch;
};

} // namespace vx
