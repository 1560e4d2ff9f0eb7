// The formatting pill in a real sticky window on a real X server (Xvfb),
// over the real editor page: it appears above a selected word, formats it,
// lets the page keep the keyboard and the clicks beside it, vanishes while
// the user types, and sends one highlight when its own colour's picker closes.

#include "editor/editor_host.h"
#include "ui/item_tree.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "formatting/anchored_popup.h"
#include "notewindow/hosted_note_page.h"
#include "notewindow/late_note_page.h"
#include "notewindow/note_window_controller.h"
#include "notewindow/quick_pill_host.h"
#include "notewindow/quick_sticky_window.h"
#include "page_harness.h"
#include "platform/app_config.h"
#include "service/note_event.h"
#include "stores/notes_store.h"
#include "support/before_application.h"
#include "support/editor_services_stub.h"
#include "support/manual_clock.h"
#include "support/note_window_stub.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

// Each test runs the whole path. SetUp wires a note, an editor host, a web view and a sticky
// window together and waits until the page is ready and the window active. A script then selects
// text in the page, the page's selection drives the pill model, and QTest sends real mouse and key
// events to the window. Results are read back from the page through evaluate(), either as document
// content or as the messages the recorder kept. Page and window answer asynchronously, so effects
// are polled with waitUntil before they are checked.
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx {
namespace {

// Objects in one source file are constructed in order of definition, so the display comes before
// the engine setup below it.
const test::ProgramDisplay display(1280, 900);
// Qt WebEngine requires custom URL schemes to be registered, and initialize() to be called, before
// the application object exists, so neither can wait for SetUp.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// The page's report of what it was sent, kept beside the bridge.
const char *const kRecordReceived = R"((() => {
  const bridge = window.vellumix;
  const receive = bridge.receive.bind(bridge);
  window.__received = [];
  bridge.receive = (message) => {
    window.__received.push(typeof message === 'string' ? message : JSON.stringify(message));
    return receive(message);
  };
  return true;
})())";

class SelectionPillUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, but TearDown still runs; resetting
        // pointers that were never filled is harmless.
        ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
        // The API address, like the socket address in the ticket below, points at the local
        // machine, so the test depends on no outside server.
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://127.0.0.1:1"}});
        note.id = QStringLiteral("n1");
        note.color = QStringLiteral("yellow");
        note.font = QStringLiteral("sans");
        note.fontSize = 15;
        note.role = QStringLiteral("owner");
        note.updatedAt = 1;
        note.layout = Layout{note.id, 200, 200, 460, 340, false, false, true, 1};
        // The store holds the note before the host is built, because the host is given only the
        // note's id and the services.
        store.apply(NoteEvent{NoteEvent::Upsert{note}});
        // The hook answers with a copy of the fixture's note whatever id is asked for; there is
        // just the one.
        hooks.on.note = [this](const QString &) { return std::optional(note); };

        services->on.notes = &store;
        services->on.clock = Clock::live();
        services->on.wsTicket = [](QString) -> QCoro::Task<WSTicket> {
            co_return WSTicket{QStringLiteral("t"), QStringLiteral("wss://127.0.0.1:1/n")};
        };
        services->on.me = [] { return Peer{QStringLiteral("Ana"), QStringLiteral("#123456")}; };
        services->on.theme = [](const Note &) { return Theme{}; };

        // Profile data goes under the temporary directory, so one test's browser state does not
        // carry over to the next.
        webData = std::make_unique<EditorWebData>(Paths::under(dir.filePath(QStringLiteral("home"))), SchemeMedia{},
                                                  harness::PageHarness::builtPageDir());
        webData->useUser(QStringLiteral("u1"));
        auto editorPage = std::make_unique<QuickEditorPage>(engine, *webData->profile());
        // The raw pointer is taken before the page moves into the host. The fixture does not own
        // the view, so it must not be used once the host is gone.
        view = editorPage->item();
        host = std::make_unique<EditorHost>(note.id, services, std::move(editorPage));
        host->onReady = [this] { ready = true; };

        // The controller needs a page when it is built, while the real page needs the controller's
        // state. LateNotePage breaks the circle: it is passed in first and stands on the hosted
        // page once the controller exists.
        auto page = std::make_shared<LateNotePage>();
        window = std::make_shared<QuickStickyWindow>(engine, clock);
        controller = std::make_unique<NoteWindowController>(note, Rect{200, 200, 460, 340}, window, page, hooks,
                                                            hooks, clock);
        page->standOn(std::make_unique<HostedNotePage>(*host, *controller->state()));
        window->attach(controller.get());
        QQuickItem *slot = window->pageSlot();
        view->setParentItem(slot);
        // A QQuickItem does not follow its parent's size by itself. The two connections track
        // later changes, and the direct call covers the size the slot already has, for which no
        // signal would come.
        const auto fit = [this, slot] { view->setSize(slot->size()); };
        QObject::connect(slot, &QQuickItem::widthChanged, view, fit);
        QObject::connect(slot, &QQuickItem::heightChanged, view, fit);
        fit();
        attachLivePill(*controller, *window, view, *host);
        controller->apply(note, false);
        controller->show(false, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window(), vx::test::slower(5000)));
        window->window()->requestActivate();
        // Both conditions matter: scripts need a loaded editor, and the keyboard checks need the
        // active window. The long limit leaves room for the web engine to start.
        ASSERT_TRUE(test::waitUntil([&] { return ready && window->isKey(); }, 30000));
        window->pageStarted();
        ASSERT_TRUE(controller->pillEnabled());
        // The recorder goes in before the test body acts, so every format message a test provokes
        // is kept. Anything sent earlier is not in the list.
        evaluate(QString::fromLatin1(kRecordReceived));
        // The three lines in front push "hello world" down the page, leaving room above it for the
        // pill. It is also the last paragraph, which lets a test check the end of the document's
        // text.
        evaluate(QStringLiteral("(() => { const e = document.querySelector('.vx-doc').editor;"
                                " e.chain().focus('end').insertContent('<p>first line</p><p>second line</p><p>third line</p><p>hello world</p>')"
                                " .run(); return true })()"));
    }

    void TearDown() override
    {
        // Users go before what they use: the controller was given the window and the hosted page,
        // the view sits in the window but belongs to the host, and the page runs on the web data's
        // profile. Events still queued are then handled while the QML engine is alive.
        controller.reset();
        window.reset();
        host.reset();
        webData.reset();
        QCoreApplication::processEvents();
    }

    QVariant evaluate(const QString &script) { return harness::evaluateInView(engine, *view, script); }

    // Selects "world" in the page, as a drag over it would.
    void selectWorld()
    {
        // For a text node at position p, "world" starts 6 characters into "hello world", so the
        // selection runs from p + 6 to p + 11. Zero can mean "not found yet", since text inside a
        // paragraph never starts at position 0.
        evaluate(QStringLiteral("(() => { const e = document.querySelector('.vx-doc').editor;"
                                " let from = 0; e.state.doc.descendants((n, pos) => {"
                                "   if (n.isText && !from && n.text.includes('world')) { from = pos + n.text.indexOf('world'); } });"
                                " e.chain().focus().setTextSelection({ from, to: from + 5 }).run(); return true })()"));
    }

    SelectionPillModel &pill() { return *controller->formatting()->model(); }
    QQuickItem *item(const QString &name) { return findItem(window->window()->contentItem(), name); }

    // The pill stands where its model puts it, fully shown, and an open
    // sub-pill has faded in: its animations are over, so a click lands on
    // the cell the frame says.
    bool settled()
    {
        // The sub-pill's opacity counts only while the model says it is open. A missing item gives
        // false, so callers can poll this before the items exist.
        const QQuickItem *shown = item(QStringLiteral("pill"));
        const QQuickItem *sub = item(QStringLiteral("subPill"));
        return shown && shown->opacity() == 1 &&
               QRectF(shown->x(), shown->y(), shown->width(), shown->height()) == pill().frame() &&
               (!pill().subOpen() || (sub && sub->opacity() == 1));
    }

    QPoint centreOf(QQuickItem *target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    // Cells are searched inside one bar because the pill and the sub-pill use the same "pillCell-"
    // names. The ASSERT leaves only this helper; the calling test carries on and fails at its next
    // check.
    void click(const QString &name, const QString &within = QStringLiteral("pillBar"))
    {
        QQuickItem *target = findItem(item(within), name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        QTest::mouseClick(window->window(), Qt::LeftButton, {}, centreOf(target));
    }

    QStringList received(const QString &type)
    {
        QStringList kept;
        for (const QVariant &each : evaluate(QStringLiteral("window.__received")).toList()) {
            // Text that is not a JSON object parses to an empty one, whose type matches nothing
            // asked for, so it is skipped.
            const QJsonObject message = QJsonDocument::fromJson(each.toString().toUtf8()).object();
            if (message.value("type").toString() == type) {
                // QJsonObject keeps its keys sorted, so the compact text is the same whatever
                // order the sender used and can be compared as a string.
                kept << QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
            }
        }
        return kept;
    }

    QTemporaryDir dir;
    NotesStore store{NotesStore::Services{}, Clock::live(), std::nullopt};
    std::shared_ptr<test::EditorServicesStub> services = std::make_shared<test::EditorServicesStub>();
    QQmlEngine engine;
    // The window and controller run on this hand-driven clock, while the store and the editor
    // services use the live one.
    test::ManualClock clock;
    test::NoteWindowStub hooks;
    Note note;
    std::unique_ptr<EditorWebData> webData;
    QQuickItem *view = nullptr;
    std::unique_ptr<EditorHost> host;
    std::shared_ptr<QuickStickyWindow> window;
    std::unique_ptr<NoteWindowController> controller;
    bool ready = false;
};

TEST_F(SelectionPillUiTest, ASelectedWordGetsThePillAboveItAndBoldFormatsItWhileThePageKeepsTheKeys)
{
    selectWorld();
    ASSERT_TRUE(test::waitUntil([&] { return pill().isVisible(); }, 10000));
    EXPECT_FALSE(pill().placement().below);
    // At least 8 pixels must lie between pill and word, with 0.01 allowed for rounding: an anchor
    // top of 300 needs a frame bottom of 292.01 or less.
    EXPECT_LE(pill().frame().bottom() + 8, pill().anchor().top() + 0.01);
    QQuickItem *shown = item(QStringLiteral("pill"));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return settled(); }, 2000));
    EXPECT_EQ(shown->x(), pill().frame().x());

    click(QStringLiteral("pillCell-3"));
    ASSERT_TRUE(test::waitUntil([&] { return !received("format").isEmpty(); }, 5000));
    // Comparing the whole list also proves that one click sent just one message.
    EXPECT_EQ(received("format"), QStringList{R"({"command":"bold","type":"format","v":1})"});
    // The message shows only that the command arrived; this checks that the editor applied it.
    // Until a strong element exists the script yields an empty string, so polling goes on.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return evaluate(QStringLiteral("document.querySelector('.vx-doc strong')?.textContent ?? ''")) ==
                   QStringLiteral("world");
        },
        5000));
    EXPECT_TRUE(view->hasActiveFocus()) << "the page keeps the keyboard";

    // Typing replaces the selection in the page and the pill goes at once.
    QTest::keyClick(window->window(), Qt::Key_Z);
    ASSERT_TRUE(test::waitUntil([&] { return !pill().isVisible(); }, 5000));
    EXPECT_EQ(pill().fadeMs(), 0) << "no fade while typing";
    EXPECT_EQ(pill().hiddenAt(), std::nullopt);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return evaluate(QStringLiteral("document.querySelector('.vx-doc').textContent")).toString().endsWith("hello z");
        },
        5000));
}

TEST_F(SelectionPillUiTest, AClickBesideThePillReachesThePage)
{
    selectWorld();
    ASSERT_TRUE(test::waitUntil([&] { return pill().isVisible(); }, 10000));
    const QRectF frame = pill().frame();
    // The pill's frame and anchor are in the paper's coordinates, while the mouse needs scene
    // coordinates, hence the mapping both ways.
    QQuickItem *paper = item(QStringLiteral("paper"));
    // Beside the pill, on the page's text line below it.
    const QPointF beside = paper->mapToScene(QPointF(frame.left() - 4 < 20 ? frame.right() + 4 : frame.left() - 4,
                                                     pill().anchor().center().y()));
    // Guards the test itself: a point inside the pill's hit area would prove nothing about clicks
    // beside it.
    ASSERT_FALSE(pill().hitFrame().contains(paper->mapFromScene(beside)));
    QTest::mouseClick(window->window(), Qt::LeftButton, {}, beside.toPoint());
    // A click in the text collapses the selection to a caret, so an empty selection shows that the
    // page got the click.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return evaluate(QStringLiteral("document.querySelector('.vx-doc').editor.state.selection.empty")) ==
                   QVariant(true);
        },
        5000));
    EXPECT_TRUE(test::waitUntil([&] { return !pill().isVisible(); }, 5000));
    EXPECT_TRUE(received("format").isEmpty());
}

TEST_F(SelectionPillUiTest, TheOwnColourOpensItsPickerAndSendsOneHighlightWhenItCloses)
{
    selectWorld();
    ASSERT_TRUE(test::waitUntil([&] { return pill().isVisible() && settled(); }, 10000));
    click(QStringLiteral("pillCell-0"));
    ASSERT_TRUE(test::waitUntil([&] { return pill().subOpen() && item(QStringLiteral("subPill"))->isVisible(); }, 3000));
    ASSERT_TRUE(test::waitUntil([&] { return settled(); }, 3000));
    // The medium tier's highlight grid: none, a divider, seven colours, then the own colour.
    click(QStringLiteral("pillCell-9"), QStringLiteral("subPill"));
    // Cells count from 0 and the divider takes a number: none is 0, the divider 1, the seven
    // colours 2 to 8, which makes the own colour 9.
    ASSERT_TRUE(pill().ownColorOpen());
    AnchoredPopup *popup = item(QStringLiteral("selectionPill"))->findChild<AnchoredPopup *>();
    ASSERT_NE(popup, nullptr);
    // The picker has a window of its own, and the Escape below is sent to that window, so it must
    // be on screen first.
    ASSERT_TRUE(test::waitUntil([&] { return popup->window() && popup->window()->isExposed(); }, 5000));
    // A drag in the picker: live changes only.
    pill().ownColor()->setSaturation(0.6, 0.9);
    // Two different values stand in for a drag. Sending on each change would leave two messages,
    // and the colour expected later is the one after this last step.
    pill().ownColor()->setSaturation(0.7, 0.9);
    const QString chosen = pill().ownColor()->hex();
    EXPECT_TRUE(received("format").isEmpty());
    QTest::keyClick(popup->window(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !received("format").isEmpty(); }, 5000));
    EXPECT_EQ(received("format"), QStringList{QStringLiteral(R"({"command":"highlight","type":"format","v":1,"value":"%1"})")
                                                  .arg(chosen)});
    EXPECT_FALSE(pill().ownColorOpen());
}

} // namespace
} // namespace vx
