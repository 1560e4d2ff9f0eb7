/*
 * Wraps a QML web view as an editor page that C++ code can drive. The constructor creates the view
 * from one component per engine, registers the object the page talks to and connects the view's
 * signals by name; from then on events reach the owner through optional callbacks. Scripts run in
 * the page report back through a second object, which carries both thrown errors and the markers
 * of afterScripts(). If the view cannot be created, m_item stays null and the public methods do
 * nothing or return an empty answer. The certificate check uses OpenSSL directly and depends only
 * on its arguments.
 */
#include "editor/quick_editor_page.h"

#include "editor/editor_scheme.h"
#include "platform/app_config.h"
#include "platform/logging.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QHostAddress>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>
#include <vector>

namespace vx {

namespace {

// C++ reaches this view by property name, so bridgeChannel, accessibleName, edgeFade, fadeAt0 to 3
// and fadeAlpha0 to 3 must keep their names. The zoom factor is put back to 1.0 whenever it
// changes. A tooltip is kept inside the view: 120 wide, asked for at x 250 in a view 300 wide, it
// lands at 180. With a height of 30 at y 160 in a view 200 high, 210 would be too low, so it goes
// above the pointer, at 122.
const char *const kViewSource = R"(
import QtQuick
import QtQuick.Controls.Basic
import QtWebEngine
import QtWebChannel
import Qt5Compat.GraphicalEffects

WebEngineView {
    id: view
    property string accessibleName
    property WebChannel bridgeChannel: WebChannel {}
    webChannel: bridgeChannel
    backgroundColor: "transparent"
    Accessible.name: accessibleName
    onZoomFactorChanged: if (zoomFactor !== 1.0) zoomFactor = 1.0

    // The page's own tooltips (a button's title), which the view does not
    // show by itself here: below the pointer, inside the window.
    ToolTip {
        id: pageTip
        delay: 0
        timeout: 5000
    }
    onTooltipRequested: function(request) {
        if (request.type === TooltipRequest.Show && request.text.length > 0) {
            pageTip.text = request.text;
            pageTip.x = Math.max(0, Math.min(request.x, view.width - pageTip.implicitWidth));
            pageTip.y = request.y + 20 + pageTip.implicitHeight <= view.height ? request.y + 20
                                                                               : request.y - 8 - pageTip.implicitHeight;
            pageTip.open();
        } else {
            pageTip.close();
        }
        request.accepted = true;
    }

    // The edge fade: four stops from the top edge (0) to the bottom edge (1).
    property bool edgeFade: false
    property real fadeAt0: 0
    property real fadeAt1: 0
    property real fadeAt2: 1
    property real fadeAt3: 1
    property real fadeAlpha0: 1
    property real fadeAlpha1: 1
    property real fadeAlpha2: 1
    property real fadeAlpha3: 1
    layer.enabled: edgeFade
    layer.effect: OpacityMask { maskSource: fadeMask }
    Rectangle {
        id: fadeMask
        visible: false
        width: view.width
        height: view.height
        gradient: Gradient {
            GradientStop { position: view.fadeAt0; color: Qt.rgba(0, 0, 0, view.fadeAlpha0) }
            GradientStop { position: view.fadeAt1; color: Qt.rgba(0, 0, 0, view.fadeAlpha1) }
            GradientStop { position: view.fadeAt2; color: Qt.rgba(0, 0, 0, view.fadeAlpha2) }
            GradientStop { position: view.fadeAt3; color: Qt.rgba(0, 0, 0, view.fadeAlpha3) }
        }
    }
}
)";

// Converts by way of DER, the form both libraries share. d2i_X509 moves the pointer it is given,
// hence the separate `bytes`. The result is null when the data cannot be read, which callers have
// to test.
std::unique_ptr<X509, decltype(&X509_free)> x509Of(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    return {d2i_X509(nullptr, &bytes, der.size()), X509_free};
}

// One compiled view per engine, kept for every page.
QQmlComponent &viewComponent(QQmlEngine &engine)
{
    // The component is found again through a dynamic property of the engine and is the engine's
    // child, so it goes when the engine does and no global table is needed.
    static constexpr char kKey[] = "vellumixEditorView";
    auto *component = engine.property(kKey).value<QQmlComponent *>();
    if (!component) {
        component = new QQmlComponent(&engine, &engine);
        component->setData(kViewSource, QUrl(QStringLiteral("qrc:/vellumix/editor/EditorWebView.qml")));
        engine.setProperty(kKey, QVariant::fromValue(component));
    }
    return *component;
}

} // namespace

// Compiles the shared view ahead of time, so that the first page made with this engine finds it
// ready.
void QuickEditorPage::prepare(QQmlEngine &engine)
{
    viewComponent(engine);
}

// Splits Qt's single phase into a pair: the fingers' phase first, the momentum's second, with at
// most one of them set. Begin, Update, Momentum, Momentum, End gives began, changed, then momentum
// began, changed, ended. The caller keeps `inMomentum` between events, since one event alone does
// not tell where the momentum starts.
QuickEditorPage::WheelPhasePair QuickEditorPage::wheelPhases(Qt::ScrollPhase phase, bool *inMomentum)
{
    switch (phase) {
    case Qt::ScrollBegin:
        *inMomentum = false;
        return {WheelPhaseFlag::began, {}};
    case Qt::ScrollUpdate:
        return {WheelPhaseFlag::changed, {}};
    case Qt::ScrollMomentum:
        // Qt marks every momentum event alike: the first one begins it.
        return {{}, std::exchange(*inMomentum, true) ? WheelPhaseFlag::changed : WheelPhaseFlag::began};
    case Qt::ScrollEnd:
        // The end belongs to whichever part was running: to the momentum if one had begun, else to
        // the fingers. The exchange also clears the flag for the next gesture.
        if (std::exchange(*inMomentum, false)) {
            return {{}, WheelPhaseFlag::ended};
        }
        return {WheelPhaseFlag::ended, {}};
    case Qt::NoScrollPhase:
        break;
    }
    return {{}, {}};
}

// Called from the page over the web channel. Like the two methods below, it drops the call when no
// callback is set.
void EditorChannelObject::postMessage(const QJsonValue &body)
{
    if (onMessage) {
        onMessage(body);
    }
}

void EditorChannelObject::scriptError(const QString &error)
{
    if (onScriptError) {
        onScriptError(error);
    }
}

void EditorChannelObject::scriptsRan(int id)
{
    if (onScriptsRan) {
        onScriptsRan(id);
    }
}

QuickEditorPage::QuickEditorPage(QQmlEngine &engine, QQuickWebEngineProfile &profile, QObject *parent)
    : QObject(parent), m_channelObject(new EditorChannelObject(this))
{
    QQmlComponent &component = viewComponent(engine);
    // Initial properties are set before creation completes, so the view starts out with this
    // profile instead of being switched to it later.
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("profile"), QVariant::fromValue(&profile)},
         {QStringLiteral("accessibleName"), tr("Texto da nota")}});
    m_item = qobject_cast<QQuickItem *>(object);
    if (!m_item) {
        qCCritical(lcEditor).noquote() << "editor: web view unavailable:" << component.errorString();
        // Reached with null when creation failed, which delete accepts, or with an object that is
        // no item and would otherwise leak.
        delete object;
        return;
    }
    // The destructor deletes the view, so the script engine must not collect it as well.
    QQmlEngine::setObjectOwnership(m_item, QQmlEngine::CppOwnership);

    if (auto *channel = qobject_cast<QWebChannel *>(m_item->property("bridgeChannel").value<QObject *>())) {
        channel->registerObject(QStringLiteral("vellumix"), m_channelObject);
    }
    m_channelObject->onMessage = [this](const QJsonValue &body) {
        // Only a page of the private scheme speaks for the application (a
        // sub-frame has no channel transport at all).
        if (onMessage && isOnPrivateScheme()) {
            onMessage(body);
        }
    };
    // The script errors come back through an object of their own, which the
    // page cannot reach.
    auto *sinkObject = new EditorChannelObject(this);
    sinkObject->onScriptError = [this](const QString &error) {
        if (onScriptError) {
            onScriptError(error);
        }
    };
    sinkObject->onScriptsRan = [this](int id) {
        // take() removes the entry, so each callback runs at most once; an unknown id yields an
        // empty function and is passed over.
        if (auto done = m_afterScripts.take(id)) {
            done();
        }
    };
    // Both objects are children of this page. Handing them to script must not pass their ownership
    // to the engine's garbage collector.
    QQmlEngine::setObjectOwnership(m_channelObject, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(sinkObject, QQmlEngine::CppOwnership);
    const QJSValue sink = engine.newQObject(sinkObject);
    // A function is built around the sink so that it can be passed to runJavaScript as the
    // completion. Only a string counts as an error; the null of a script that ran through is
    // ignored.
    m_scriptDone = engine.evaluate(QStringLiteral(
                                       "(function (sink) { return function (result) {"
                                       " if (typeof result === 'string') sink.scriptError(result); }; })"))
                       .call({sink});
    // One level deeper than the function above: calling it with an id returns the completion for
    // that marker alone.
    m_markerDone = engine.evaluate(QStringLiteral(
                                       "(function (sink) { return function (id) {"
                                       " return function () { sink.scriptsRan(id); }; }; })"))
                       .call({sink});

    connectSignal("navigationRequested", "navigationRequested(QWebEngineNavigationRequest*)");
    connectSignal("newWindowRequested", "newWindowRequested()");
    connectSignal("renderProcessTerminated", "renderProcessTerminated()");
    connectSignal("certificateError", "certificateError(QWebEngineCertificateError)");
    connectSignal("loadingChanged", "loadingChanged(QWebEngineLoadingInfo)");
    m_item->installEventFilter(this);
    connect(m_item, &QQuickItem::visibleChanged, this, &QuickEditorPage::matchDrawingItems);
    connect(m_item, &QQuickItem::childrenChanged, this, &QuickEditorPage::matchDrawingItems);
    connect(m_item, &QQuickItem::windowChanged, this, &QuickEditorPage::followWindow);
    // Covers a view that is already in a window, for which windowChanged would not fire.
    followWindow(m_item->window());
}

void QuickEditorPage::followWindow(QQuickWindow *window)
{
    // Drops the connection to the window before, which would otherwise go on hiding and showing
    // the view after it moved.
    disconnect(m_windowShown);
    if (!window) {
        return;
    }
    // A hidden window draws nothing, yet the web engine keeps its page
    // "shown" and its compositor ticking every frame for a picture nobody
    // takes. The view hides with its window (the page is told it is hidden
    // and stops drawing) and shows again with it. A window not yet shown
    // leaves the view as it is, so that pages made ahead load at full speed.
    m_windowShown = connect(window, &QWindow::visibleChanged, m_item, [item = m_item.data()](bool visible) {
        // The view is the context of the connection, so Qt removes the connection with it and the
        // raw pointer is not used afterwards.
        item->setVisible(visible);
    });
}

void QuickEditorPage::matchDrawingItems()
{
    // The view draws its page through an item of the engine's own, made anew
    // for each render process. When that process goes (a crash, the end of
    // the application), the engine deletes the item later and the deletion
    // takes it off the view: an item that was hidden only through the view
    // then turns visible by itself and tells the gone process so, which
    // crashes the application. Hiding the item itself along with the view
    // leaves it nothing to change as it goes.
    if (!m_item) {
        return;
    }
    const bool visible = m_item->isVisible();
    for (QQuickItem *child : m_item->childItems()) {
        // Matched by class name because the type is internal to Qt WebEngine and has no public
        // header to cast with.
        if (child->inherits("QtWebEngineCore::RenderWidgetHostViewQtDelegateItem")) {
            child->setVisible(visible);
        }
    }
}

// The view's C++ type is not public, so its signals are looked up at run time. The signal is
// matched by name alone, whatever its parameters, and the first match is taken. The slot needs its
// exact normalised signature and may take fewer arguments than the signal, as newWindowRequested()
// does.
void QuickEditorPage::connectSignal(const char *signal, const char *slot)
{
    const QMetaObject *view = m_item->metaObject();
    const int slotIndex = metaObject()->indexOfSlot(slot);
    for (int i = 0; i < view->methodCount(); ++i) {
        const QMetaMethod method = view->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == signal) {
            connect(m_item, method, this, metaObject()->method(slotIndex));
            return;
        }
    }
    qCWarning(lcEditor) << "editor: the web view has no signal" << signal;
}

QuickEditorPage::~QuickEditorPage()
{
    if (m_item) {
        // The view's last signals, as it goes, find no page to call.
        disconnect(m_item, nullptr, this, nullptr);
    }
    // Deleting null does nothing, so a page whose view was never made needs no test.
    delete m_item.data();
}

void QuickEditorPage::setEdgeFade(FadeStops stops)
{
    m_fadeStops = std::move(stops);
    if (!m_item) {
        return;
    }
    // The old connection goes first: setting a fade twice would otherwise run the update twice per
    // height change, and clearing it would leave the update connected. An empty function turns the
    // fade off.
    disconnect(m_fadeConnection);
    m_item->setProperty("edgeFade", static_cast<bool>(m_fadeStops));
    if (m_fadeStops) {
        m_fadeConnection = connect(m_item, &QQuickItem::heightChanged, this, &QuickEditorPage::updateEdgeFade);
        updateEdgeFade();
    }
}

void QuickEditorPage::updateEdgeFade()
{
    if (!m_item || !m_fadeStops) {
        return;
    }
    // The stops are pairs of location and alpha worked out for the current height, which is why a
    // new height asks for them again. An empty list keeps the values set before.
    const QList<std::pair<double, double>> stops = m_fadeStops(m_item->height());
    if (stops.isEmpty()) {
        return;
    }
    // Fewer than four stops repeat the last one.
    for (int i = 0; i < 4; ++i) {
        // With three stops the indexes used are 0, 1, 2 and 2, so the mask's last two stops
        // coincide.
        const auto &[location, alpha] = stops.at(std::min<qsizetype>(i, stops.size() - 1));
        m_item->setProperty(QByteArray("fadeAt") + QByteArray::number(i), location);
        m_item->setProperty(QByteArray("fadeAlpha") + QByteArray::number(i), alpha);
    }
}

void QuickEditorPage::load(const QUrl &url)
{
    if (m_item) {
        m_item->setProperty("url", url);
    }
}

// Runs a script for its effect and reports what it throws to onScriptError. The text becomes the
// body of a function, so its variables stay local. It must not return a string of its own, which
// would be taken for an error, nor end in a line comment, which would swallow the closing text.
void QuickEditorPage::runScript(const QString &script)
{
    if (!m_item) {
        return;
    }
    // The script's value is the text of what it threw, or nothing.
    const QString wrapped =
        QStringLiteral("(function(){try{") + script + QStringLiteral(";return null}catch(e){return String(e)}})()");
    QMetaObject::invokeMethod(m_item, "runJavaScript", Q_ARG(QString, wrapped), Q_ARG(QJSValue, m_scriptDone));
}

// Calls `done` once the scripts passed to runScript() before it have run. Without a view `done` is
// dropped and not called, so nothing that must happen in any case may depend on it.
void QuickEditorPage::afterScripts(std::function<void()> done)
{
    if (!m_item) {
        return;
    }
    // The page evaluates scripts in the order they were run: the completion
    // of an empty one comes after every earlier one.
    const int id = ++m_nextMarker;
    // Stored under its id before the script is sent, so that the completion finds it. The script's
    // value "0" is ignored; the id travels in the completion function.
    m_afterScripts.insert(id, std::move(done));
    QMetaObject::invokeMethod(m_item, "runJavaScript", Q_ARG(QString, QStringLiteral("0")),
                              Q_ARG(QJSValue, m_markerDone.call({QJSValue(id)})));
}

void QuickEditorPage::stopLoading()
{
    if (m_item) {
        QMetaObject::invokeMethod(m_item, "stop");
    }
}

void QuickEditorPage::focus()
{
    if (m_item && m_item->window()) {
        m_item->forceActiveFocus();
    }
}

// True only if the view's window is the one with the keyboard and the focused item in it is the
// view or lies inside it.
bool QuickEditorPage::hasKeyboard() const
{
    if (!m_item || !m_item->window() || m_item->window() != QGuiApplication::focusWindow()) {
        return false;
    }
    // The view gives the focus to an item of its own inside it.
    for (const QQuickItem *item = m_item->window()->activeFocusItem(); item; item = item->parentItem()) {
        if (item == m_item) {
            return true;
        }
    }
    return false;
}

// Only the corner is mapped, since moving to screen coordinates leaves the size as it is: in a
// view at (100, 50), a rectangle at (10, 20) of 30 by 40 comes out at (110, 70), still 30 by 40.
// Without a window there is no position to give.
std::optional<QRectF> QuickEditorPage::toScreen(const QRectF &rect) const
{
    if (!m_item || !m_item->window()) {
        return std::nullopt;
    }
    const QPointF topLeft = m_item->mapToGlobal(rect.topLeft());
    return QRectF(topLeft, rect.size());
}

bool QuickEditorPage::isOnPrivateScheme() const
{
    // Read from the view at each call, so the answer follows the page when it navigates elsewhere.
    return m_item && m_item->property("url").toUrl().scheme() == QLatin1String(kEditorScheme);
}

void QuickEditorPage::setAccessibleName(const QString &name)
{
    if (m_item) {
        m_item->setProperty("accessibleName", name);
    }
}

bool QuickEditorPage::eventFilter(QObject *watched, QEvent *event)
{
    // A pinch is consumed when a handler is set, so the web view does not see it. A wheel event is
    // only observed: its phase is reported and the event goes on to the view, which still scrolls.
    if (watched == m_item && event->type() == QEvent::NativeGesture && onPinch) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            onPinch(gesture->value(), gesture->position());
            return true;
        }
    }
    if (watched == m_item && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const auto [gesture, momentum] = wheelPhases(wheel->phase(), &m_inMomentum);
        const auto phase = m_phases.phase(gesture, momentum);
        if (phase && onScrollPhase) {
            onScrollPhase(*phase);
        }
    }
    return QObject::eventFilter(watched, event);
}

void QuickEditorPage::navigationRequested(QWebEngineNavigationRequest *request)
{
    // Sub-frames of the editor's own scheme load without asking. Everything else is the owner's
    // decision, and without a handler it is refused.
    if (!request->isMainFrame() && request->url().scheme() == QLatin1String("vellumix-editor")) {
        request->accept();
        return;
    }
    if (onNavigation && onNavigation(request->url(), navigationType(request->navigationType()))) {
        request->accept();
    } else {
        request->reject();
    }
}

NavigationType QuickEditorPage::navigationType(int type)
{
    switch (type) {
    case QWebEngineNavigationRequest::LinkClickedNavigation:
        return NavigationType::link;
    case QWebEngineNavigationRequest::BackForwardNavigation:
        return NavigationType::backForward;
    // Typed addresses, form submissions, reloads and redirects all end up here.
    default:
        return NavigationType::other;
    }
}

void QuickEditorPage::newWindowRequested()
{
    // No window is made: the request stays unanswered and nothing opens.
}

// The signal's status and exit code are not taken over, so the owner learns only that the process
// has ended.
void QuickEditorPage::renderProcessTerminated()
{
    if (onProcessTerminated) {
        onProcessTerminated();
    }
}

void QuickEditorPage::certificateError(const QWebEngineCertificateError &error)
{
    // The parameter is const while answering changes the object, so the answer is given through a
    // copy that stands for the same request.
    QWebEngineCertificateError answer = error;
    if (chainsTo(error.certificateChain(), error.url().host(), AppConfig::trustedCertificates())) {
        answer.acceptCertificate();
    } else {
        qCWarning(lcEditor) << "editor: refused the certificate of" << error.url().host() << error.description();
        answer.rejectCertificate();
    }
}

void QuickEditorPage::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // A start is no result. Of the others only success gives true, so a load ended by
    // stopLoading() is reported as false, just like a failed one.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        return;
    }
    if (onLoadFinished) {
        onLoadFinished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
    }
}

// Tells whether the chain, with the server's own certificate first, leads to one of the trusted
// certificates and is valid for the host as a TLS server. An empty argument or a certificate that
// cannot be read gives false.
bool QuickEditorPage::chainsTo(const QList<QSslCertificate> &chain, const QString &host,
                               const QList<QSslCertificate> &trusted)
{
    if (chain.isEmpty() || trusted.isEmpty() || host.isEmpty()) {
        return false;
    }
    // Qt verifies only against its default configuration's authorities; the
    // page's certificates are checked against exactly the trusted ones here.
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    for (const QSslCertificate &certificate : trusted) {
        const auto authority = x509Of(certificate);
        // The store takes its own reference, so `authority` may be freed at the end of each round.
        // One unusable trusted certificate fails the whole check instead of being left out.
        if (!authority || X509_STORE_add_cert(store.get(), authority.get()) != 1) {
            return false;
        }
    }
    const auto leaf = x509Of(chain.first());
    if (!leaf) {
        return false;
    }
    // The stack holds bare pointers and its deleter frees only the stack itself, so this vector
    // owns the certificates. It is declared first and therefore outlives the stack.
    std::vector<std::unique_ptr<X509, decltype(&X509_free)>> held;
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509) *)>
        intermediates(sk_X509_new_null(), [](STACK_OF(X509) *stack) { sk_X509_free(stack); });
    // Starts at 1 because the first certificate is the leaf. The rest only help to build a path;
    // being in this list does not make them trusted.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        auto certificate = x509Of(chain.at(i));
        if (!certificate) {
            return false;
        }
        sk_X509_push(intermediates.get(), certificate.get());
        held.push_back(std::move(certificate));
    }
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(),
                                                                           X509_STORE_CTX_free);
    // The context borrows the store, the leaf and the intermediates without owning them. It is
    // declared after them and so is freed before them.
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) {
        return false;
    }
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    // A numeric host is compared with the certificate's IP address entries, a name with its DNS
    // names. Without this step the chain alone would be checked, and a certificate issued for
    // another host would pass.
    const bool isAddress = !QHostAddress(host).isNull();
    const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData())
                                : X509_VERIFY_PARAM_set1_host(parameters, name.constData(), name.size());
    if (named != 1) {
        return false;
    }
    // The function returns 1 for a verified chain, 0 for a failed one and can return a negative
    // number on an error, so a plain conversion to bool would take errors for success.
    return X509_verify_cert(context.get()) == 1;
}

} // namespace vx
