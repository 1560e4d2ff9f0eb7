#pragma once

#include "service/ws_ticket.h"
#include "stores/image_store.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vx {

class APIClient;
class NotesStore;

// The private scheme of the editor and board pages. Registered with the
// engine before the application object exists (registerEditorScheme).
inline constexpr auto kEditorScheme = "vellumix-editor";

// Registers "vellumix-editor" as a secure, local scheme with a host part,
// allowed to reach local content and to be read across origins, unless it
// is registered already. Call before the QApplication is created.
void registerEditorScheme();

// Has the engine run one render process per site, so that every sticky's
// page shares one process instead of taking one each (about 8 MB instead of
// 20 MB of memory per open sticky). A page's crash then reloads every page,
// which each host does on its own. Call before the engine starts (before
// QtWebEngineQuick::initialize); keeps flags set in the environment.
void shareEditorRenderProcess();

// Has the render process keep the pages' script text as it is. By default it
// packs away (compresses, later writes to disk) the text of a script unused
// for a few seconds, and unpacks all of it whenever a page compiles one more
// function: for the editor's bundle, 20 to 60 ms of an idle sticky's presence
// tick, every tick. Call before the engine starts; keeps flags set in the
// environment.
void keepPageScriptsUnpacked();

// The web engine's command line `flags` with `feature` among its disabled
// features, joining a list already there; unchanged if it is there.
QByteArray withDisabledFeature(const QByteArray &flags, const QByteArray &feature);

// Has the render process's script engine collect garbage only as the pages
// allocate. By default, once the pages go quiet after a load, it runs a series
// of full collections meant to shrink their heaps: for five stickies the
// larger part of their idle CPU in the minutes after a launch, for no memory
// that shows (the stickies' total a minute later is the same within 1%). Call
// before the engine starts; keeps script-engine flags set in the environment.
void collectPageGarbageOnDemand();

// Everything the editor pages need of the web engine before it starts, in
// one step: the private scheme, the one shared render process, scripts kept
// unpacked and garbage collected as the pages go. Before the application
// object.
void prepareEditorPages();

// The web engine's command line `flags` with `--js-flags=FLAG`, unless they
// already give the script engine its flags (the engine takes one list only).
QByteArray withScriptEngineFlag(const QByteArray &flags, const QByteArray &flag);

// One answer of the private scheme as a small HTTP server would send it:
// status, header rows in order, body.
struct SchemeAnswer {
    using Header = std::pair<QByteArray, QByteArray>;

    int status = 200;
    QList<Header> headers;
    QByteArray body;
    // A partial answer's whole resource; empty otherwise. The engine adapter
    // sends it where it cannot send a partial answer.
    QByteArray whole;
    // The request had no address to answer to.
    bool badUrl = false;

    std::optional<QByteArray> header(const QByteArray &name) const;
    bool operator==(const SchemeAnswer &) const = default;
};

// What the board page reads from the application through the scheme, since
// its own requests to the service never leave the page. Unset functions
// answer 404.
struct SchemeDirectory {
    // A fresh collaboration ticket for a board; none when the service gave
    // none.
    std::function<QCoro::Task<std::optional<WSTicket>>(QString boardId)> ticket;
    // {id, title, color, kind, folderId} of each known note among `ids`.
    std::function<QJsonArray(QStringList ids)> notes;
    // {id, name} of every folder.
    std::function<QJsonArray()> folders;
    // The service's base address: the one host the board page may open a
    // websocket to.
    std::optional<QUrl> service;

    // Notes and folders from the store, tickets from the service; nothing
    // once they are gone.
    static SchemeDirectory of(const std::shared_ptr<NotesStore> &store, const std::shared_ptr<APIClient> &api);
    // The store's notes among `ids`, as the "notes" host lists them.
    static QJsonArray notesOf(const NotesStore &store, const QStringList &ids);
    static QJsonArray foldersOf(const NotesStore &store);
};

// Where the scheme's images, site icons and link previews come from, and
// what the board page reads.
struct SchemeMedia {
    std::function<QCoro::Task<MediaFile>(QString key)> image;
    std::function<QCoro::Task<MediaFile>(QString domain)> favicon;
    std::function<QCoro::Task<MediaFile>(QString page, bool image)> linkPreview;
    SchemeDirectory directory;

    static SchemeMedia of(ImageStore &store);
};

// The responder behind the private scheme. Hosts:
// - "app": files of the bundle's "editor" directory (never outside it),
//   read once per process;
// - "img": stored files by image key, with single byte ranges and a memo of
//   the last file served to a ranged request;
// - "favicon": site icons by domain;
// - "linkpreview", "linkimage": the service's preview of a page, and its
//   image;
// - "ticket/<boardId>": a fresh collaboration ticket {ticket, wsUrl};
// - "notes?ids=<id>,<id>…": {"notes": [{id, title, color, kind, folderId}]};
// - "folders": {"folders": [{id, name}]}.
// Main thread only.
class EditorSchemeResponder {
public:
    // "vellumix-editor://app/index.html".
    static QUrl indexURL();
    // The bundle's "editor" directory, when the bundle has a resource
    // directory.
    static std::optional<QString> bundleRoot();

    EditorSchemeResponder(SchemeMedia media, std::optional<QString> root = bundleRoot());

    // The most ids one "notes" request reads.
    static constexpr qsizetype kMaxNoteIds = 2000;

    // The answer to one request; none when `stopped` tells, after a load,
    // that the request was stopped meanwhile. `range` is the request's
    // "Range" header field, if any.
    QCoro::Task<std::optional<SchemeAnswer>> answer(QUrl url, std::optional<QByteArray> range,
                                                    std::function<bool()> stopped);

    // An inclusive byte range of `total` bytes for one "Range" header; none
    // for anything but one satisfiable range (the answer is then the whole
    // file).
    static std::optional<std::pair<qint64, qint64>> byteRange(const std::optional<QByteArray> &header, qint64 total);
    // By the file extension, compared in lower case.
    static QByteArray contentType(const QString &path);
    // The lower-cased domain of a site icon request.
    static std::optional<QString> faviconHost(const QUrl &url);
    // The page address of a link preview request.
    static std::optional<QUrl> linkPage(const QUrl &url);

    static SchemeAnswer failure(int status);
    // The board page with its content security policy's websockets narrowed
    // to the service's host (and port); none at all without a service.
    static QByteArray boardPage(QByteArray html, const std::optional<QUrl> &service);

    // The file of the last ranged image request, for tests.
    const std::optional<QString> &memoKey() const { return m_memoKey; }

private:
    SchemeAnswer serveBundle(const QUrl &url) const;
    QCoro::Task<std::optional<SchemeAnswer>> serveTicket(QUrl url, std::function<bool()> stopped);
    SchemeAnswer serveNotes(const QUrl &url) const;
    QCoro::Task<std::optional<SchemeAnswer>> serveImage(QUrl url, std::optional<QByteArray> range,
                                                        std::function<bool()> stopped);
    QCoro::Task<std::optional<SchemeAnswer>> serveFile(QCoro::Task<MediaFile> load, std::function<bool()> stopped);
    // A file, or else the answer already decided (none when the request was
    // stopped while loading).
    struct Loaded {
        std::optional<MediaFile> file;
        std::optional<SchemeAnswer> otherwise;
    };
    static QCoro::Task<Loaded> loadFile(QCoro::Task<MediaFile> load, std::function<bool()> stopped);
    static SchemeAnswer imageAnswer(const MediaFile &file, const std::optional<QByteArray> &range);
    std::optional<QByteArray> bundleFile(const QString &relative) const;

    SchemeMedia m_media;
    std::optional<QString> m_root;
    std::optional<QString> m_memoKey;
    MediaFile m_memo;
};

} // namespace vx
