/*
 * Runs the built editor page in a frameless window and lets C++ code talk to it. PageFiles answers
 * the page's requests under the editor scheme from disk and from registered images and answers.
 * PageHarness loads the page, sends it messages as scripts and logs what the page posts back over
 * the web channel. Page and harness run in different processes, so results arrive through the
 * event loop: a caller acts first, then waits with waitForMessage, waitUntil or evaluate, all
 * bounded by a timeout.
 */
#include "page_harness.h"

#include "editor/bridge_json.h"
#include "editor/editor_scheme.h"
#include "editor/quick_editor_page.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMimeDatabase>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QUuid>
#include <QWebEngineCertificateError>
#include <QWebEngineUrlRequestJob>

namespace vx::harness {

namespace {

// The page reaches the harness object through the channel under the name "vellumix". The view is
// transparent so that the paper rectangle shows through behind the page. Script results come back
// asynchronously, so evaluate passes the id along with the result for the harness to match them.
const char *kQml = R"(
import QtQuick
import QtWebEngine
import QtWebChannel

Window {
    id: root
    property alias view: view
    property string paper: "#FFE680"
    color: "transparent"
    flags: Qt.FramelessWindowHint

    Rectangle {
        anchors.fill: parent
        color: root.paper
    }
    WebEngineView {
        id: view
        objectName: "editorView"
        anchors.fill: parent
        backgroundColor: "transparent"
        webChannel: channel
        focus: true
    }
    WebChannel {
        id: channel
        Component.onCompleted: channel.registerObject("vellumix", harness)
    }
    function evaluate(id, script) {
        view.runJavaScript(script, function(result) { harness.evaluated(id, result) })
    }
}
)";

// Goes by the lower-cased suffix, so INDEX.HTML is served as HTML; an unknown suffix becomes plain
// binary data.
QString mimeOf(const QString &path)
{
    static const QHash<QString, QString> known = {
        {QStringLiteral("html"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("js"), QStringLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("css"), QStringLiteral("text/css; charset=utf-8")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
    };
    return known.value(QFileInfo(path).suffix().toLower(), QStringLiteral("application/octet-stream"));
}

void reply(QWebEngineUrlRequestJob *job, const QByteArray &bytes, const QString &mime)
{
    // The job reads the buffer after this function has returned, so the buffer must be on the
    // heap; as a child of the job it is freed with it.
    auto *buffer = new QBuffer(job);
    buffer->setData(bytes);
    job->reply(mime.toUtf8(), buffer);
}

} // namespace

// Kept in canonical form because requestStarted compares it with canonical file paths; a directory
// reached through a link would otherwise never match.
PageFiles::PageFiles(QString pageDir, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_dir(QDir(pageDir).canonicalPath())
{
}

// The key is the URL path without its leading slash: "abc" serves the path /abc on the host "img".
// Adding the same key again replaces the image.
void PageFiles::addImage(const QString &key, const QByteArray &bytes, const QString &mime)
{
    m_images.insert(key, {bytes, mime});
}

// Answers whatever path is asked of this host. The "app" host is handled earlier, so an answer
// registered for it is not reached.
void PageFiles::addAnswer(const QString &host, const QByteArray &json)
{
    m_answers.insert(host, json);
}

void PageFiles::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const QString host = url.host();
    const QString path = url.path(QUrl::FullyDecoded).mid(1);
    if (host == QStringLiteral("app")) {
        const QString file = QDir(m_dir).filePath(path.isEmpty() ? QStringLiteral("index.html") : path);
        QFile in(QFileInfo(file).canonicalFilePath());
        // Canonical paths have links and ".." resolved, so the prefix test sees where the file
        // really is. The added slash keeps a sibling such as /x/page2 from matching /x/page. A
        // file that does not exist has an empty canonical path and fails here too.
        if (!in.fileName().startsWith(m_dir + QLatin1Char('/')) || !in.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        reply(job, in.readAll(), mimeOf(file));
        return;
    }
    if (m_answers.contains(host)) {
        reply(job, m_answers.value(host), QStringLiteral("application/json"));
        return;
    }
    if (host == QStringLiteral("img") && m_images.contains(path)) {
        // The map returns a temporary; binding it to a const reference keeps it alive until the
        // reply has been made.
        const auto &[bytes, mime] = m_images.value(path);
        reply(job, bytes, mime);
        return;
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

// Qt WebEngine takes custom schemes only before the application object is created, so this belongs
// at the start of main.
void PageHarness::registerScheme()
{
    registerEditorScheme();
}

QString PageHarness::builtPageDir()
{
    return QStringLiteral(VX_PAGE_DIR);
}

PageHarness::PageHarness(QSize size, QString paper, const QString &pageDir) : m_engine(std::make_unique<QQmlEngine>())
{
    auto *profile = QQuickWebEngineProfile::defaultProfile();
    // The default profile is shared by the process and keeps its handler, so a later harness
    // reuses the first PageFiles with its images and answers; the pageDir passed to it then has no
    // effect. The handler belongs to the application because it must outlive a single harness.
    if (const auto *existing = profile->urlSchemeHandler(QByteArray(kEditorScheme))) {
        m_files = const_cast<PageFiles *>(qobject_cast<const PageFiles *>(existing));
    }
    if (!m_files) {
        m_files = new PageFiles(pageDir, QCoreApplication::instance());
        profile->installUrlSchemeHandler(QByteArray(kEditorScheme), m_files);
    }
    // Must be set before the component is created, since the scene uses the name harness as soon
    // as the channel completes.
    m_engine->rootContext()->setContextProperty(QStringLiteral("harness"), this);
    QQmlComponent component(m_engine.get());
    component.setData(kQml, QUrl(QStringLiteral("qrc:/harness/PageWindow.qml")));
    m_root = component.create();
    if (!m_root) {
        qFatal("page harness: %s", qPrintable(component.errorString()));
    }
    m_window = qobject_cast<QQuickWindow *>(m_root);
    m_view = m_root->property("view").value<QQuickItem *>();
    m_window->resize(size);
    setPaper(paper);
    // The view is known here only as a QQuickItem, so its signal cannot be named at compile time.
    // It is found by name in the meta-object and connected to the slot in the same way.
    const QMetaObject *view = m_view->metaObject();
    for (int i = 0; i < view->methodCount(); ++i) {
        if (view->method(i).methodType() == QMetaMethod::Signal && view->method(i).name() == "certificateError") {
            connect(m_view, view->method(i), this,
                    metaObject()->method(metaObject()->indexOfSlot("certificateError(QWebEngineCertificateError)")));
        }
    }
}

void PageHarness::certificateError(const QWebEngineCertificateError &error)
{
    // Answering needs a non-const object. The copy shares its state with the original, so the
    // answer reaches the pending request.
    QWebEngineCertificateError answer = error;
    if (QuickEditorPage::chainsTo(error.certificateChain(), error.url().host(), m_trusted)) {
        answer.acceptCertificate();
    } else {
        answer.rejectCertificate();
    }
}

PageHarness::~PageHarness()
{
    // Runs before the members are destroyed, so the window and the view inside it go while the
    // engine still exists.
    delete m_root;
}

void PageHarness::setPaper(const QString &paper)
{
    m_root->setProperty("paper", paper);
}

// Shows and focuses the view first, so that the page can take keyboard input once loaded. True
// when the page's "ready" message is in the log, false when the time runs out.
bool PageHarness::load(int timeoutMs, const QString &page)
{
    m_window->show();
    m_view->forceActiveFocus();
    m_view->setProperty("url", QUrl(QStringLiteral("vellumix-editor://app/") + page));
    return waitForMessage(QStringLiteral("ready"), 0, timeoutMs).has_value();
}

// Returns without waiting for the page to act; follow it with waitForMessage to see the effect. A
// message that cannot be turned into bridge text is a mistake of the caller and ends the program.
void PageHarness::send(const QJsonObject &message)
{
    const std::optional<QString> json = bridgeJsonText(message);
    if (!json) {
        qFatal("A message the page cannot receive: %s", QJsonDocument(message).toJson(QJsonDocument::Compact).constData());
    }
    QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, bridgeReceiveScript(*json)));
}

// Only builds the message, so a caller can alter it before passing it to send. The dark flag picks
// the text, accent and chrome values but not the paper, which the caller has to choose to match.
QJsonObject PageHarness::init(const QString &locale, bool dark, const QString &paper)
{
    const QJsonObject theme{
        {QStringLiteral("bg"), paper},
        {QStringLiteral("fg"), dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#1C1C1E")},
        {QStringLiteral("accent"), dark ? QStringLiteral("#FFD60A") : QStringLiteral("#8A5A00")},
        {QStringLiteral("font"), QStringLiteral("sans")},
        {QStringLiteral("size"), QStringLiteral("M")},
        {QStringLiteral("compactTags"), false},
        {QStringLiteral("hideDone"), false},
        {QStringLiteral("chrome"), dark ? QStringLiteral("dark") : QStringLiteral("light")},
        {QStringLiteral("view"), QStringLiteral("text")},
    };
    // A note of its own every time: the page keeps each note's document in
    // the profile's storage, which outlives one page.
    const QString noteId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QJsonObject{
        {QStringLiteral("v"), 1},
        {QStringLiteral("type"), QStringLiteral("init")},
        {QStringLiteral("noteId"), noteId},
        {QStringLiteral("wsUrl"), QStringLiteral("wss://localhost/notes/") + noteId},
        {QStringLiteral("ticket"), QString()},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ana")},
                                             {QStringLiteral("color"), QStringLiteral("#1F5FBF")}}},
        {QStringLiteral("theme"), theme},
        {QStringLiteral("locale"), locale},
        {QStringLiteral("capabilities"),
         QJsonArray{QStringLiteral("canvas"), QStringLiteral("imageViewer"), QStringLiteral("dictation"),
                    QStringLiteral("linkPreview"), QStringLiteral("chrome")}},
    };
}

// Every call has its own id, so a result that arrives after the timeout cannot be mistaken for
// that of a later script. On timeout the returned QVariant is invalid.
QVariant PageHarness::evaluate(const QString &script, int timeoutMs)
{
    const int id = ++m_nextScript;
    QMetaObject::invokeMethod(m_root, "evaluate", Q_ARG(QVariant, id), Q_ARG(QVariant, script));
    waitUntil([&] { return m_results.contains(id); }, timeoutMs);
    return m_results.take(id);
}

void PageHarness::pasteHtml(const QString &html)
{
    // A JSON document needs an array or object at the top, so the string is wrapped in an array
    // and the brackets are cut off again: ["a\"b"] becomes "a\"b", a quoted and escaped script
    // literal.
    const QString quoted =
        QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // The paste event is made inside the page with its own data, so the system clipboard is not
    // touched.
    evaluate(QStringLiteral(R"((() => {
        const data = new DataTransfer();
        data.setData('text/html', %1);
        const doc = document.querySelector('.vx-doc');
        doc.focus();
        doc.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        doc.blur();
        return true;
    })())")
                 .arg(quoted));
}

void PageHarness::evaluated(int id, const QVariant &result)
{
    m_results.insert(id, result);
}

bool PageHarness::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // The page runs in another process: this is a real wait, bounded.
    return test::waitUntil(done, timeoutMs);
}

// Skips the first `after` messages of this type: 0 finds the first, 1 the second. To wait for a
// new one, take messagesOf(type).size() before the action and pass it here. Empty when the time
// runs out.
std::optional<QJsonObject> PageHarness::waitForMessage(const QString &type, qsizetype after, int timeoutMs)
{
    std::optional<QJsonObject> found;
    waitUntil(
        [&] {
            qsizetype seen = 0;
            for (const QJsonObject &message : m_messages) {
                if (message.value(QStringLiteral("type")).toString() == type && seen++ >= after) {
                    found = message;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QList<QJsonObject> PageHarness::messagesOf(const QString &type) const
{
    QList<QJsonObject> list;
    for (const QJsonObject &message : m_messages) {
        if (message.value(QStringLiteral("type")).toString() == type) {
            list.append(message);
        }
    }
    return list;
}

// Accepts an object or its JSON text. Anything else, or text that does not parse to an object, is
// logged as an empty object, whose type reads as an empty string.
void PageHarness::postMessage(const QJsonValue &message)
{
    QJsonObject object = message.toObject();
    if (message.isString()) {
        object = QJsonDocument::fromJson(message.toString().toUtf8()).object();
    }
    m_messages.append(object);
}

// Does the work of PageHarness::evaluate for a view without the harness scene. The script callback
// stores into a shared result object, and its done flag tells a script that returned nothing from
// one still running. On timeout the value is unset, so the QVariant is invalid.
QVariant evaluateInView(QQmlEngine &engine, QQuickItem &view, const QString &script, int timeoutMs)
{
    QJSValue result = engine.newObject();
    const QJSValue make = engine.evaluate(
        QStringLiteral("(function (result) { return function (r) { result.value = r; result.done = true } })"));
    const QJSValue callback = make.call({result});
    QMetaObject::invokeMethod(&view, "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, callback));
    test::waitUntil([&] { return result.property(QStringLiteral("done")).toBool(); }, timeoutMs);
    return result.property(QStringLiteral("value")).toVariant();
}

} // namespace vx::harness
