#pragma once

#include "platform/http_transport.h"
#include "platform/json.h"
#include "service/activity_search_api.h"
#include "service/agent_key_api.h"
#include "service/ai_prefs_api.h"
#include "service/api_error.h"
#include "service/api_path.h"
#include "service/approvals_api.h"
#include "service/connections.h"
#include "service/copilot_server.h"
#include "service/dictation_api.h"
#include "service/download.h"
#include "service/filing_api.h"
#include "service/folders_api.h"
#include "service/images_api.h"
#include "service/invites_api.h"
#include "service/migration_api.h"
#include "service/notes_api.h"
#include "service/people.h"
#include "service/project_aggregates_api.h"
#include "service/projects_api.h"
#include "service/scribe_api.h"
#include "service/tasks_api.h"
#include "service/voice_token.h"
#include "service/ws_ticket.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

using QueryItems = QList<QPair<QString, QString>>;

// The one REST client of the application. Builds every request relative to
// the service's base address, stamps the session's token and the client
// headers, maps every failure to APIError and decodes JSON answers. Consumers
// hold one of its endpoint facets; the endpoints no facet carries are its own
// members below.
class APIClient : public NotesAPI,
                  public FoldersAPI,
                  public ProjectsAPI,
                  public ProjectAggregatesAPI,
                  public TasksAPI,
                  public InvitesAPI,
                  public ApprovalsAPI,
                  public ScribeAPI,
                  public FilingAPI,
                  public DictationAPI,
                  public MigrationAPI,
                  public CopilotServer,
                  public AgentKeyAPI,
                  public AIPrefsAPI,
                  public ImagesAPI,
                  public ActivitySearchAPI {
public:
    struct Config {
        QUrl base;
        QString build;
        // The preferred languages, read afresh for every request.
        std::function<QStringList()> preferredLanguages;

        // The application's own: AppConfig and the desktop's languages.
        static Config live();
    };

    static constexpr std::chrono::milliseconds kRequestTimeout{60000};
    // A copilot turn streams its answer for as long as the service works.
    static constexpr std::chrono::milliseconds kCopilotTurnTimeout{120000};
    // Uploads of bytes, and the least for a file streamed from disk.
    static constexpr std::chrono::milliseconds kUploadTimeout{120000};
    // A streamed file gets one second per this many bytes, when that is
    // longer than kUploadTimeout.
    static constexpr qint64 kUploadBytesPerSecond = 100000;

    // The time-out of streaming a file of `size` bytes.
    static std::chrono::milliseconds fileUploadTimeout(qint64 size);
    // Whether an upload's type can go into its Content-Type header:
    // "type/subtype" with optional "; name=value" parameters, all of token
    // characters.
    static bool isMediaType(const QString &mime);

    APIClient(std::shared_ptr<HttpTransport> transport, std::function<std::optional<QString>()> token,
              Config config = Config::live());
    ~APIClient() override = default;

    // Called on every 401 answer, before the error is raised.
    std::function<void()> onUnauthorized;

    // The fully stamped request for a method and path, without a body.
    HttpRequest request(const QByteArray &method, const APIPath &path, const QueryItems &query = {}) const;

    // Sends `request` (streaming `uploadFile` as the body when given) and
    // returns the 2xx answer; every other outcome throws APIError.
    QCoro::Task<HttpResponse> perform(HttpRequest request, QString uploadFile = {}, CancelToken cancel = {});

    // JSON answers.
    QCoro::Task<QJsonObject> sendObject(QByteArray method, APIPath path);
    QCoro::Task<QJsonObject> sendObject(QByteArray method, APIPath path, QJsonObject body);
    QCoro::Task<QJsonObject> sendObject(QByteArray method, APIPath path, QueryItems query, CancelToken cancel = {});
    // Answers whose body is ignored.
    QCoro::Task<> sendEmpty(QByteArray method, APIPath path);
    QCoro::Task<> sendEmpty(QByteArray method, APIPath path, QJsonObject body);

    // Decoded answers: Record::fromJson on the answer's object.
    template <typename Record>
    QCoro::Task<Record> send(QByteArray method, APIPath path)
    {
        co_return decode<Record>(co_await sendObject(std::move(method), std::move(path)));
    }
    template <typename Record>
    QCoro::Task<Record> send(QByteArray method, APIPath path, QJsonObject body)
    {
        co_return decode<Record>(co_await sendObject(std::move(method), std::move(path), std::move(body)));
    }
    template <typename Record>
    QCoro::Task<Record> send(QByteArray method, APIPath path, QueryItems query, CancelToken cancel = {})
    {
        co_return decode<Record>(
            co_await sendObject(std::move(method), std::move(path), std::move(query), std::move(cancel)));
    }

    // Runs `read` over a decoded object; a decoding failure is invalidResponse.
    template <typename Result, typename Read>
    static Result decodeWith(const QJsonObject &object, Read read)
    {
        try {
            return read(object);
        } catch (const json::DecodeError &) {
            throw APIError::invalidResponse();
        }
    }
    template <typename Record>
    static Record decode(const QJsonObject &object)
    {
        return decodeWith<Record>(object, [](const QJsonObject &o) { return Record::fromJson(o); });
    }
    // The object of a 2xx body; anything else is invalidResponse.
    static QJsonObject objectOf(const HttpResponse &response);
    // The text of a JSON request body. A body holding NaN or infinity cannot
    // be written faithfully and is refused (server 400 "invalid_body")
    // without sending anything.
    static QByteArray jsonBody(const QJsonObject &body);

    // A file as the service sends it, for any 2xx answer whatever its body.
    QCoro::Task<Download> download(APIPath path, QueryItems query = {});

    // Drops every pooled connection, cookie and credential of the transport.
    QCoro::Task<> resetConnections();

    // Notes and boards.
    QCoro::Task<QList<Note>> notes() override;
    QCoro::Task<Note> createNote(NewNote note) override;
    QCoro::Task<Note> patch(QString id, Patch patch) override;
    QCoro::Task<Layout> putLayout(QString id, Layout layout) override;
    QCoro::Task<> deleteNote(QString id) override;
    QCoro::Task<> setTitle(QString id, QString title) override;
    QCoro::Task<Note> markViewed(QString id) override;
    // Creates the board of a canvas block inside the note.
    QCoro::Task<> createCanvas(QString id, QString boardId);
    QCoro::Task<Note> invite(QString id, QString email);
    // Removes a member, or withdraws an invitation by its e-mail address.
    QCoro::Task<Note> removeMember(QString id, QString userId);
    // The ticket of the note's collaboration socket.
    QCoro::Task<WSTicket> wsTicket(QString id);

    // Folders.
    QCoro::Task<QList<Folder>> folders() override;
    QCoro::Task<Folder> renameFolder(QString id, QString name) override;
    QCoro::Task<> deleteFolder(QString id) override;
    QCoro::Task<Folder> ensureProjectSticky(QString id) override;
    QCoro::Task<Folder> inviteToFolder(QString id, QString email) override;
    QCoro::Task<Folder> removeFolderMember(QString id, QString userId) override;

    // Invitations, the account and its tickets.
    QCoro::Task<QList<PendingInvite>> invites() override;
    QCoro::Task<> answerInvite(InviteKind kind, QString id, bool accept) override;
    QCoro::Task<User> me();
    QCoro::Task<Connections> connections();
    QCoro::Task<QList<AgentApproval>> approvals() override;
    QCoro::Task<> decideApproval(QString id, bool approve) override;
    // A one-time code that signs the browser in to the service's pages.
    QCoro::Task<QString> webHandoff();
    // Tells the service the session ends; the answer is ignored.
    QCoro::Task<> logout();

    // Tasks.
    QCoro::Task<QList<TaskRow>> tasks() override;
    QCoro::Task<QList<TaskRow>> tasks(QStringList noteIds) override;
    QCoro::Task<TaskRow> patchTask(QString noteId, QString blockId, TaskPatch patch) override;

    // Projects.
    QCoro::Task<Project> createProject(QString name) override;
    QCoro::Task<ProjectMove> putNoteProject(QString noteId, std::optional<QString> projectId) override;
    QCoro::Task<ProjectStickies> projectStickies(QString projectId) override;
    QCoro::Task<> dismissSuggestion(QString noteId) override;
    QCoro::Task<> refreshProject(QString projectId) override;
    QCoro::Task<QString> refreshProjectRun(QString projectId) override;
    QCoro::Task<ProjectAggregates> projectTree(QString projectId) override;
    QCoro::Task<> deleteAggregate(QString projectId, QString noteId) override;

    // Speech, dictation, scribe and filing.
    // The temporary speech-to-text key; a credential, neither kept nor logged.
    QCoro::Task<VoiceToken> voiceToken();
    QCoro::Task<DictationCreated> startDictation(QString noteId, QString sectionBlockId, QString audioKey,
                                                 qint64 durationMs) override;
    QCoro::Task<> retryDictation(QString id) override;
    QCoro::Task<> cancelDictation(QString id) override;
    QCoro::Task<QString> scribe(ScribeRequest request) override;
    QCoro::Task<ScribeRun> scribeRun(QString id) override;
    QCoro::Task<ScribeUndo> undoScribe(QString id) override;
    QCoro::Task<FiledMove> fileNote(QString noteId, QString projectId) override;

    // Meeting copilot, migration and the assistant's executor.
    QCoro::Task<CopilotSession> startCopilot(std::optional<QString> projectId) override;
    QCoro::Task<std::optional<QString>> endCopilot(QString sessionId, QJsonArray segments,
                                                   QList<CopilotCard> cards) override;
    QCoro::Task<> discardCopilotScreenshot(QString sessionId, QString key) override;
    // The request of one copilot turn, which the turn's own transport sends:
    // a JSON body, an event stream answer and a longer time-out. Throws
    // APIError::invalidResponse for a session id of another shape than the
    // service's.
    HttpRequest copilotTurnRequest(const QString &sessionId, const CopilotTurn &turn) const;
    QCoro::Task<MigrationStatus> migrationStatus() override;
    QCoro::Task<MigrationStatus> startMigration() override;
    QCoro::Task<> applyMigration(MigrationApply apply) override;
    QCoro::Task<QString> newAgentKey() override;
    QCoro::Task<AIPrefs> getAIPrefs() override;
    QCoro::Task<AIPrefs> putAIPrefs(AIPrefs prefs) override;

    // Activity and full-text search.
    QCoro::Task<ActivityPage> activity(ActivityTarget target, std::optional<QString> before, int limit,
                                       CancelToken cancel = {}) override;
    QCoro::Task<QList<SearchResult>> search(QString query, SearchScope scope, int limit,
                                            CancelToken cancel = {}) override;

    // Files.
    QCoro::Task<QString> putImage(QByteArray bytes, QString mime, bool shareWithBoard) override;
    QCoro::Task<QString> putImage(QString file, QString mime) override;
    QCoro::Task<Download> image(QString key) override;
    QCoro::Task<Download> favicon(QString domain) override;
    QCoro::Task<Download> linkPreview(QString page, bool image) override;
    QCoro::Task<Download> boardAsset(QString boardId, QString src) override;

private:
    // The stamped request, refused before anything is sent when the path is
    // not valid.
    HttpRequest checkedRequest(const QByteArray &method, const APIPath &path, const QueryItems &query = {}) const;
    // Sends an upload and answers the stored file's key.
    QCoro::Task<QString> upload(HttpRequest request, QString file);

    QCoro::Task<QJsonObject> sendWithBody(QByteArray method, APIPath path, std::optional<QJsonObject> body,
                                          QueryItems query, CancelToken cancel = {});

    std::shared_ptr<HttpTransport> m_transport;
    std::function<std::optional<QString>()> m_token;
    Config m_config;
};

} // namespace vx
