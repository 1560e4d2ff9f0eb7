// The editor page in a real web engine, with a harness in the host's place.

#include "editor/bridge_out.h"
#include "page_harness.h"
#include "support/before_application.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QQuickWindow>
#include <QRectF>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace {

using vx::harness::PageHarness;

// Qt wants custom URL schemes registered and the web engine initialized before the application
// object exists, so this cannot wait for a fixture's SetUp.
const vx::test::BeforeApplication engineSetUp([] {
    PageHarness::registerScheme();
    QtWebEngineQuick::initialize();
});

// The paste test compares the page's upload with this text character by character and expects the
// shown image to be 4 pixels wide; a replacement has to keep both true.
const QString kPng = QStringLiteral(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGOQj98PRwzEcQD5YxPRRs7PgwAAAABJRU5ErkJggg==");
const QString kImageKey = QStringLiteral("u/ana/3f2a1b4c-5d6e-4f70-8a9b-0c1d2e3f4a5b.png");

class EditorPage : public ::testing::Test {
protected:
    // The order matters: the page must have said ready before it is sent anything, and init
    // precedes focus. Waiting for the document to be the active element keeps the first keys of a
    // test from going nowhere.
    void SetUp() override
    {
        harness = std::make_unique<PageHarness>();
        ASSERT_TRUE(harness->load()) << "the page never said ready";
        harness->send(initMessage);
        harness->send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("focus")}});
        ASSERT_TRUE(harness->waitUntil([&] { return harness->evaluate(QStringLiteral("document.activeElement.classList.contains('vx-doc')")).toBool(); }));
    }

    // Whatever a test made the page say, the host's decoder accepts.
    void TearDown() override
    {
        // Runs over the whole message log, so a test also fails when the page sends something
        // malformed that the test itself never looked at.
        for (const QJsonObject &message : harness->messages()) {
            EXPECT_TRUE(vx::BridgeOut::decodeBody(message).has_value())
                << QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
        }
    }

    // Sends the characters as key events with text but no key code. `sendEvent` returns before the
    // page has dealt with the key, so callers wait for a visible result. Use `key` for Return and
    // for shortcuts.
    void type(const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QGuiApplication::sendEvent(harness->window(), &press);
            QGuiApplication::sendEvent(harness->window(), &release);
        }
    }

    // The counterpart of `type`: a key code with modifiers and no text, for keys that act rather
    // than write.
    void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers);
        QGuiApplication::sendEvent(harness->window(), &press);
        QGuiApplication::sendEvent(harness->window(), &release);
    }

    // Pastes `html` as a person's paste would; the keyboard stays in the page.
    void paste(const QString &html)
    {
        // The event is built inside the page, so the system clipboard is neither read nor changed.
        // `bubbles` lets listeners further up see it, and `cancelable` makes a handler's
        // preventDefault count. The HTML goes in as a quoted script literal, so it may itself
        // contain quotes.
        harness->evaluate(QStringLiteral("(() => { const data = new DataTransfer(); data.setData('text/html', %1);"
                                         " document.querySelector('.vx-doc').dispatchEvent(new ClipboardEvent('paste',"
                                         " { clipboardData: data, bubbles: true, cancelable: true })); return true; })()")
                              .arg(quoted(html)));
    }

    // A real click at the centre of the first element matching `selector`.
    void click(const QString &selector)
    {
        // The selector must already match, since the script reads a property of the element found;
        // wait for the element first. The page's coordinates are used as window coordinates, which
        // holds while the page fills the window from its top left corner at normal zoom.
        const QVariantMap box = harness
                                    ->evaluate(QStringLiteral("(() => { const r = document.querySelector(%1)"
                                                              ".getBoundingClientRect(); return {x: r.left + r.width / 2,"
                                                              " y: r.top + r.height / 2}; })()")
                                                   .arg(quoted(selector)))
                                    .toMap();
        const QPointF at(box.value(QStringLiteral("x")).toDouble(), box.value(QStringLiteral("y")).toDouble());
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // `buttons` is the state after the event: the left button is down after the press, and
            // none is down after the release.
            QMouseEvent event(type, at, harness->window()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QGuiApplication::sendEvent(harness->window(), &event);
        }
    }

    // Turns text into a script string literal by way of JSON. The text goes into an array of one,
    // and the brackets are then cut off: a"b becomes ["a\"b"] and then "a\"b".
    static QString quoted(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

    // An undefined `value` leaves the key out of the message altogether, whereas a null would be
    // sent as null.
    void format(const QString &command, const QJsonValue &value = QJsonValue::Undefined)
    {
        QJsonObject message{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("format")},
                            {QStringLiteral("command"), command}};
        if (!value.isUndefined()) {
            message.insert(QStringLiteral("value"), value);
        }
        harness->send(message);
    }

    // Polls the newest message of `type` until `match` accepts it, and returns nothing when the
    // wait runs out. Reports for half-typed text are passed over this way. A matching message that
    // came before the call counts too, as long as no later one of its type has followed.
    std::optional<QJsonObject> waitForLast(const QString &type, const std::function<bool(const QJsonObject &)> &match)
    {
        std::optional<QJsonObject> found;
        harness->waitUntil([&] {
            const auto list = harness->messagesOf(type);
            if (!list.isEmpty() && match(list.last())) {
                found = list.last();
            }
            return found.has_value();
        });
        return found;
    }

    // Kept as a member so that a test can open the same note in a second page by sending the
    // identical message.
    QJsonObject initMessage = PageHarness::init();
    std::unique_ptr<PageHarness> harness;
};

TEST_F(EditorPage, SaysReadyFirstInTheBridgeEnvelope)
{
    ASSERT_FALSE(harness->messages().isEmpty());
    // Compares the whole object, so an extra field fails as well. SetUp has sent init by now, but
    // ready must still be the first entry of the log.
    EXPECT_EQ(harness->messages().first(),
              (QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("ready")}}));
}

TEST_F(EditorPage, InitWithoutTicketReportsOfflineAndAsksForATicket)
{
    // Status and ticket request are separate messages, and their order relative to each other is
    // not checked.
    const auto status = harness->waitForMessage(QStringLiteral("status"));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->value(QStringLiteral("status")).toString(), QStringLiteral("offline"));
    EXPECT_TRUE(harness->waitForMessage(QStringLiteral("needTicket")).has_value());
}

TEST_F(EditorPage, TypingProducesThePreview)
{
    type(QStringLiteral("Lista de compras"));
    key(Qt::Key_Return);
    type(QStringLiteral("leite"));
    // Return starts a second paragraph, and the preview joins the paragraphs with a line break.
    const auto preview = waitForLast(QStringLiteral("preview"), [](const QJsonObject &m) {
        return m.value(QStringLiteral("text")).toString() == QStringLiteral("Lista de compras\nleite");
    });
    EXPECT_TRUE(preview.has_value());
}

TEST_F(EditorPage, AnotherPageOfTheNoteShowsItsStoredTextAndNeverReportsItEmpty)
{
    type(QStringLiteral("guardado aqui"));
    // The full text must have been reported before the second page opens, or that page could start
    // from a shorter text.
    ASSERT_TRUE(waitForLast(QStringLiteral("preview"), [](const QJsonObject &m) {
        return m.value(QStringLiteral("text")).toString() == QStringLiteral("guardado aqui");
    }));

    // The same note in a second page, with no service to sync with: its
    // first report is the stored text.
    PageHarness again;
    ASSERT_TRUE(again.load());
    again.send(initMessage);
    // Unlike `waitForLast`, this takes the first preview that comes, so an empty report ahead of
    // the stored text would fail the comparison below.
    const auto preview = again.waitForMessage(QStringLiteral("preview"));
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->value(QStringLiteral("text")).toString(), QStringLiteral("guardado aqui"));
    EXPECT_EQ(again.evaluate(QStringLiteral("document.querySelector('.vx-doc').textContent")).toString(),
              QStringLiteral("guardado aqui"));
}

TEST_F(EditorPage, BoldCommandMarksTheSelectionAndTheSelectionReportsIt)
{
    type(QStringLiteral("negrito"));
    // Bold acts on the selection, so the whole text is selected first. The selection message that
    // follows must then report the mark, the block type and a rectangle with an area.
    key(Qt::Key_A, Qt::ControlModifier);
    format(QStringLiteral("bold"));
    const auto selection = waitForLast(QStringLiteral("selection"), [](const QJsonObject &m) {
        return m.value(QStringLiteral("marks")).toObject().value(QStringLiteral("bold")).toBool();
    });
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->value(QStringLiteral("block")).toString(), QStringLiteral("paragraph"));
    const QJsonObject rect = selection->value(QStringLiteral("rect")).toObject();
    EXPECT_GT(rect.value(QStringLiteral("w")).toDouble(), 0);
    EXPECT_GT(rect.value(QStringLiteral("h")).toDouble(), 0);
    // With `?.` a missing strong element gives an empty string, so the comparison fails instead of
    // the script.
    EXPECT_EQ(harness->evaluate(QStringLiteral("document.querySelector('.vx-doc strong')?.textContent")).toString(),
              QStringLiteral("negrito"));
}

TEST_F(EditorPage, TaskToggledToDoneChangesTheTaskCounts)
{
    type(QStringLiteral("regar as plantas"));
    format(QStringLiteral("block"), QStringLiteral("taskList"));
    ASSERT_TRUE(waitForLast(QStringLiteral("taskCounts"), [](const QJsonObject &m) {
        return m.value(QStringLiteral("todo")).toInt() == 1;
    }));
    click(QStringLiteral(".task-status"));
    click(QStringLiteral(".task-status"));
    const auto counts = waitForLast(QStringLiteral("taskCounts"), [](const QJsonObject &m) {
        return m.value(QStringLiteral("done")).toInt() == 1;
    });
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->value(QStringLiteral("todo")).toInt(), 0);
    EXPECT_EQ(counts->value(QStringLiteral("doing")).toInt(), 0);
    EXPECT_TRUE(waitForLast(QStringLiteral("preview"), [](const QJsonObject &m) {
        // A done task is written into the preview with "[x] " ahead of its text.
        return m.value(QStringLiteral("text")).toString() == QStringLiteral("[x] regar as plantas");
    }));
}

TEST_F(EditorPage, ThemeChangesThePageColours)
{
    // The browser gives a computed colour in rgb() form, whatever notation the style sheet uses.
    const QString ink = QStringLiteral("getComputedStyle(document.body).color");
    EXPECT_EQ(harness->evaluate(ink).toString(), QStringLiteral("rgb(28, 28, 30)"));
    // Only the theme object is taken from this dark init message; the rest is dropped and the page
    // is not initialized a second time.
    QJsonObject theme = PageHarness::init(QStringLiteral("pt-BR"), true, QStringLiteral("#1E1E21"))
                            .value(QStringLiteral("theme"))
                            .toObject();
    theme.insert(QStringLiteral("font"), QStringLiteral("serif"));
    harness->send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("theme")},
                              {QStringLiteral("theme"), theme}});
    // The page applies the theme some time after `send` returns, so the colour is polled. The font
    // and the class are then read once without waiting, which relies on the page applying the
    // theme in one go.
    EXPECT_TRUE(harness->waitUntil([&] { return harness->evaluate(ink).toString() == QStringLiteral("rgb(255, 255, 255)"); }));
    EXPECT_TRUE(harness->evaluate(QStringLiteral("getComputedStyle(document.body).fontFamily")).toString().contains(
        QStringLiteral("Source Serif 4")));
    EXPECT_TRUE(harness->evaluate(QStringLiteral("document.documentElement.classList.contains('chrome-dark')")).toBool());
}

TEST_F(EditorPage, PastedImageIsUploadedAndShownByItsKeyOnceUploaded)
{
    // The file is put in place before the upload starts, because the page fetches it by its key as
    // soon as it is told that key.
    harness->files().addImage(kImageKey, QByteArray::fromBase64(kPng.toLatin1()), QStringLiteral("image/png"));
    // `atob` gives a string with one character per byte; the mapping turns it into real bytes, so
    // the pasted file has exactly the content of `kPng`.
    harness->evaluate(QStringLiteral(R"((() => {
        const bytes = Uint8Array.from(atob(%1), (c) => c.charCodeAt(0));
        const data = new DataTransfer();
        data.items.add(new File([bytes], 'pasted.png', { type: 'image/png' }));
        document.querySelector('.vx-doc').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        return true;
    })())")
                          .arg(quoted(kPng)));
    const auto upload = harness->waitForMessage(QStringLiteral("uploadImage"));
    ASSERT_TRUE(upload.has_value());
    EXPECT_EQ(upload->value(QStringLiteral("mime")).toString(), QStringLiteral("image/png"));
    // Equal base64 means that the page passes the image on byte for byte, without encoding it
    // anew.
    EXPECT_EQ(upload->value(QStringLiteral("dataBase64")).toString(), kPng);
    const QString localId = upload->value(QStringLiteral("localId")).toString();
    ASSERT_FALSE(localId.isEmpty());
    EXPECT_EQ(harness->evaluate(QStringLiteral("document.querySelector('figure[data-type=image]').dataset.state")).toString(),
              QStringLiteral("uploading"));

    // `localId` comes back as the page sent it and ties the answer to the figure that is waiting
    // for it.
    harness->send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("imageUploaded")},
                              {QStringLiteral("localId"), localId}, {QStringLiteral("key"), kImageKey}});
    // A broken image also counts as complete, but its natural width is 0, so the width shows that
    // it was really decoded. Until then the script gives false, which reads as "false" and never
    // equals the address.
    EXPECT_TRUE(harness->waitUntil([&] {
        return harness->evaluate(QStringLiteral("(() => { const img = document.querySelector('figure[data-type=image] img');"
                                                " return img.complete && img.naturalWidth === 4 && img.src; })()"))
                   .toString() == QStringLiteral("vellumix-editor://img/") + kImageKey;
    }));
    // The upload state must be gone from the figure, not merely changed to another value.
    EXPECT_EQ(harness->evaluate(QStringLiteral("document.querySelector('figure[data-type=image]').dataset.state")).toString(),
              QString());
}

TEST_F(EditorPage, FailedUploadShowsTheFailureInPlace)
{
    // Three bytes that are no PNG, only declared as one: the page uploads by the declared type, so
    // the request comes even though the image could not be shown.
    harness->evaluate(QStringLiteral(R"((() => {
        const data = new DataTransfer();
        data.items.add(new File([new Uint8Array([1, 2, 3])], 'a.png', { type: 'image/png' }));
        document.querySelector('.vx-doc').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        return true;
    })())"));
    const auto upload = harness->waitForMessage(QStringLiteral("uploadImage"));
    ASSERT_TRUE(upload.has_value());
    // A failure carries nothing but the `localId`. The figure stays in the document and changes
    // its state.
    harness->send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("imageFailed")},
                              {QStringLiteral("localId"), upload->value(QStringLiteral("localId"))}});
    EXPECT_TRUE(harness->waitUntil([&] {
        return harness->evaluate(QStringLiteral("document.querySelector('figure[data-type=image]').dataset.state")).toString() ==
               QStringLiteral("failed");
    }));
}

TEST_F(EditorPage, LinkClickAsksTheHostAndNavigatesNowhere)
{
    // The space at the end finishes the address, and the link is waited for before the click.
    type(QStringLiteral("veja https://example.com/docs "));
    ASSERT_TRUE(harness->waitUntil([&] { return harness->evaluate(QStringLiteral("!!document.querySelector('.vx-doc a')")).toBool(); }));
    click(QStringLiteral(".vx-doc a"));
    const auto open = harness->waitForMessage(QStringLiteral("openLink"));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->value(QStringLiteral("href")).toString(), QStringLiteral("https://example.com/docs"));
    // The click must leave the page where it was; opening the address is left to the host.
    EXPECT_EQ(harness->evaluate(QStringLiteral("location.href")).toString(), QStringLiteral("vellumix-editor://app/index.html"));
}

TEST_F(EditorPage, NoteReferenceClickOpensTheNoteAtItsBlockAndScrollToBlockFindsABlock)
{
    paste(QStringLiteral(R"(<p>primeiro</p><p>veja <span data-type="noteRef" data-note-id="n-1" data-ref-block-id="b-9" data-title="Plano"></span></p>)"));
    ASSERT_TRUE(harness->waitUntil([&] { return harness->evaluate(QStringLiteral("!!document.querySelector('.chip.noteRef')")).toBool(); }));
    click(QStringLiteral(".chip.noteRef"));
    const auto open = harness->waitForMessage(QStringLiteral("openNote"));
    ASSERT_TRUE(open.has_value());
    // Comparing the whole message checks that both the note id and the block id come from the
    // pasted attributes.
    EXPECT_EQ(*open, (QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("openNote")},
                                  {QStringLiteral("noteId"), QStringLiteral("n-1")}, {QStringLiteral("blockId"), QStringLiteral("b-9")}}));

    // The pasted HTML gives this paragraph no block id, so the id read here is one that the page
    // assigned.
    const QString first = harness->evaluate(QStringLiteral("document.querySelector('.vx-doc p').dataset.blockId")).toString();
    ASSERT_FALSE(first.isEmpty());
    harness->send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("scrollToBlock")},
                              {QStringLiteral("blockId"), first}});
    // The block scrolled to gets the class "flash", which is how the test sees that the right one
    // was found. `?.` covers the time before it appears.
    EXPECT_TRUE(harness->waitUntil([&] {
        return harness->evaluate(QStringLiteral("document.querySelector('.flash')?.dataset.blockId")).toString() == first;
    }));
}

// The lines of the note as the page shows them.
QStringList pageLines(PageHarness &harness)
{
    // One line for each direct child of the document. A list is a single child, so the texts of
    // its items would run together in one line.
    return harness.evaluate(QStringLiteral("[...document.querySelectorAll('.vx-doc > *')].map((b) => b.textContent)"))
        .toStringList();
}

// Ctrl+Z takes back, in order, whole: typing ends an undo step only after a
// pause, which the page's history is told of directly ("later"). The page
// gets the keys at its own pace, which a busy machine slows: only "later"
// makes a pause here, never the time the keys took.
TEST_F(EditorPage, UndoTakesBackTheLastChangesWholeAndInOrder)
{
    // Looks the undo plugin up by the start of its key, because ProseMirror appends a suffix to
    // plugin keys. Its state holds the Yjs undo manager.
    const QString history = QStringLiteral("editorPage.editor.state.plugins.find((p) => p.key.startsWith('y-undo'))"
                                           ".getState(editorPage.editor.state).undoManager");
    // With an endless timeout, edits go on joining the same undo step however slowly they arrive,
    // until `stopCapturing` ends it.
    harness->evaluate(history + QStringLiteral(".captureTimeout = Infinity"));
    const auto later = [&] { harness->evaluate(history + QStringLiteral(".stopCapturing()")); };
    const auto undo = [&] { key(Qt::Key_Z, Qt::ControlModifier); };
    const auto showsLines = [&](const QStringList &lines) {
        return harness->waitUntil([&] { return pageLines(*harness) == lines; });
    };

    type(QStringLiteral("Alpha plan draft"));
    // The letters must have reached the document before `later` runs; those still on their way
    // would otherwise fall into the next undo step.
    ASSERT_TRUE(showsLines({QStringLiteral("Alpha plan draft")}));
    later();
    // Return and the text after it form one step, so a single undo removes the new paragraph
    // together with its words.
    key(Qt::Key_Return);
    type(QStringLiteral("hello world again"));
    ASSERT_TRUE(showsLines({QStringLiteral("Alpha plan draft"), QStringLiteral("hello world again")}));
    later();
    format(QStringLiteral("status"));
    // The command puts the line into a list, and the `ul` element shows that the page has carried
    // it out.
    ASSERT_TRUE(harness->waitUntil([&] { return harness->evaluate(QStringLiteral("!!document.querySelector('.vx-doc ul')")).toBool(); }));

    // First the task, then the paragraph typed, to its first letter, then the older line.
    undo();
    EXPECT_TRUE(harness->waitUntil([&] { return !harness->evaluate(QStringLiteral("!!document.querySelector('.vx-doc ul')")).toBool(); }));
    EXPECT_TRUE(showsLines({QStringLiteral("Alpha plan draft"), QStringLiteral("hello world again")}))
        << pageLines(*harness).join(QLatin1Char('|')).toStdString();
    undo();
    EXPECT_TRUE(showsLines({QStringLiteral("Alpha plan draft")})) << pageLines(*harness).join(QLatin1Char('|')).toStdString();
    undo();
    // An emptied note still has one paragraph, hence one empty line rather than an empty list.
    EXPECT_TRUE(showsLines({QString()})) << pageLines(*harness).join(QLatin1Char('|')).toStdString();
}

// A tab opened at a block asks for it as soon as its page starts, before the
// note's document is here: the page goes there once the document comes (here
// by a paste, which leaves the caret at its end, in "fim").
TEST_F(EditorPage, ABlockAskedForBeforeTheDocumentLoadsIsScrolledToOnceItLoads)
{
    // Guards the premise of the test: were the document loaded already, the request below would
    // not have to wait.
    ASSERT_FALSE(harness->evaluate(QStringLiteral("editorPage.load.loaded")).toBool());
    harness->send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("scrollToBlock")},
                              {QStringLiteral("blockId"), QStringLiteral("b-depois")}});
    paste(QStringLiteral(R"(<p>antes</p><p data-block-id="b-depois">depois</p><p>fim</p>)"));
    // The text of the block in which the selection starts, so it tells which paragraph holds the
    // caret.
    const QString caretText = QStringLiteral("editorPage.editor.state.selection.$from.parent.textContent");
    EXPECT_TRUE(harness->waitUntil([&] { return harness->evaluate(caretText).toString() == QStringLiteral("depois"); }))
        << harness->evaluate(caretText).toString().toStdString();
    // The paste counts as the document's arrival, and the waiting request is cleared once it has
    // been served.
    EXPECT_TRUE(harness->evaluate(QStringLiteral("editorPage.load.loaded && editorPage.pendingBlock === null")).toBool());
}

} // namespace
