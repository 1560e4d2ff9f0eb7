/*
 * Turns messages from a board page into calls on the application's services, and sends the answers
 * back as encoded messages. A received body is decoded, then handled in a task of its own, so a
 * slow file panel or upload does not hold up later messages. The page's "ready" leads to one
 * "init"; until then, theme changes and focus requests are only stored, and the "init" step
 * delivers them. The static helpers decide which files and data URLs are accepted before bytes
 * reach an upload or the disk.
 */
#include "board/board_bridge.h"

#include "board/board_file_panels.h"
#include "editor/editor_ticket.h"
#include "platform/app_config.h"
#include "platform/logging.h"
#include "platform/paths.h"
#include "platform/spawn.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <array>

namespace vx {

namespace {

const QString kOctetStream = QStringLiteral("application/octet-stream");

// One accepted extension with all that follows from it. Extensions are written in lower case,
// because uploadKind lowers its input before comparing; an upper-case row would not match.
struct KindEntry {
    const char *extension;
    BoardBridge::UploadKind::Kind kind;
    const char *mime;
    qint64 limit;
};

constexpr std::array<KindEntry, 9> kKinds{{
    {"png", BoardBridge::UploadKind::image, "image/png", BoardBridge::kImageLimit},
    {"jpg", BoardBridge::UploadKind::image, "image/jpeg", BoardBridge::kImageLimit},
    {"jpeg", BoardBridge::UploadKind::image, "image/jpeg", BoardBridge::kImageLimit},
    {"gif", BoardBridge::UploadKind::image, "image/gif", BoardBridge::kImageLimit},
    {"webp", BoardBridge::UploadKind::image, "image/webp", BoardBridge::kImageLimit},
    {"heic", BoardBridge::UploadKind::image, "image/heic", BoardBridge::kImageLimit},
    {"mp4", BoardBridge::UploadKind::file, "video/mp4", BoardBridge::kMovieLimit},
    {"mov", BoardBridge::UploadKind::file, "video/quicktime", BoardBridge::kMovieLimit},
    {"pdf", BoardBridge::UploadKind::file, "application/pdf", BoardBridge::kPdfLimit},
}};

// The type of a picked image by its extension: the board's own for the
// extensions it lists (the desktop's database calls HEIC "image/heif"), else
// the desktop's, else "application/octet-stream".
QString mimeForImage(const QString &path)
{
    // Size 0 cannot exceed a limit, so this lookup depends on the extension alone; pickImage has
    // already checked the real size.
    if (const auto kind = BoardBridge::uploadKind(QFileInfo(path).suffix(), 0)) {
        return kind->mime;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : kOctetStream;
}

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll gives an empty array both for an empty file and for a read that failed at once, so
    // the error state has to tell them apart. A partial read is refused here too.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::shared_ptr<BoardBridge> BoardBridge::create(Parts parts)
{
    // make_shared cannot reach the private constructor, hence the plain new. The object must be
    // owned by a shared pointer, since receive and flushRender call shared_from_this.
    return std::shared_ptr<BoardBridge>(new BoardBridge(std::move(parts)));
}

BoardBridge::BoardBridge(Parts parts) : m_parts(std::move(parts))
{
    if (!m_parts.build) {
        m_parts.build = defaultBuild();
    }
}

BoardBridge::~BoardBridge() = default;

qint64 BoardBridge::defaultBuild()
{
    return buildNumber(AppConfig::build());
}

// The pattern is stricter than toLongLong, which would also take surrounding white space. "+42"
// gives 42, while " 42", "4.2" and "" give 0, as does a number too large for 64 bits, through
// `ok`.
qint64 BoardBridge::buildNumber(const QString &text)
{
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!integer.match(text).hasMatch()) {
        return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString BoardBridge::refusedFileMessage()
{
    return QCoreApplication::translate(
        "BoardBridge",
        "Este arquivo não entra no Board. Imagens até 10 MB, vídeos mp4 ou mov até 50 MB e PDF até 20 MB.");
}

QString BoardBridge::unreadableFileMessage()
{
    return QCoreApplication::translate("BoardBridge", "Não deu para ler o arquivo.");
}

QString BoardBridge::uploadFailedMessage()
{
    return QCoreApplication::translate("BoardBridge",
                                       "Não deu para enviar o arquivo. Confira a conexão e tente de novo.");
}

void BoardBridge::receive(const QJsonValue &body)
{
    auto message = BoardOut::decode(body);
    if (!message) {
        return;
    }
    // The captured shared pointer keeps the bridge for the task's sake, as handle and the
    // coroutines it awaits use members after suspending.
    spawn(lcBoard(), "board message", [self = shared_from_this(), message = std::move(*message)]() {
        return self->handle(message);
    });
}

void BoardBridge::send(const QString &json) const
{
    if (m_parts.send) {
        m_parts.send(json);
    }
}

void BoardBridge::post(const BoardIn &message) const
{
    if (const auto json = message.json()) {
        send(*json);
    }
}

// Takes the message by value: `m` points into it, and the coroutine's own copy must outlive the
// suspensions below. Plain requests finish at once; those with a panel, an upload or a wait are
// awaited here, inside this message's task. A message matching no branch does nothing.
QCoro::Task<> BoardBridge::handle(BoardOut message)
{
    BoardPageServices &services = *m_parts.services;
    if (const auto *m = message.as<BoardOut::OpenSticky>()) {
        services.openSticky(m->noteId);
    } else if (const auto *m = message.as<BoardOut::ExportFile>()) {
        auto exporting = exportFile(m->name, m->dataUrl);
        co_await std::move(exporting);
    } else if (const auto *m = message.as<BoardOut::OpenBoard>()) {
        services.openBoard(m->noteId, m->nodeId);
    } else if (const auto *m = message.as<BoardOut::OpenURL>()) {
        services.openURL(m->url);
    } else if (const auto *m = message.as<BoardOut::ProjectAtResult>()) {
        services.projectAt(m->requestId, m->folderId, m->name);
    } else if (const auto *m = message.as<BoardOut::PickSticky>()) {
        pickSticky(m->requestId);
    } else if (const auto *m = message.as<BoardOut::OpenFile>()) {
        services.openFile(m->key, m->name);
    } else if (const auto *m = message.as<BoardOut::ViewChanged>()) {
        services.viewChanged(m->view);
    } else if (const auto *m = message.as<BoardOut::OpenProject>()) {
        services.openProject(m->folderId);
    } else if (message.as<BoardOut::Ready>()) {
        auto initialising = ready();
        co_await std::move(initialising);
    } else if (message.as<BoardOut::PickImage>()) {
        auto picking = pickImage();
        co_await std::move(picking);
    } else if (message.as<BoardOut::RenderFlushed>()) {
        // Resumes every flushRender caller still waiting, since the message names no particular
        // request.
        m_flushWaiters.wakeAll();
    } else if (message.as<BoardOut::PickFile>()) {
        auto picking = pickFile();
        co_await std::move(picking);
    }
}

// Answers the page's "ready" with "init", then with any focus asked for meanwhile. A signed-out
// user gets neither; the stored theme and focus are then kept for a later "ready".
QCoro::Task<> BoardBridge::ready()
{
    BoardPageServices &services = *m_parts.services;
    auto created = services.whenCreated();
    co_await std::move(created);
    // Read after the wait, not before it: the user may have signed in or out while the board was
    // being created.
    const BoardSession session = services.session();
    if (!session.token || session.token->isEmpty()) {
        services.signedOut();
        co_return;
    }
    // No suspension point follows, so a theme change or focus request arriving later on the main
    // thread finds the "init" already posted.
    m_isReady = true;
    // A theme stored by apply wins over the one asked for here. Filling it in also lets apply
    // recognise a later change to the same theme and skip it.
    if (!m_theme) {
        m_theme = services.currentTheme();
    }
    BoardIn::Initialize init;
    if (m_parts.ticket) {
        if (const auto fresh = m_parts.ticket->takeFresh(false)) {
            init.ticket = BoardTicket{fresh->ticket, fresh->wsUrl};
        } else {
            // The page gets its ticket inside "init" only: a fetch still
            // running would bring one nobody waits for.
            m_parts.ticket->setEditorWaiting(true);
            m_parts.ticket->request();
            m_parts.ticket->cancel();
        }
    }
    init.noteId = m_parts.noteId;
    init.apiBase = m_parts.apiBase.toString();
    init.user = session.user;
    init.theme = *m_theme;
    init.locale = session.locale;
    init.build = m_parts.build.value_or(0);
    init.main = services.isMainBoard();
    post(BoardIn(init));
    // After "init", so the page is set up before it is told to focus. The exchange empties the
    // stored id, so a page that reloads and says "ready" again is not sent an old focus.
    if (m_pendingFocus) {
        post(BoardIn(BoardIn::FocusNode{*std::exchange(m_pendingFocus, std::nullopt)}));
    }
}

void BoardBridge::insertImage(const QString &key) const
{
    post(BoardIn(BoardIn::InsertImage{key}));
}

// Chooses, checks, reads, uploads and inserts one image. A cancelled panel ends quietly, an image
// over the limit gets a sentence, and a failed read or upload gets the beep.
QCoro::Task<> BoardBridge::pickImage()
{
    auto chosen = m_parts.panels->chooseImage();
    const std::optional<QString> path = co_await std::move(chosen);
    if (!path) {
        co_return;
    }
    // Bounded before reading, like every other file the board takes in.
    if (QFileInfo(*path).size() > kImageLimit) {
        m_parts.services->alert(refusedFileMessage());
        co_return;
    }
    const auto bytes = readWhole(*path);
    if (!bytes) {
        m_parts.services->beep();
        co_return;
    }
    auto uploading = m_parts.services->upload(*bytes, mimeForImage(*path));
    const std::optional<QString> key = co_await std::move(uploading);
    if (!key) {
        qCInfo(lcBoard) << "board image upload failed";
        m_parts.services->beep();
        co_return;
    }
    insertImage(*key);
}

// Like pickImage, but the extension decides both the limit and the message sent to the page, and
// each failure has its own sentence.
QCoro::Task<> BoardBridge::pickFile()
{
    auto chosen = m_parts.panels->chooseFile();
    const std::optional<QString> path = co_await std::move(chosen);
    if (!path) {
        co_return;
    }
    const QFileInfo info(*path);
    // Judged by name and reported size before reading, so an oversized movie is not loaded into
    // memory just to be refused.
    const auto kind = uploadKind(info.suffix(), info.size());
    if (!kind) {
        m_parts.services->alert(refusedFileMessage());
        co_return;
    }
    const auto bytes = readWhole(*path);
    if (!bytes) {
        m_parts.services->alert(unreadableFileMessage());
        co_return;
    }
    auto uploading = m_parts.services->upload(*bytes, kind->mime);
    const std::optional<QString> key = co_await std::move(uploading);
    if (!key) {
        qCInfo(lcBoard) << "board file upload failed";
        m_parts.services->alert(uploadFailedMessage());
        co_return;
    }
    // Images go in by key alone, as from pickImage. Other files also carry their name, type and
    // the number of bytes actually read, which may differ from the size checked earlier if the
    // file changed in between.
    if (kind->kind == UploadKind::image) {
        insertImage(*key);
    } else {
        post(BoardIn(BoardIn::InsertFile{*key, info.fileName(), bytes->size(), kind->mime}));
    }
}

// Decodes before asking for a location, so the user is not shown a save panel for data that would
// be refused afterwards.
QCoro::Task<> BoardBridge::exportFile(QString name, QString dataUrl)
{
    const auto decoded = decodeDataURL(dataUrl, kExportLimit);
    // The decoded bytes are a separate copy, so this parameter need not hold on to the long text
    // while the panel is open.
    dataUrl.clear();
    if (!decoded) {
        qCInfo(lcBoard) << "board export refused: not a base64 data URL, or over the size limit";
        m_parts.services->beep();
        co_return;
    }
    std::optional<QMimeType> contentType;
    const QMimeType type = QMimeDatabase().mimeTypeForName(decoded->mime);
    // A type name unknown to the desktop's database leaves contentType empty, and the panel is
    // asked without one; the export still goes on.
    if (type.isValid()) {
        contentType = type;
    }
    auto asking = m_parts.panels->saveLocation(name, contentType);
    const std::optional<QString> location = co_await std::move(asking);
    if (!location) {
        co_return;
    }
    QString error;
    if (!writeFileAtomically(*location, decoded->bytes, &error)) {
        qCCritical(lcBoard).noquote() << "board export failed:" << error;
        m_parts.services->beep();
    }
}

void BoardBridge::pickSticky(const QString &requestId)
{
    // The service may hold the reply for as long as the user takes. A weak pointer keeps that from
    // prolonging the bridge's life, and an answer after its end is dropped. Picking nothing is
    // still answered, with no note id, under the same request id.
    std::weak_ptr<BoardBridge> weak = weak_from_this();
    m_parts.services->pickSticky([weak, requestId](std::optional<QString> noteId) {
        if (const auto self = weak.lock()) {
            self->post(BoardIn(BoardIn::StickyPicked{requestId, std::move(noteId)}));
        }
    });
}

void BoardBridge::apply(const BoardTheme &theme)
{
    // An empty m_theme equals no theme, so the first one always gets through. Repeats stop here
    // and do not reach the page.
    if (m_theme == theme) {
        return;
    }
    m_theme = theme;
    if (m_isReady) {
        post(BoardIn(BoardIn::Theme{theme}));
    }
}

void BoardBridge::focus(const QString &nodeId)
{
    if (m_isReady) {
        post(BoardIn(BoardIn::FocusNode{nodeId}));
    } else {
        m_pendingFocus = nodeId;
    }
}

// Posts the request, then waits on the list that either the page's answer or the timer wakes. The
// timer is started before waiting, so a page that stays silent cannot hold the caller for good.
QCoro::Task<> BoardBridge::flushRender(Millis timeout)
{
    if (!m_isReady) {
        co_return;
    }
    // Alive until this caller resumes.
    const auto self = shared_from_this();
    post(BoardIn(BoardIn::FlushRender{}));
    // The timer task gets only a weak pointer: sleeping out the timeout must not keep a bridge
    // alive after its last owner let go.
    std::weak_ptr<BoardBridge> weak = self;
    spawn(lcBoard(), "board flush", [weak, clock = m_parts.clock, timeout]() -> QCoro::Task<> {
        co_await clock->sleep(timeout);
        if (const auto bridge = weak.lock()) {
            bridge->m_flushWaiters.wakeAll();
        }
    });
    co_await m_flushWaiters.wait();
}

// "JPG" with 10485760 bytes, exactly 10 MiB, gives image and "image/jpeg"; one byte more gives
// none. An empty file passes, as only the upper limit is checked.
std::optional<BoardBridge::UploadKind> BoardBridge::uploadKind(const QString &fileExtension, qint64 size)
{
    const QString extension = fileExtension.toLower();
    for (const KindEntry &entry : kKinds) {
        if (extension == QLatin1String(entry.extension)) {
            if (size > entry.limit) {
                return std::nullopt;
            }
            return UploadKind{entry.kind, QString::fromLatin1(entry.mime)};
        }
    }
    return std::nullopt;
}

qint64 BoardBridge::dataURLLengthLimit(qint64 maxBytes)
{
    // Base64 turns each started group of 3 bytes into 4 characters; adding 2 rounds the division
    // up. The 256 leave room for the header. For 4 bytes: (4 + 2) / 3 = 2 groups, 8 characters, so
    // 264 in all.
    return 4 * ((maxBytes + 2) / 3) + 256;
}

// For "data:image/png;base64,AAAA" the comma is at index 21, the header between prefix and comma
// is "image/png;base64", the type is "image/png", and the 4 payload characters give 3 bytes.
std::optional<BoardBridge::DataURL> BoardBridge::decodeDataURL(const QString &text, qint64 maxBytes)
{
    const qint64 limit = dataURLLengthLimit(maxBytes);
    // A UTF-8 text is never shorter than its UTF-16 units, so most texts
    // that cannot fit are refused without converting them.
    if (text.size() > limit || QStringView(text).toUtf8().size() > limit) {
        return std::nullopt;
    }
    static const QString kPrefix = QStringLiteral("data:");
    static const QString kBase64 = QStringLiteral(";base64");
    if (!text.startsWith(kPrefix)) {
        return std::nullopt;
    }
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return std::nullopt;
    }
    const QStringView header = QStringView(text).mid(kPrefix.size(), comma - kPrefix.size());
    if (!header.endsWith(kBase64)) {
        return std::nullopt;
    }
    // Parameters before ";base64" stay part of the type: "text/plain;charset=utf-8;base64" gives
    // "text/plain;charset=utf-8".
    QString mime = header.chopped(kBase64.size()).toString();
    if (mime.isEmpty()) {
        mime = kOctetStream;
    }
    // Standard base64 in whole groups of four; the decoder refuses any other
    // character (white space and line breaks included; one beyond Latin-1
    // becomes "?") and misplaced padding.
    const QStringView payload = QStringView(text).mid(comma + 1);
    if (payload.size() % 4 != 0) {
        return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length check alone is not exact: a short header leaves part of its 256 characters to the
    // payload, so the decoded size is compared with maxBytes as well.
    if (!decoded || decoded.decoded.size() > maxBytes) {
        return std::nullopt;
    }
    return DataURL{mime, std::move(decoded.decoded)};
}

} // namespace vx
