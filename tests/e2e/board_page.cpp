/*
 * Runs one real board page in a window and joins it to its native bridge. Opening creates the
 * page, a ticket keeper and the bridge, connects messages both ways, gets a ticket and then loads
 * the page. Text from the bridge enters as a script call; what the page posts is recorded, then
 * handed to the bridge. Reopening replaces these parts and empties the record, while the window,
 * client, services and panels stay.
 */
#include "board_page.h"

#include "service_client.h"
#include "wait.h"

#include "editor/editor_scheme.h"

#include <QJsonDocument>

namespace vx::e2e {

BoardPageHost::BoardPageHost(const LocalService &service, QQmlEngine &engine, Machine &machine, const char *token,
                             BoardUser me, const QString &boardId)
    : client(clientFor(service, QString::fromLatin1(token))), m_service(service), m_engine(engine), m_machine(machine),
      m_boardId(boardId)
{
    services->signedIn = BoardSession{QString::fromLatin1(token), std::move(me), AppLanguage::pt};
    m_results = new ScriptResults;
    // The window owns the results object, so it outlives the pages that reopen() replaces.
    m_results->setParent(&m_window);
    m_window.resize(900, 640);
    m_window.show();
    open();
}

BoardPageHost::~BoardPageHost()
{
    close();
}

void BoardPageHost::open()
{
    m_page = std::make_unique<QuickEditorPage>(m_engine, *m_machine.webData().profile());
    m_page->item()->setParentItem(m_window.contentItem());
    m_page->item()->setSize(QSizeF(900, 640));
    m_ticket = std::make_shared<EditorTicket>(
        Clock::live(), [client = client, id = m_boardId] { return client->wsTicket(id); },
        [](const APIError &error) { return error.kind() == APIError::Kind::Unauthorized; }, [](const QString &) {});
    QuickEditorPage *page = m_page.get();
    bridge = BoardBridge::create(BoardBridge::Parts{
        m_boardId, services, m_service.url(QString()), 1, m_ticket, panels,
        [page](const QString &json) {
            page->runScript(QStringLiteral("window.vellumix && window.vellumix.receive(") + json + QLatin1Char(')'));
        },
        Clock::live()});
    // A fresh ticket before the page asks, so that "init" carries it.
    m_ticket->request();
    // The outcome isn't checked: with the service stopped no ticket comes, and the page loads once
    // the 10 seconds are over.
    waitUntil([&] { return m_ticket->holdsTicket(); }, 10000);
    m_page->onMessage = [this](const QJsonValue &body) {
        // A body may be JSON text or an object; both are stored as objects, before the bridge acts
        // on them.
        m_messages.append(body.isString() ? QJsonDocument::fromJson(body.toString().toUtf8()).object() : body.toObject());
        bridge->receive(body);
    };
    // The board tab allows its own page only.
    m_page->onNavigation = [](const QUrl &url, NavigationType) { return url.scheme() == QLatin1String(kEditorScheme); };
    m_page->load(QUrl(QStringLiteral("vellumix-editor://app/board.html")));
}

void BoardPageHost::close()
{
    if (m_page) {
        // Cleared first, so nothing posted while the page stops reaches the record or the bridge.
        m_page->onMessage = nullptr;
        m_page->stopLoading();
    }
    m_page.reset();
    bridge.reset();
    if (m_ticket) {
        m_ticket->cancel();
    }
}

void BoardPageHost::reopen()
{
    close();
    m_messages.clear();
    open();
}

bool BoardPageHost::waitOnline(int boundMs)
{
    // Each wait has its own bound, so the two together may take twice boundMs.
    return waitUntil([&] { return bridge->isReady(); }, boundMs)
           && waitUntil([&] { return status() == QStringLiteral("online"); }, boundMs);
}

QVariant BoardPageHost::evaluate(const QString &script, int boundMs)
{
    // The number keeps rising across reopen(), so no two scripts of one host share it.
    return evaluateIn(m_engine, *m_page->item(), *m_results, ++m_nextScript, script, boundMs);
}

QString BoardPageHost::nodes()
{
    return evaluate(QStringLiteral("window.boardPage ? JSON.stringify(boardPage.model.list()) : ''")).toString();
}

QString BoardPageHost::status()
{
    return evaluate(QStringLiteral("window.boardPage && boardPage.sync ? boardPage.sync.status : 'none'")).toString();
}

std::optional<QJsonObject> BoardPageHost::last(const QString &type) const
{
    // Searches from the newest message back; after reopen() earlier ones are gone.
    for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages.at(i).value(QStringLiteral("type")).toString() == type) {
            return m_messages.at(i);
        }
    }
    return std::nullopt;
}

} // namespace vx::e2e
