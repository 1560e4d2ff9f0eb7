// Voice memos on the editor page: a section recording (its bar with the time,
// level and buttons, the hold-to-talk button), a memo the service refused
// (its reason with "Tentar de novo" and "Descartar"), and a stored memo kept
// in its section as a block that plays.

#include "scene.h"

#include "page_harness.h"

#include <QCoro/QCoroTimer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {

using vx::harness::PageHarness;

// Runs during static initialization, before main, so the scheme is registered before a scene here
// can build a PageHarness. The bool only gives the call a variable to initialize.
const bool kSchemeRegistered = [] {
    PageHarness::registerScheme();
    return true;
}();

// Builds the message the memo scenes send for each step of a dictation. The block id ties it to
// one section of the pasted note, so it has to match a data-block-id in the HTML of memoScene.
QJsonObject status(const QString &blockId, const QString &value, const QString &error = {})
{
    QJsonObject message{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("dictationStatus")},
                        {QStringLiteral("blockId"), blockId}, {QStringLiteral("status"), value}};
    // Without an error the key is left out altogether, not sent as an empty string.
    if (!error.isEmpty()) {
        message.insert(QStringLiteral("error"), error);
    }
    return message;
}

// A short note with two sections; the caret in the first one, so that its
// record button shows; then `messages` from the native side.
QCoro::Task<> memoScene(vx::shots::Context &context, QString name, QList<QJsonObject> messages, QString after = {})
{
    // A QCoro task starts running in its caller at once. Awaiting a zero timer suspends it here,
    // so the page work below runs from the event loop and not deep in the caller's stack.
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    const bool dark = context.isDark();
    const bool english = vx::rawValue(context.language()) == QStringLiteral("en");
    const QString paper = dark ? QStringLiteral("#1E1E21") : QStringLiteral("#FFE680");
    PageHarness harness({340, 300}, paper);
    if (!harness.load()) {
        throw std::runtime_error("the editor page did not load");
    }
    QJsonObject init = PageHarness::init(vx::rawValue(context.language()), dark, paper);
    // toArray() gives a copy, so the longer list has to be put back into init before it is sent.
    // Were the key absent, the copy would be empty and "voice" its only entry.
    QJsonArray capabilities = init.value(QStringLiteral("capabilities")).toArray();
    capabilities.append(QStringLiteral("voice"));
    init.insert(QStringLiteral("capabilities"), capabilities);
    harness.send(init);
    const QString html = english ? QStringLiteral("<h1 data-block-id=\"s1\">Planning</h1><p>Budget and dates.</p>"
                                                  "<h2 data-block-id=\"s2\">Ideas</h2><p>Call the supplier.</p>")
                                 : QStringLiteral("<h1 data-block-id=\"s1\">Planejamento</h1><p>Orçamento e datas.</p>"
                                                  "<h2 data-block-id=\"s2\">Ideias</h2><p>Ligar para o fornecedor.</p>");
    // Turns the HTML into a JavaScript string literal. QJsonDocument takes an array or object at
    // its root, not a bare string, so the text is wrapped in an array and the brackets are cut off
    // again: <p> becomes ["<p>"] and then "<p>". The JSON escaping takes care of the quotes around
    // the block ids.
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // The note goes in as a synthetic paste, handled by the page's own paste code. It comes after
    // init and before the messages, because those name the block s1 that this HTML brings in.
    harness.evaluate(QStringLiteral(R"((() => {
        const data = new DataTransfer();
        data.setData('text/html', %1);
        const doc = document.querySelector('.vx-doc');
        doc.focus();
        doc.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        return true;
    })())")
                         .arg(quoted));
    // The caret at the end of the second section's heading.
    harness.evaluate(QStringLiteral(R"((() => {
        const heading = document.querySelectorAll('.vx-doc h1, .vx-doc h2')[1];
        const range = document.createRange();
        range.selectNodeContents(heading);
        range.collapse(false);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        return true;
    })())"));
    // Sent in list order, since each scene replays a dictation step by step up to the state it
    // pictures.
    for (const QJsonObject &message : messages) {
        harness.send(message);
    }
    if (!after.isEmpty()) {
        harness.evaluate(after);
    }
    // Web fonts load asynchronously; a picture taken earlier could show fallback glyphs with other
    // widths and line breaks.
    harness.waitUntil([&] { return harness.evaluate(QStringLiteral("document.fonts.status === 'loaded'")).toBool(); });
    co_await context.settle(600);
    context.save(harness.window(), name);
}

// The recording status goes first, then one level message for the same block. 83000 ms is 1 minute
// 23 seconds, so the elapsed time has both minutes and seconds to show.
QCoro::Task<> recording(vx::shots::Context &context)
{
    const QJsonObject level{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("dictationLevel")},
                            {QStringLiteral("blockId"), QStringLiteral("s1")}, {QStringLiteral("level"), 0.6},
                            {QStringLiteral("elapsedMs"), 83000}};
    const QList<QJsonObject> messages{status(QStringLiteral("s1"), QStringLiteral("recording")), level};
    co_await memoScene(context, QStringLiteral("editor-memo-recording"), messages);
}

// Goes through recording and stopped before failing, the order of a real memo, and ends on the
// error code "quota". It is the one scene here that passes an error to status().
QCoro::Task<> failed(vx::shots::Context &context)
{
    const QList<QJsonObject> messages{status(QStringLiteral("s1"), QStringLiteral("recording")),
                                      status(QStringLiteral("s1"), QStringLiteral("stopped")),
                                      status(QStringLiteral("s1"), QStringLiteral("failed"), QStringLiteral("quota"))};
    co_await memoScene(context, QStringLiteral("editor-memo-failed"), messages);
}

// The last message is a status with two more fields: the key of the stored audio and its length,
// the same 83 seconds that the recording scene shows as elapsed.
QCoro::Task<> stored(vx::shots::Context &context)
{
    QJsonObject uploaded = status(QStringLiteral("s1"), QStringLiteral("uploaded"));
    uploaded.insert(QStringLiteral("audioKey"), QStringLiteral("memos/ana/1.m4a"));
    uploaded.insert(QStringLiteral("durationMs"), 83000);
    const QList<QJsonObject> messages{status(QStringLiteral("s1"), QStringLiteral("recording")),
                                      status(QStringLiteral("s1"), QStringLiteral("stopped")), uploaded};
    co_await memoScene(context, QStringLiteral("editor-memo-block"), messages);
}

// A meeting under way: its sticky shows the live transcript.
QCoro::Task<> transcript(vx::shots::Context &context)
{
    const bool english = vx::rawValue(context.language()) == QStringLiteral("en");
    // Each segment lasts four seconds: one that starts at 2000 ends at 6000, before the next
    // starts at 7000. The third starts at 65000, past the first minute, so its time is 1:05. The
    // speaker goes through fromLatin1, so it must stay a plain key; the spoken text comes as a
    // QString because it has accents.
    const auto segment = [](const char *speaker, int startMs, const QString &text) {
        QJsonObject object;
        object.insert(QStringLiteral("speaker"), QString::fromLatin1(speaker));
        object.insert(QStringLiteral("startMs"), startMs);
        object.insert(QStringLiteral("endMs"), startMs + 4000);
        object.insert(QStringLiteral("text"), text);
        return object;
    };
    QJsonArray segments;
    segments.append(segment("eu", 2000, english ? QStringLiteral("Shall we start with the budget?")
                                                : QStringLiteral("Vamos começar pelo orçamento?")));
    segments.append(segment("eles", 7000, english ? QStringLiteral("Yes, the supplier sent the numbers.")
                                                  : QStringLiteral("Sim, o fornecedor mandou os números.")));
    segments.append(segment("eu", 65000, english ? QStringLiteral("Great, then dates next.")
                                                 : QStringLiteral("Ótimo, depois as datas.")));
    // Unlike the dictation messages this one has no blockId: it belongs to the whole note, and
    // carries all its segments at once.
    QJsonObject live;
    live.insert(QStringLiteral("v"), 1);
    live.insert(QStringLiteral("type"), QStringLiteral("liveTranscript"));
    live.insert(QStringLiteral("segments"), segments);
    const QList<QJsonObject> messages{live};
    // As the person sees it: the transcript right under the note's text.
    co_await memoScene(context, QStringLiteral("editor-live-transcript"), messages);
}

// Each registrar's name is also the picture name its scene passes to memoScene, so a rename has to
// change both.
const vx::shots::SceneRegistrar kRecording("editor-memo-recording", recording);
const vx::shots::SceneRegistrar kFailed("editor-memo-failed", failed);
const vx::shots::SceneRegistrar kStored("editor-memo-block", stored);
const vx::shots::SceneRegistrar kTranscript("editor-live-transcript", transcript);

} // namespace
