// Notes, boards, folders, invitations and the account.
#include "service/api_client.h"

namespace vx {

namespace {

// Maps operations to HTTP calls, mostly by awaiting send, which decodes one record, or sendEmpty,
// which yields nothing. Folders and invitations are fetched as a bare object with sendObject and
// then decoded by listOf, while notes() parses the response bytes itself. Here singleKey builds
// the one-field bodies that several methods send. Outside ids enter a path through APIPath::id, so
// their characters cannot add segments.
QJsonObject singleKey(const char *key, const QString &value)
{
    QJsonObject object;
    object.insert(QLatin1String(key), value);
    return object;
}

// A list answer wraps its array under one required key; one element that does
// not read fails the whole answer.
template <typename Record>
QList<Record> listOf(const QJsonObject &answer, const char *key)
{
    // The lambda captures key as a bare pointer, so the text must live until this call returns;
    // the callers pass string literals, which do.
    return APIClient::decodeWith<QList<Record>>(
        answer, [key](const QJsonObject &object) { return json::requiredList<Record>(object, key); });
}

} // namespace

QCoro::Task<QList<Note>> APIClient::notes()
{
    // The whole account comes in one answer: its notes are read straight
    // from the bytes, without building a tree of them first.
    const HttpResponse response = co_await perform(request("GET", APIPath("notes")));
    // A DecodeError is translated here so that callers meet APIError for an unreadable list too.
    // The request is awaited before the try, so its own errors pass through unchanged.
    try {
        co_return NotesAPI::decodeList(response.body);
    } catch (const json::DecodeError &) {
        throw APIError::invalidResponse();
    }
}

QCoro::Task<Note> APIClient::createNote(NewNote note)
{
    co_return co_await send<Note>("POST", "notes", note.toJson());
}

QCoro::Task<Note> APIClient::patch(QString id, Patch patch)
{
    co_return co_await send<Note>("PATCH", APIPath("notes").id(id), patch.toJson());
}

QCoro::Task<Layout> APIClient::putLayout(QString id, Layout layout)
{
    co_return co_await send<Layout>("PUT", APIPath("notes").id(id).fixed("layout"), layout.toJson());
}

QCoro::Task<> APIClient::deleteNote(QString id)
{
    co_await sendEmpty("DELETE", APIPath("notes").id(id));
}

QCoro::Task<> APIClient::setTitle(QString id, QString title)
{
    co_await sendEmpty("PUT", APIPath("notes").id(id).fixed("title"), singleKey("title", title));
}

QCoro::Task<Note> APIClient::markViewed(QString id)
{
    co_return co_await send<Note>("POST", APIPath("notes").id(id).fixed("viewed"));
}

QCoro::Task<> APIClient::createCanvas(QString id, QString boardId)
{
    // The two ids play different parts: id names the note in the path, while boardId travels in
    // the body under the key "id".
    co_await sendEmpty("POST", APIPath("notes").id(id).fixed("canvas"), singleKey("id", boardId));
}

QCoro::Task<Note> APIClient::invite(QString id, QString email)
{
    co_return co_await send<Note>("POST", APIPath("notes").id(id).fixed("members"), singleKey("email", email));
}

QCoro::Task<Note> APIClient::removeMember(QString id, QString userId)
{
    // Each id is encoded on its own, which gives notes/{id}/members/{userId}.
    co_return co_await send<Note>("DELETE", APIPath("notes").id(id).fixed("members").id(userId));
}

QCoro::Task<WSTicket> APIClient::wsTicket(QString id)
{
    co_return co_await send<WSTicket>("POST", APIPath("notes").id(id).fixed("ws-ticket"));
}

QCoro::Task<QList<Folder>> APIClient::folders()
{
    // The two equal words mean different things: the first is the endpoint, the second the key
    // that holds the array in the answer.
    co_return listOf<Folder>(co_await sendObject("GET", "folders"), "folders");
}

QCoro::Task<Folder> APIClient::renameFolder(QString id, QString name)
{
    co_return co_await send<Folder>("PATCH", APIPath("folders").id(id), singleKey("name", name));
}

QCoro::Task<> APIClient::deleteFolder(QString id)
{
    co_await sendEmpty("DELETE", APIPath("folders").id(id));
}

QCoro::Task<Folder> APIClient::ensureProjectSticky(QString id)
{
    co_return co_await send<Folder>("POST", APIPath("folders").id(id).fixed("project-sticky"));
}

QCoro::Task<Folder> APIClient::inviteToFolder(QString id, QString email)
{
    co_return co_await send<Folder>("POST", APIPath("folders").id(id).fixed("members"), singleKey("email", email));
}

QCoro::Task<Folder> APIClient::removeFolderMember(QString id, QString userId)
{
    co_return co_await send<Folder>("DELETE", APIPath("folders").id(id).fixed("members").id(userId));
}

QCoro::Task<QList<PendingInvite>> APIClient::invites()
{
    co_return listOf<PendingInvite>(co_await sendObject("GET", "invites"), "invites");
}

QCoro::Task<> APIClient::answerInvite(InviteKind kind, QString id, bool accept)
{
    APIPath path("invites");
    // Both calls append in place and return the same path, so their order is the order of the
    // segments: declining folder invitation 7 gives invites/folder/7/decline.
    path.fixed(kind == InviteKind::folder ? "folder" : "note").id(id).fixed(accept ? "accept" : "decline");
    co_await sendEmpty("POST", std::move(path));
}

QCoro::Task<User> APIClient::me()
{
    co_return co_await send<User>("GET", "me");
}

QCoro::Task<Connections> APIClient::connections()
{
    co_return co_await send<Connections>("GET", "me/connections");
}

QCoro::Task<QList<AgentApproval>> APIClient::approvals()
{
    // This list has a response type of its own, so send does the decoding that listOf does for
    // folders and invitations.
    co_return (co_await send<ApprovalsResponse>("GET", "agent/approvals")).approvals;
}

QCoro::Task<> APIClient::decideApproval(QString id, bool approve)
{
    // The id is one segment whatever it holds, "/" included.
    APIPath path("agent/approvals");
    // An id of "a/b" gives agent/approvals/a%2Fb, still one segment after the fixed part.
    path.id(id);
    // The decision is sent as a word, not a boolean: true gives "approve" and false gives "deny".
    const QJsonObject body{{QStringLiteral("decision"), approve ? QStringLiteral("approve") : QStringLiteral("deny")}};
    co_await sendEmpty("POST", std::move(path), body);
}

QCoro::Task<QString> APIClient::webHandoff()
{
    const QJsonObject answer = co_await sendObject("POST", "auth/handoff");
    // The code is a required key, so an answer without it fails the call instead of yielding an
    // empty string.
    co_return decodeWith<QString>(answer,
                                  [](const QJsonObject &object) { return json::required<QString>(object, "code"); });
}

QCoro::Task<> APIClient::logout()
{
    // Only the service is told; this method itself clears no local state, so that is left to the
    // caller.
    co_await sendEmpty("POST", "auth/logout");
}

} // namespace vx
