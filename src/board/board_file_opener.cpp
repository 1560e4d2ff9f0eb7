/*
 * Downloads a board file by its key, writes it into a new directory under the cache root and
 * passes the path to a launch callback. The key's form decides the extension, and the page's name
 * is reduced to a single file name ending in it. Each opening gets a directory with a random UUID
 * name, so files with equal names do not collide. The cleanup recognises the same name form, which
 * ties the two together: changing how directories are named means changing what removeStale
 * accepts.
 */
#include "board/board_file_opener.h"

#include "platform/logging.h"
#include "platform/paths.h"
#include "platform/spawn.h"
#include "platform/workspace.h"
#include "service/api_error.h"
#include "service/images_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <array>
#include <utility>

namespace vx {

namespace {

// The execute bit on a directory is what lets its owner enter it and reach the files inside.
constexpr QFileDevice::Permissions kPrivateDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Maps what follows the first dot of a key's file part to the extension to write. The two differ
// for "shared.pdf", which becomes "pdf".
struct Kind {
    const char *kind;
    const char *extension;
};

constexpr std::array<Kind, 4> kKinds{{
    {"pdf", "pdf"},
    {"shared.pdf", "pdf"},
    {"mp4", "mp4"},
    {"mov", "mov"},
}};

bool isOwnerSegment(QStringView text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        // isLetterOrNumber also accepts letters and digits of other scripts, so the bound at 0x80
        // is what limits this to ASCII.
        const bool ascii = c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'));
        if (!ascii) {
            return false;
        }
    }
    return true;
}

// The 8-4-4-4-12 hexadecimal form, either case.
bool isUuidText(QStringView text)
{
    // 32 hexadecimal digits and 4 hyphens make 36; the hyphens fall at indexes 8, 13, 18 and 23.
    // Version and variant digits are not examined.
    if (text.size() != 36) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-')) {
                return false;
            }
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                     (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                     (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

QString writeFailure()
{
    return QCoreApplication::translate("BoardFileOpener", "Não deu para abrir o arquivo.");
}

// The directory of one opened file: a new one, readable by the user only.
std::optional<QString> freshDirectory(const QString &root, QString *error)
{
    // mkpath succeeds on a directory that already exists without touching its permissions, so they
    // are set separately on every opening.
    if (!QDir().mkpath(root) || !QFile::setPermissions(root, kPrivateDir)) {
        *error = QStringLiteral("cannot create %1").arg(root);
        return std::nullopt;
    }
    // 36 characters without braces, the form isUuidText accepts; with braces, removeStale would
    // pass these directories over and they would pile up.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // mkdir fails if the name already exists, so a success means the directory is new and empty.
    if (!QDir(root).mkdir(name, kPrivateDir)) {
        *error = QStringLiteral("cannot create %1/%2").arg(root, name);
        return std::nullopt;
    }
    return root + QLatin1Char('/') + name;
}

} // namespace

BoardFileOpener::BoardFileOpener(QString directory, Launch launch)
    : m_directory(std::move(directory)), m_launch(std::move(launch))
{
}

BoardFileOpener BoardFileOpener::live(const Paths &paths)
{
    // fromLocalFile encodes characters such as "#" and "%", which would otherwise change the
    // meaning of the address.
    return BoardFileOpener(paths.cache(QLatin1String(kDirectoryName)),
                           [](const QString &path) { openExternalUrl(QUrl::fromLocalFile(path)); });
}

std::optional<QString> BoardFileOpener::fileExtension(const QString &key)
{
    // Empty parts are kept so that stray slashes count: a leading "/" gives four pieces and is
    // refused, while "u//x" gives an empty owner, refused below.
    const QStringList pieces = key.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (pieces.size() != 3 || pieces[0] != QLatin1String("u")) {
        return std::nullopt;
    }
    if (key.size() > kMaxKeyLength || !isOwnerSegment(pieces[1])) {
        return std::nullopt;
    }
    const QString &file = pieces[2];
    // The first dot, not the last: in "<UUID>.shared.pdf" the kind is "shared.pdf" as a whole.
    // Kinds are compared with case, so ".PDF" gives none.
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    if (dot < 0 || !isUuidText(QStringView(file).left(dot))) {
        return std::nullopt;
    }
    const QStringView kind = QStringView(file).mid(dot + 1);
    for (const Kind &entry : kKinds) {
        if (kind == QLatin1String(entry.kind)) {
            return QString::fromLatin1(entry.extension);
        }
    }
    return std::nullopt;
}

// With a PDF key, "docs/Plano.v2" becomes "Plano.v2.pdf", since "v2" is not the key's extension,
// and "Plano.PDF" stays as it is. A key that gives no extension leaves the name's ending alone.
QString BoardFileOpener::safeName(const QString &name, const QString &key)
{
    const QStringList pieces = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString safe;
    // A control character has no place in a file name; a NUL would even end
    // the name early, before its extension.
    for (const QChar c : pieces.isEmpty() ? QString() : pieces.last()) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            safe += c;
        }
    }
    safe = safe.trimmed();
    // "." and ".." name directories, so they cannot serve as a file name. The test comes after
    // filtering and trimming, either of which can leave one of them or nothing.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) {
        safe = QStringLiteral("arquivo");
    }
    if (const auto extension = fileExtension(key)) {
        const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
        const QString own = dot < 0 ? QString() : safe.mid(dot + 1).toLower();
        if (own != *extension) {
            safe += QLatin1Char('.') + *extension;
        }
    }
    return safe;
}

void BoardFileOpener::open(QString key, QString name, std::shared_ptr<ImagesAPI> api, Failed failed) const
{
    // The task gets copies of the directory and the callback, not `this`, so the opener may be
    // destroyed while a download is still running.
    spawn(lcBoard(), "board file",
          [directory = m_directory, launch = m_launch, key = std::move(key), name = std::move(name),
           api = std::move(api), failed = std::move(failed)]() {
              return run(directory, launch, key, name, api, failed);
          });
}

QCoro::Task<> BoardFileOpener::openNow(QString key, QString name, std::shared_ptr<ImagesAPI> api, Failed failed) const
{
    return run(m_directory, m_launch, std::move(key), std::move(name), std::move(api), std::move(failed));
}

// Static, with every parameter by value, so the coroutine's frame owns what it needs across the
// download. Each failure reports once and returns, and launch is reached only after the file has
// been written.
QCoro::Task<> BoardFileOpener::run(QString directory, Launch launch, QString key, QString name,
                                   std::shared_ptr<ImagesAPI> api, Failed failed)
{
    QByteArray bytes;
    try {
        auto pending = api->image(key);
        bytes = (co_await std::move(pending)).bytes;
    } catch (const APIError &error) {
        const QString message = error.userMessage();
        qCCritical(lcBoard).noquote() << "board file download:" << message;
        failed(message);
        co_return;
    }
    QString error;
    const auto folder = freshDirectory(directory, &error);
    const QString path = folder ? *folder + QLatin1Char('/') + safeName(name, key) : QString();
    // Without a folder the write is not tried, so `error` still tells which step failed. The log
    // gets that detail; the user gets the general sentence.
    if (!folder || !writeFileAtomically(path, bytes, &error)) {
        qCCritical(lcBoard).noquote() << "board file write:" << error;
        failed(writeFailure());
        co_return;
    }
    launch(path);
}

void BoardFileOpener::removeStale(const QDateTime &now) const
{
    // Exactly 24 hours old still stays: with `now` at 10:00, a directory last modified at 10:00
    // the day before is kept and one from 09:59 is removed. The time is the directory's own, which
    // changes when entries are added, renamed or removed, not when a file is edited in place.
    const QDateTime limit = now.addMSecs(-kKeepFor.count());
    const QFileInfoList entries =
        QDir(m_directory).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // Only the directories opening made; anything else there is not ours.
        if (entry.isSymLink() || !isUuidText(entry.fileName()) || entry.lastModified() >= limit) {
            continue;
        }
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace vx
