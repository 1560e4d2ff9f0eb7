// The editor host with the real editor page and the stand-in service: the
// collaboration ticket comes from the service, typing in the page reaches
// the notes store, and a killed render process brings the page back.

#include "local_service.h"
#include "support/editor_services_stub.h"
#include "service_client.h"

#include "editor/editor_host.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "platform/app_config.h"
#include "service/note_event.h"
#include "stores/notes_store.h"
#include "support/before_application.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUuid>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

#include <csignal>

namespace vx {
namespace {

// Drives an EditorHost with a live web engine page in a shown window. The fixture creates a note
// through the service, copies it into the store and gives the host callbacks that fetch tickets
// with the client. Scripts sent to the page, tickets issued and ready reports are recorded, and
// the tests wait on these records because the page runs in a process of its own. The URL scheme
// and the web engine must be set up before the QGuiApplication exists, so a static object does it.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// The live page, remembering the messages its host sent.
class WatchedPage final : public QuickEditorPage {
public:
    using QuickEditorPage::QuickEditorPage;
    // Keeps growing until a test clears it, so first() means the first message since the last
    // clear.
    QStringList scripts;
    void runScript(const QString &script) override
    {
        scripts.append(script);
        QuickEditorPage::runScript(script);
    }
};

class EditorHostServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
        service = e2e::LocalService::start();
        ASSERT_TRUE(service);
        client = e2e::clientFor(*service, QString::fromLatin1(e2e::kAnaToken));

        NotesAPI::NewNote fresh;
        // QUuid puts braces around its text by default; this form leaves the plain 36 characters.
        fresh.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        fresh.color = QStringLiteral("yellow");
        fresh.font = QStringLiteral("sans");
        fresh.fontSize = 15;
        // The store gets the note as the service answered it, not the request, so both sides agree
        // on the id used for tickets.
        const Note note = e2e::awaited(client->createNote(fresh));
        noteId = note.id;
        store.apply(NoteEvent{NoteEvent::Upsert{note}});

        services->on.notes = &store;
        services->on.clock = Clock::live();
        // The lambda is a coroutine, so its captured this is read from the closure even after a
        // suspension; services keeps that closure alive. The id is taken by value to survive the
        // wait. A ticket is recorded only once the fetch has succeeded.
        services->on.wsTicket = [this](QString id) -> QCoro::Task<WSTicket> {
            const WSTicket ticket = co_await client->wsTicket(id);
            issued.append(ticket.ticket);
            co_return ticket;
        };
        services->on.me = [] { return Peer{QStringLiteral("Ana"), QStringLiteral("#3366CC")}; };
        services->on.language = [] { return AppLanguage::pt; };
        services->on.theme = [](const Note &) {
            Theme theme;
            theme.bg = QStringLiteral("#FFE680");
            theme.fg = QStringLiteral("#1D1D1F");
            theme.accent = QStringLiteral("#8A6D00");
            return theme;
        };

        // Stops a build tree without the editor page here, rather than after a long wait for a
        // page that cannot load.
        ASSERT_TRUE(QFile::exists(QStringLiteral(VX_BINARY_DIR "/resources/editor/index.html")));
        webData = std::make_unique<EditorWebData>(Paths::under(home.path()), SchemeMedia{},
                                                  QStringLiteral(VX_BINARY_DIR "/resources/editor"));
        webData->useUser(QString::fromLatin1(e2e::kAnaId));
        window.resize(420, 520);
        window.show();
        window.requestActivate();

        auto live = std::make_unique<WatchedPage>(engine, *webData->profile());
        // Ownership moves to the host a few lines below, so this plain pointer is valid only as
        // long as the host keeps the page.
        page = live.get();
        page->item()->setParentItem(window.contentItem());
        // A parent item does not size its children, so the page is given the window's size by
        // hand.
        page->item()->setSize(QSizeF(420, 520));
        host = std::make_unique<EditorHost>(noteId, services, std::move(live));
        host->setFocusOnReady(true);
        host->onReady = [this] { ++readies; };
    }

    void TearDown() override
    {
        // The host owns the page, and the page uses the profile that came from webData, so the
        // host has to go first.
        host.reset();
        webData.reset();
    }

    // Sends a press and a release for each character with key code 0, so only the text says what
    // was typed. The window passes them on to the item that has the focus; sendEvent returns after
    // delivery, which lets the events live on the stack.
    void type(const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QGuiApplication::sendEvent(&window, &press);
            QGuiApplication::sendEvent(&window, &release);
        }
    }

    QTemporaryDir home;
    std::unique_ptr<e2e::LocalService> service;
    std::shared_ptr<APIClient> client;
    QString noteId;
    NotesStore store{NotesStore::Services{}, Clock::live(), std::nullopt};
    std::shared_ptr<test::EditorServicesStub> services = std::make_shared<test::EditorServicesStub>();
    QStringList issued;
    // Members are destroyed in reverse order, so the engine and the window declared here outlive
    // the page inside the host.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<EditorWebData> webData;
    WatchedPage *page = nullptr;
    std::unique_ptr<EditorHost> host;
    int readies = 0;
};

TEST_F(EditorHostServiceTest, ThePageStartsWithTheServicesTicketAndTypingReachesTheStore)
{
    ASSERT_TRUE(e2e::waitUntil([&] { return readies == 1; }, 30000)) << "the page never said ready";
    ASSERT_EQ(issued.size(), 1);
    // The ticket fetched while the page loaded went out with "init", or
    // right after it when the page was quicker.
    ASSERT_FALSE(page->scripts.isEmpty());
    EXPECT_TRUE(page->scripts.first().contains(QStringLiteral("\"type\":\"init\"")));
    EXPECT_TRUE(std::any_of(page->scripts.cbegin(), page->scripts.cend(),
                            [&](const QString &script) { return script.contains(issued.first()); }));

    // The page reports its text shortly after typing stops; the first key
    // may come before its editor has the focus.
    bool typed = false;
    // Each attempt types the whole text again after whatever arrived before. If the first one left
    // "pras da semana", the second makes it "pras da semanaCompras da semana", which the search
    // still accepts. Ten attempts of two seconds bound the wait to about 20 seconds.
    for (int attempt = 0; attempt < 10 && !typed; ++attempt) {
        type(QStringLiteral("Compras da semana"));
        typed = e2e::waitUntil(
            [&] { return store.note(noteId)->preview.contains(QStringLiteral("Compras da semana")); }, 2000);
    }
    EXPECT_TRUE(typed) << store.note(noteId)->preview.toStdString();
}

TEST_F(EditorHostServiceTest, AKilledRenderProcessBringsThePageBackWithANewStart)
{
    ASSERT_TRUE(e2e::waitUntil([&] { return readies == 1; }, 30000));
    const qint64 pid = page->item()->property("renderProcessPid").toLongLong();
    // The check also guards the kill below: a pid of 0 would signal the test's whole process
    // group.
    ASSERT_GT(pid, 0);
    // Cleared before the kill, so that the first script seen afterwards belongs to the new start.
    page->scripts.clear();
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(e2e::waitUntil([&] { return readies == 2; }, 30000));
    EXPECT_TRUE(page->scripts.first().contains(QStringLiteral("\"type\":\"init\"")));
    // The reloaded page asked for a ticket again and received one.
    EXPECT_TRUE(e2e::waitUntil([&] { return issued.size() == 2; }, 10000));
}

} // namespace
} // namespace vx
