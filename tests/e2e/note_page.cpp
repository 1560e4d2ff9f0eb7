/*
 * Runs a real editor page in a window, drives it with scripts and keeps what it reports. Machine
 * supplies the web profile on which open() builds the page; open() then hands the page to an
 * EditorHost and wraps its message handler, so each message lands in m_messages before the host
 * acts on it. Scripts go in through evaluateIn, while last, count, typesSince and waitForPreview
 * read the kept messages. Scripts that use the editor look up .vx-doc in the page, so wait for
 * "ready" before running them.
 */
#include "note_page.h"

#include "service_client.h"
#include "wait.h"

#include "platform/app_config.h"
#include "service/note_event.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>

#include <csignal>
#include <utility>

namespace vx::e2e {

namespace {

// Makes a script string literal, quotes and escapes included. The text is wrapped in an array to
// be written as JSON, then the brackets are cut off: ["a"] becomes "a".
QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

void trustService(const LocalService &service)
{
    AppConfig::setBundleInfo(QJsonObject{
        {QStringLiteral("VellumixAPI"), service.url(QString()).toString()},
        {QStringLiteral("VellumixDevCA"), QStringLiteral(VX_BINARY_DIR "/dev-cert/ca.crt")},
    });
}

Machine::Machine(const char *userId, SchemeMedia media) : m_userId(QString::fromLatin1(userId))
{
    m_webData = std::make_unique<EditorWebData>(Paths::under(m_home.path()), std::move(media),
                                                QStringLiteral(VX_BINARY_DIR "/resources/editor"));
    // The user is chosen here because NotePage::open dereferences the profile at once. m_home is
    // declared before m_webData and so outlives it, which keeps the directory in place until the
    // web data is gone.
    m_webData->useUser(m_userId);
}

NotePage::NotePage(const LocalService &service, QQmlEngine &engine, Machine &machine, const char *token, Peer me,
                   const Note &note, std::optional<QString> replay)
    : client(clientFor(service, QString::fromLatin1(token))), m_replay(std::move(replay)), m_engine(engine),
      m_machine(machine), m_noteId(note.id)
{
    store.apply(NoteEvent{NoteEvent::Upsert{note}});
    m_services->on.notes = &store;
    m_services->on.clock = Clock::live();
    // Runs on each ticket fetch, also after reopen(), and holds the service by reference, so the
    // service must outlive the page. Tickets are added to issued in the order they are handed out.
    m_services->on.wsTicket = [this, &service](QString id) -> QCoro::Task<WSTicket> {
        if (m_replay) {
            // The exchange empties m_replay, so only the first fetch gets the old ticket and the
            // next one asks the service.
            WSTicket replayed{*std::exchange(m_replay, std::nullopt),
                              service.webSocketUrl(QStringLiteral("/notes/") + id).toString()};
            issued.append(replayed.ticket);
            co_return replayed;
        }
        const WSTicket ticket = co_await client->wsTicket(id);
        issued.append(ticket.ticket);
        co_return ticket;
    };
    m_services->on.me = [me] { return me; };
    m_services->on.language = [] { return AppLanguage::pt; };
    m_services->on.theme = [](const Note &) {
        Theme theme;
        theme.bg = QStringLiteral("#FFE680");
        theme.fg = QStringLiteral("#1D1D1F");
        theme.accent = QStringLiteral("#8A6D00");
        return theme;
    };

    m_results = new ScriptResults;
    // The window owns the results object as its Qt parent; m_results only points to it.
    m_results->setParent(&m_window);
    m_window.resize(420, 520);
    m_window.show();
    open();
}

NotePage::~NotePage()
{
    if (m_host) {
        m_host->tearDown();
    }
    m_host.reset();
}

void NotePage::open()
{
    auto live = std::make_unique<QuickEditorPage>(m_engine, *m_machine.webData().profile());
    // The host takes ownership of the page below, so m_page is valid only as long as m_host lives.
    m_page = live.get();
    m_page->item()->setParentItem(m_window.contentItem());
    m_page->item()->setSize(QSizeF(420, 520));
    m_host = std::make_unique<EditorHost>(m_noteId, m_services, std::move(live));
    m_host->onReady = [this] { ++readies; };
    // Keep what the page says, then let the host act on it.
    auto handle = std::move(m_page->onMessage);
    // This must follow the host's construction, because the handler wrapped here is the one in
    // place by then. The body may be JSON text or an object; text that does not parse is kept as
    // an empty object.
    m_page->onMessage = [this, handle = std::move(handle)](const QJsonValue &body) {
        const QJsonObject message =
            body.isString() ? QJsonDocument::fromJson(body.toString().toUtf8()).object() : body.toObject();
        m_messages.append(message);
        if (handle) {
            handle(body);
        }
    };
}

bool NotePage::waitReady(int count, int boundMs)
{
    // Counts from the last open(), as reopen() sets readies back to 0. After a reload by the same
    // host the count goes on, so the second "ready" is awaited with 2.
    return waitUntil([&] { return readies >= count; }, boundMs);
}

void NotePage::reopen()
{
    m_host->tearDown();
    m_host.reset();
    // Cleared once the old host is gone, so that the new page starts from nothing. Positions taken
    // from messageCount() before this no longer apply, while the store, the services and the
    // issued tickets carry over.
    m_messages.clear();
    readies = 0;
    open();
}

void NotePage::killRenderProcess()
{
    const qint64 pid = m_page->item()->property("renderProcessPid").toLongLong();
    // A pid of 0 would send the signal to the test's own process group, and a missing property
    // reads as 0.
    if (pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

QVariant evaluateIn(QQmlEngine &engine, QQuickItem &view, ScriptResults &results, int id, const QString &script,
                    int boundMs)
{
    QJSValue sink = engine.newQObject(&results);
    // Without this the script engine could take ownership of the object and delete it when it
    // collects garbage.
    QQmlEngine::setObjectOwnership(&results, QQmlEngine::CppOwnership);
    // The inner function remembers the id, so a result that comes after its time limit is filed
    // under its own id and is not mistaken for that of a later script.
    QJSValue make = engine.evaluate(QStringLiteral("(function (sink, id) { return function (r) { sink.take(id, r) } })"));
    const QJSValue callback = make.call({sink, id});
    QMetaObject::invokeMethod(&view, "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, callback));
    waitUntil([&] { return results.results.contains(id); }, boundMs);
    // Gives an invalid QVariant when no result came in time.
    return results.results.take(id);
}

QVariant NotePage::evaluate(const QString &script, int boundMs)
{
    return evaluateIn(m_engine, *m_page->item(), *m_results, ++m_nextScript, script, boundMs);
}

void NotePage::typeAtEnd(const QString &text)
{
    evaluate(QStringLiteral("(() => { const e = document.querySelector('.vx-doc').editor;"
                            " e.chain().focus('end').insertContent(%1).run(); return true })()")
                 .arg(quoted(text)));
}

void NotePage::runAtParagraphEnd(const QString &text)
{
    // Positions count the paragraph's opening and closing as one each: for "abc" nodeSize is 5,
    // and 5 - 1 = 4 lies just after the "c", still inside the paragraph.
    const QString script = QStringLiteral("(() => { const e = document.querySelector('.vx-doc').editor;"
                                          " e.commands.insertContentAt(e.state.doc.firstChild.nodeSize - 1, %1) })()")
                               .arg(quoted(text));
    QMetaObject::invokeMethod(m_page->item(), "runJavaScript", Q_ARG(QString, script));
}

QString NotePage::text()
{
    return evaluate(QStringLiteral("document.querySelector('.vx-doc').editor.getText({ blockSeparator: '\\n' })"))
        .toString();
}

std::optional<QJsonObject> NotePage::last(const QString &type, qsizetype from) const
{
    // Searches from the newest message back; a from at or past the end finds nothing.
    for (qsizetype i = m_messages.size() - 1; i >= from; --i) {
        if (m_messages.at(i).value(QStringLiteral("type")).toString() == type) {
            return m_messages.at(i);
        }
    }
    return std::nullopt;
}

int NotePage::count(const QString &type) const
{
    return int(std::count_if(m_messages.cbegin(), m_messages.cend(), [&](const QJsonObject &message) {
        return message.value(QStringLiteral("type")).toString() == type;
    }));
}

QStringList NotePage::typesSince(qsizetype from) const
{
    QStringList types;
    for (qsizetype i = from; i < m_messages.size(); ++i) {
        types.append(m_messages.at(i).value(QStringLiteral("type")).toString());
    }
    return types;
}

bool NotePage::waitForPreview(const std::function<bool(const QString &)> &done, int boundMs, qsizetype from)
{
    // Only the newest preview is tested at each look, so done should describe the text that
    // finally stands, not one passed through on the way.
    return waitUntil([&] {
        const auto message = last(QStringLiteral("preview"), from);
        return message && done(message->value(QStringLiteral("text")).toString());
    }, boundMs);
}

QString NotePage::preview() const
{
    const auto message = last(QStringLiteral("preview"));
    return message ? message->value(QStringLiteral("text")).toString() : QString();
}

QString NotePage::status() const
{
    const auto message = last(QStringLiteral("status"));
    // Empty until the page has reported a status since it was last opened.
    return message ? message->value(QStringLiteral("status")).toString() : QString();
}

} // namespace vx::e2e
