/*
 * Sets up the private scheme and the engine's flags before the engine starts, then answers the
 * scheme's requests like a small HTTP server. The responder picks a branch by the address's host:
 * page files come from a per-process memory cache or the disk, media and tickets from coroutines
 * supplied by the caller, notes and folders from the store. Branches that wait ask afterwards
 * whether the request was stopped, and then give no answer at all.
 */
#include "editor/editor_scheme.h"

#include "platform/app_config.h"
#include "service/api_client.h"
#include "service/api_error.h"
#include "service/preview_line.h"
#include "stores/notes_store.h"
#include "style/palette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebEngineUrlScheme>

namespace vx {

namespace {

constexpr qint64 kMaxDomainLength = 253;
constexpr qint64 kMaxPageLength = 2048;

const QByteArray kAllowOrigin = QByteArrayLiteral("Access-Control-Allow-Origin");

// Page files read so far, by absolute path, for the life of the process:
// every later load of a page in any view is answered from memory.
QHash<QString, QByteArray> &bundleFiles()
{
    static QHash<QString, QByteArray> files;
    return files;
}

// Digits only: no sign, no spaces.
std::optional<qint64> decimal(QByteArrayView text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Checked by hand because toLongLong would also take a sign or surrounding spaces, which a
    // range header must not have.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // Digits alone can still overflow 64 bits; the conversion then fails and the result is none.
    bool ok = false;
    const qint64 value = text.toByteArray().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

SchemeAnswer ok(int status, const QByteArray &type, QByteArray body, const QByteArray &cacheControl)
{
    SchemeAnswer answer;
    answer.status = status;
    // The length is taken from the body here, so the headers must be filled before the body is
    // moved away below.
    answer.headers = {
        {"Content-Type", type},
        {"Content-Length", QByteArray::number(body.size())},
        {"Cache-Control", cacheControl},
        {"Accept-Ranges", "bytes"},
        {kAllowOrigin, "*"},
    };
    answer.body = std::move(body);
    return answer;
}

// The application's own answers: never kept by the engine.
SchemeAnswer jsonAnswer(const QJsonObject &object)
{
    return ok(200, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), "no-store");
}

} // namespace

void registerEditorScheme()
{
    // An unknown scheme comes back as a default one with an empty name, which is how a second call
    // is told from the first.
    if (!QWebEngineUrlScheme::schemeByName(QByteArray(kEditorScheme)).name().isEmpty()) {
        return;
    }
    QWebEngineUrlScheme scheme(kEditorScheme);
    // The host syntax gives the addresses a host part without a port; the responder chooses its
    // branch by that host.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                    | QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void shareEditorRenderProcess()
{
    static constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    static constexpr char kPerSite[] = "--process-per-site";
    QByteArray flags = qgetenv(kFlags);
    // Compares whole words, so a longer switch that merely begins with the same text does not
    // count as this one.
    if (flags.split(' ').contains(kPerSite)) {
        return;
    }
    flags = flags.isEmpty() ? QByteArray(kPerSite) : flags + ' ' + kPerSite;
    qputenv(kFlags, flags);
}

QByteArray withDisabledFeature(const QByteArray &flags, const QByteArray &feature)
{
    static constexpr char kDisable[] = "--disable-features=";
    // Splitting at spaces leaves empty words where spaces are doubled or the value is empty. They
    // are dropped so that joining gives single spaces and no leading one.
    QList<QByteArray> words = flags.split(' ');
    words.removeAll(QByteArray());
    for (QByteArray &word : words) {
        if (!word.startsWith(kDisable)) {
            continue;
        }
        // The array's size includes the terminating zero, hence the minus one to land just after
        // the "=".
        const QByteArray list = word.mid(qsizetype(sizeof(kDisable)) - 1);
        if (list.split(',').contains(feature)) {
            return flags;
        }
        // Extends the first list found and leaves the other words in place: "--disable-features=A
        // --x" with feature B becomes "--disable-features=A,B --x".
        word = QByteArray(kDisable) + (list.isEmpty() ? feature : QByteArray(list + ',' + feature));
        return words.join(' ');
    }
    words.append(QByteArray(kDisable) + feature);
    return words.join(' ');
}

void keepPageScriptsUnpacked()
{
    static constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    qputenv(kFlags, withDisabledFeature(qgetenv(kFlags), QByteArrayLiteral("CompressParkableStrings")));
}

QByteArray withScriptEngineFlag(const QByteArray &flags, const QByteArray &flag)
{
    static constexpr char kScriptFlags[] = "--js-flags=";
    QList<QByteArray> words = flags.split(' ');
    words.removeAll(QByteArray());
    // A list that is already there wins as a whole, even if it lacks this flag.
    for (const QByteArray &word : words) {
        if (word.startsWith(kScriptFlags)) {
            return flags;
        }
    }
    words.append(QByteArray(kScriptFlags) + flag);
    return words.join(' ');
}

void collectPageGarbageOnDemand()
{
    static constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    qputenv(kFlags, withScriptEngineFlag(qgetenv(kFlags), QByteArrayLiteral("--no-memory-reducer")));
}

void prepareEditorPages()
{
    registerEditorScheme();
    // This and the next two steps each read the same environment variable and write it back
    // extended, so their flags add up instead of replacing one another.
    shareEditorRenderProcess();
    keepPageScriptsUnpacked();
    collectPageGarbageOnDemand();
}

std::optional<QByteArray> SchemeAnswer::header(const QByteArray &name) const
{
    // Names are compared byte by byte, so case matters: "content-type" does not find
    // "Content-Type". The first match wins.
    for (const auto &[key, value] : headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

SchemeMedia SchemeMedia::of(ImageStore &store)
{
    // The functions hold a plain reference, so the store must outlive the result and its copies.
    // The directory stays unset, and its hosts answer 404 until the caller fills it in.
    SchemeMedia media;
    media.image = [&store](QString key) { return store.image(std::move(key)); };
    media.favicon = [&store](QString domain) { return store.favicon(std::move(domain)); };
    media.linkPreview = [&store](QString page, bool image) { return store.linkPreview(std::move(page), image); };
    return media;
}

SchemeDirectory SchemeDirectory::of(const std::shared_ptr<NotesStore> &store, const std::shared_ptr<APIClient> &api)
{
    SchemeDirectory directory;
    // The function holds the client weakly and so does not keep it alive between requests. During
    // a request the locked pointer lives in the coroutine's frame, which keeps the client until
    // the ticket call has ended.
    directory.ticket = [weak = std::weak_ptr<APIClient>(api)](QString boardId) -> QCoro::Task<std::optional<WSTicket>> {
        const auto client = weak.lock();
        if (!client) {
            co_return std::nullopt;
        }
        try {
            auto fetch = client->wsTicket(std::move(boardId));
            co_return co_await std::move(fetch);
        } catch (const APIError &) {
            // Only the service's own error type becomes "no ticket"; another exception travels on
            // to whoever awaits the task.
            co_return std::nullopt;
        }
    };
    const std::weak_ptr<NotesStore> weakStore = store;
    directory.notes = [weakStore](QStringList ids) {
        const auto notes = weakStore.lock();
        return notes ? notesOf(*notes, ids) : QJsonArray();
    };
    directory.folders = [weakStore] {
        const auto notes = weakStore.lock();
        return notes ? foldersOf(*notes) : QJsonArray();
    };
    // The service address is left unset here. Unless the caller sets it, the board page is allowed
    // no websocket.
    return directory;
}

QJsonArray SchemeDirectory::notesOf(const NotesStore &store, const QStringList &ids)
{
    QJsonArray list;
    // The result follows the order of the ids. Unknown ids are skipped, so it can be shorter than
    // the request.
    for (const QString &id : ids) {
        const auto note = store.note(id);
        if (!note) {
            continue;
        }
        const QList<PreviewLine> lines = PreviewLine::parse(note->preview);
        QJsonObject entry{
            {QStringLiteral("id"), note->id},
            {QStringLiteral("title"), lines.isEmpty() ? QString() : lines.first().text},
            {QStringLiteral("color"), Palette::hex(note->color)},
            {QStringLiteral("kind"), note->kind == NoteKind::board ? QStringLiteral("board") : QStringLiteral("note")},
        };
        // A note outside any folder has no "folderId" key at all, rather than a null one.
        if (note->folderId) {
            entry.insert(QStringLiteral("folderId"), *note->folderId);
        }
        list.append(entry);
    }
    return list;
}

QJsonArray SchemeDirectory::foldersOf(const NotesStore &store)
{
    QJsonArray list;
    for (const Folder &folder : store.sortedFolders()) {
        list.append(QJsonObject{{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name}});
    }
    return list;
}

QUrl EditorSchemeResponder::indexURL()
{
    return QUrl(QStringLiteral("vellumix-editor://app/index.html"));
}

std::optional<QString> EditorSchemeResponder::bundleRoot()
{
    const QFileInfo bundle(AppConfig::bundlePath());
    // This is the directory that holds the bundle path's last component: for "/opt/x/app" the root
    // becomes "/opt/x/editor". Only the parent directory is checked for existence, not "editor"
    // itself.
    const QDir resources = bundle.absoluteDir();
    if (!resources.exists()) {
        return std::nullopt;
    }
    return QDir::cleanPath(resources.absoluteFilePath(QStringLiteral("editor")));
}

EditorSchemeResponder::EditorSchemeResponder(SchemeMedia media, std::optional<QString> root)
    : m_media(std::move(media))
{
    if (root) {
        // Made absolute and clean because bundleFile compares paths as text and relies on the root
        // having no ".." or trailing slash.
        m_root = QDir::cleanPath(QDir(*root).absolutePath());
    }
}

QByteArray EditorSchemeResponder::boardPage(QByteArray html, const std::optional<QUrl> &service)
{
    // The page's file allows any secure websocket; only the service's own
    // host may be reached, as the collaboration socket's address is the
    // service's.
    static const QByteArray kAnySocket = "connect-src vellumix-editor: wss:";
    QByteArray narrowed = "connect-src vellumix-editor:";
    if (service && service->isValid() && !service->host().isEmpty()) {
        const QString host = service->host(QUrl::FullyEncoded);
        // The host comes without brackets even for an IPv6 address. They are put back, so that
        // "::1" becomes "[::1]" and its colons are not read as the start of a port.
        const QString authority = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
        narrowed += " wss://" + authority.toLatin1();
        // The port is -1 when the address names none; the policy then names the host alone.
        if (service->port() > 0) {
            narrowed += ':' + QByteArray::number(service->port());
        }
    }
    // The match is exact, byte for byte, so the policy text in the board page and kAnySocket must
    // be changed together.
    return html.replace(kAnySocket, narrowed);
}

SchemeAnswer EditorSchemeResponder::failure(int status)
{
    SchemeAnswer answer;
    answer.status = status;
    // Failures carry the origin header too, so that a page of another origin can read the status
    // instead of seeing only a blocked request.
    answer.headers = {{kAllowOrigin, "*"}};
    return answer;
}

// The arguments are taken by value because the coroutine can be suspended after the caller's own
// objects are gone; references could dangle by then.
QCoro::Task<std::optional<SchemeAnswer>> EditorSchemeResponder::answer(QUrl url, std::optional<QByteArray> range,
                                                                       std::function<bool()> stopped)
{
    if (url.isEmpty() || !url.isValid()) {
        SchemeAnswer answer;
        // The status keeps its default of 200 here, so a caller has to look at badUrl before the
        // status.
        answer.badUrl = true;
        co_return answer;
    }
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty()) {
        co_return failure(404);
    }
    if (host == QLatin1String("app")) {
        co_return serveBundle(url);
    }
    if (host == QLatin1String("img")) {
        co_return co_await serveImage(std::move(url), std::move(range), std::move(stopped));
    }
    if (host == QLatin1String("favicon")) {
        const auto domain = faviconHost(url);
        if (!domain) {
            co_return failure(404);
        }
        // The media functions are called without a check, unlike those of the directory, so they
        // must be set before a request arrives.
        auto load = m_media.favicon(*domain);
        co_return co_await serveFile(std::move(load), std::move(stopped));
    }
    if (host == QLatin1String("linkpreview") || host == QLatin1String("linkimage")) {
        const auto page = linkPage(url);
        if (!page) {
            co_return failure(404);
        }
        // Both hosts read the page address in the same way; this flag alone chooses between the
        // preview's data and its image.
        const bool image = host == QLatin1String("linkimage");
        auto load = m_media.linkPreview(page->toString(QUrl::FullyEncoded), image);
        co_return co_await serveFile(std::move(load), std::move(stopped));
    }
    if (host == QLatin1String("ticket")) {
        co_return co_await serveTicket(std::move(url), std::move(stopped));
    }
    if (host == QLatin1String("notes")) {
        co_return serveNotes(url);
    }
    if (host == QLatin1String("folders")) {
        if (!m_media.directory.folders || (url.path() != QLatin1String("/") && !url.path().isEmpty())) {
            co_return failure(404);
        }
        co_return jsonAnswer({{QStringLiteral("folders"), m_media.directory.folders()}});
    }
    co_return failure(404);
}

QCoro::Task<std::optional<SchemeAnswer>> EditorSchemeResponder::serveTicket(QUrl url, std::function<bool()> stopped)
{
    // Drops the leading slash. The path is decoded first, so an escaped slash inside the id is
    // refused below like a plain one.
    const QString boardId = url.path(QUrl::FullyDecoded).mid(1);
    if (!m_media.directory.ticket || boardId.isEmpty() || boardId.contains(QLatin1Char('/'))) {
        co_return failure(404);
    }
    auto fetch = m_media.directory.ticket(boardId);
    const std::optional<WSTicket> ticket = co_await std::move(fetch);
    // Asked only after the wait, as the request may have ended during it. This comes before the
    // ticket is looked at, so a stopped request gets no 503 either.
    if (stopped && stopped()) {
        co_return std::nullopt;
    }
    // A well-formed request for which no ticket could be had answers 503, which sets it apart from
    // the 404 of a bad path.
    if (!ticket) {
        co_return failure(503);
    }
    co_return jsonAnswer(ticket->toJson());
}

SchemeAnswer EditorSchemeResponder::serveNotes(const QUrl &url) const
{
    if (!m_media.directory.notes || (url.path() != QLatin1String("/") && !url.path().isEmpty())) {
        return failure(404);
    }
    const QString raw = QUrlQuery(url).queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded);
    QStringList ids = raw.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Repeats go before the cut, so that they do not use up places: "a,,b,a" reads just a and b.
    // Ids beyond the limit are dropped silently.
    ids.removeDuplicates();
    if (ids.size() > kMaxNoteIds) {
        ids.resize(kMaxNoteIds);
    }
    return jsonAnswer({{QStringLiteral("notes"), m_media.directory.notes(ids)}});
}

SchemeAnswer EditorSchemeResponder::serveBundle(const QUrl &url) const
{
    if (!m_root) {
        return failure(500);
    }
    const QString path = url.path(QUrl::FullyEncoded);
    // "/" and an empty path mean the index page; "/js/a.js" becomes "js/a.js". The path stays
    // percent-encoded, so escapes are not turned into separators or dots here.
    const QString relative = path.isEmpty() || path == QLatin1String("/") ? QStringLiteral("index.html") : path.mid(1);
    const auto bytes = bundleFile(relative);
    if (!bytes) {
        return failure(404);
    }
    // The policy is narrowed on a copy for each answer, so the cached file keeps its original text
    // and a responder with another service can use it.
    if (relative == QLatin1String("board.html")) {
        return ok(200, contentType(relative), boardPage(*bytes, m_media.directory.service), "no-cache");
    }
    return ok(200, contentType(relative), *bytes, "no-cache");
}

std::optional<QByteArray> EditorSchemeResponder::bundleFile(const QString &relative) const
{
    // Resolves ".." before the comparison below. The slash after the root matters: with root
    // "/r/editor", the path "../editor2/a" becomes "/r/editor2/a", which would pass a comparison
    // without it. The root must be set, which serveBundle checks first.
    const QString file = QDir::cleanPath(*m_root + QLatin1Char('/') + relative);
    if (!file.startsWith(*m_root + QLatin1Char('/'))) {
        return std::nullopt;
    }
    auto &files = bundleFiles();
    if (const auto found = files.constFind(file); found != files.constEnd()) {
        return *found;
    }
    // A trailing "/" names a directory, which no page file is.
    if (relative.endsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    QFile reader(file);
    if (!QFileInfo(file).isFile() || !reader.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = reader.readAll();
    // A read that broke off is not cached; otherwise the cut-off file would be served until the
    // process ends. Misses are not cached either, so a later request looks at the disk again.
    if (reader.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    files.insert(file, bytes);
    return bytes;
}

QCoro::Task<std::optional<SchemeAnswer>> EditorSchemeResponder::serveImage(QUrl url, std::optional<QByteArray> range,
                                                                           std::function<bool()> stopped)
{
    const QString key = url.path(QUrl::FullyDecoded).mid(1);
    if (!ImageStore::isValidKey(key)) {
        co_return failure(404);
    }
    // A player or viewer may ask for one file in many pieces; the memo spares loading the whole
    // file for each. Requests without a range neither read nor change it.
    if (range && m_memoKey == key) {
        co_return imageAnswer(m_memo, range);
    }
    Loaded loaded = co_await loadFile(m_media.image(key), std::move(stopped));
    if (!loaded.file) {
        // This is a 404 after a failed load, and none when the request was stopped.
        co_return loaded.otherwise;
    }
    // One file is kept at a time, and the next ranged request for another key replaces it. Key and
    // file are set together with no wait in between, so they cannot get out of step.
    if (range) {
        m_memoKey = key;
        m_memo = *loaded.file;
    }
    co_return imageAnswer(*loaded.file, range);
}

QCoro::Task<std::optional<SchemeAnswer>> EditorSchemeResponder::serveFile(QCoro::Task<MediaFile> load,
                                                                          std::function<bool()> stopped)
{
    Loaded loaded = co_await loadFile(std::move(load), std::move(stopped));
    if (!loaded.file) {
        co_return loaded.otherwise;
    }
    // 86400 seconds is one day: icons and previews can change, so they are kept far shorter than
    // images.
    co_return ok(200, loaded.file->mime.toUtf8(), loaded.file->bytes, "private, max-age=86400");
}

QCoro::Task<EditorSchemeResponder::Loaded> EditorSchemeResponder::loadFile(QCoro::Task<MediaFile> load,
                                                                           std::function<bool()> stopped)
{
    Loaded loaded;
    try {
        loaded.file = co_await std::move(load);
    } catch (...) {
        loaded.otherwise = failure(404);
    }
    // A request stopped meanwhile gets no answer at all.
    if (stopped && stopped()) {
        co_return Loaded{};
    }
    co_return loaded;
}

SchemeAnswer EditorSchemeResponder::imageAnswer(const MediaFile &file, const std::optional<QByteArray> &range)
{
    // 31536000 seconds is 365 days. With "immutable", the engine need not ask again for a key it
    // already holds.
    static const QByteArray kImmutable = QByteArrayLiteral("private, max-age=31536000, immutable");
    const qint64 total = file.bytes.size();
    const auto span = byteRange(range, total);
    if (!span) {
        return ok(200, file.mime.toUtf8(), file.bytes, kImmutable);
    }
    const auto [start, end] = *span;
    // The end is inclusive, hence the plus one: "bytes=0-9" of 100 bytes takes 10 bytes and
    // reports "bytes 0-9/100". The content length is that of the piece, as ok measures the body it
    // is given.
    SchemeAnswer answer = ok(206, file.mime.toUtf8(), file.bytes.mid(start, end - start + 1), kImmutable);
    answer.headers.append({"Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                                + QByteArray::number(total)});
    // Byte arrays share their data until changed, so this does not copy the file.
    answer.whole = file.bytes;
    return answer;
}

std::optional<std::pair<qint64, qint64>> EditorSchemeResponder::byteRange(const std::optional<QByteArray> &header,
                                                                          qint64 total)
{
    if (!header || !header->startsWith("bytes=") || total < 1) {
        return std::nullopt;
    }
    if (header->contains(',')) {
        return std::nullopt;
    }
    // Skips the six characters of "bytes=". Of 100 bytes, "90-" then gives 90 to 99, "10-500"
    // gives 10 to 99, and "100-" gives none.
    const QByteArrayView spec = QByteArrayView(*header).sliced(6);
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0) {
        return std::nullopt;
    }
    const QByteArrayView first = spec.first(dash);
    const QByteArrayView second = spec.sliced(dash + 1);
    if (first.isEmpty()) {
        const auto suffix = decimal(second);
        if (!suffix || *suffix < 1) {
            return std::nullopt;
        }
        // Without a first number, the second counts from the end: "-30" of 100 bytes gives 70 to
        // 99. A count larger than the file is held at its start, so "-500" gives 0 to 99.
        return std::pair<qint64, qint64>(std::max<qint64>(0, total - *suffix), total - 1);
    }
    const auto start = decimal(first);
    if (!start || *start >= total) {
        return std::nullopt;
    }
    qint64 end = total - 1;
    if (!second.isEmpty()) {
        // An unreadable end becomes -1, which lies before any start, so the check below refuses it
        // together with reversed ranges such as "20-10".
        end = std::min(decimal(second).value_or(-1), total - 1);
    }
    if (end < *start) {
        return std::nullopt;
    }
    return std::pair<qint64, qint64>(*start, end);
}

QByteArray EditorSchemeResponder::contentType(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A path without a dot gets an empty extension, which is not in the table and so falls back to
    // plain binary data.
    const QString extension = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript; charset=utf-8"},
        {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("png"), "image/png"},
    };
    return types.value(extension, QByteArrayLiteral("application/octet-stream"));
}

std::optional<QString> EditorSchemeResponder::faviconHost(const QUrl &url)
{
    // Lower-cased before the check, so capitals are accepted. Letters outside ASCII are refused,
    // so an international domain has to arrive in its "xn--" form.
    const QString domain = url.path(QUrl::FullyDecoded).mid(1).toLower();
    if (domain.isEmpty() || domain.size() > kMaxDomainLength) {
        return std::nullopt;
    }
    for (const QChar c : domain) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
        if (!allowed) {
            return std::nullopt;
        }
    }
    return domain;
}

std::optional<QUrl> EditorSchemeResponder::linkPage(const QUrl &url)
{
    // The page's address is the whole path after the first slash. Its own "?" and "#" must arrive
    // escaped, as they would otherwise end the path and be lost here.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).mid(1).toUtf8();
    const QByteArray decodedBytes = QByteArray::fromPercentEncoding(encoded);
    // Invalid bytes are replaced while decoding, so encoding again gives different bytes; the
    // comparison below detects them that way.
    const QString decoded = QString::fromUtf8(decodedBytes);
    // Bytes that are not UTF-8 do not decode.
    if (decoded.toUtf8() != decodedBytes) {
        return std::nullopt;
    }
    if (decoded.isEmpty() || decoded.size() > kMaxPageLength) {
        return std::nullopt;
    }
    // Strict mode rejects a malformed address instead of repairing it, so the address passed on is
    // the one that was asked for.
    const QUrl page(decoded, QUrl::StrictMode);
    if (!page.isValid()) {
        return std::nullopt;
    }
    const QString scheme = page.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || page.host().isEmpty()) {
        return std::nullopt;
    }
    return page;
}

} // namespace vx
