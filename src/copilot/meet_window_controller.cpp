/*
 * Hosts the meeting page in a QML window and links it to the settings and the rest of the
 * application. The constructor fills the model with callbacks, picks a profile, builds the view
 * and restores the frame. Navigation requests that reach the model are judged by the web policy,
 * and the outcome leaves through those callbacks. If the view can't be built, the window pointers
 * stay null and later calls pass over them. Destruction deletes the window explicitly, so that the
 * page goes before its profile.
 */
#include "copilot/meet_window_controller.h"

#include "copilot/meet_web_profiles.h"
#include "copilot/meet_web_session.h"
#include "editor/quick_editor_page.h"
#include "platform/app_config.h"
#include "platform/defaults.h"
#include "platform/logging.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QScreen>
#include <QWebEngineCertificateError>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be imported by name, or the linker may drop it and the
// module's types with it.
Q_IMPORT_QML_PLUGIN(Vellumix_CopilotPlugin)

namespace vx {

namespace {

const QString kView = QStringLiteral("qrc:/qt/qml/Vellumix/Copilot/MeetWindow.qml");
const QUrl kBlank(QStringLiteral("about:blank"));
constexpr int kLoadTimeoutMs = 60000;

QString frameKey()
{
    return QStringLiteral("windowFrame.") + QLatin1String(MeetWindowController::kFrameName);
}

} // namespace

// --- The view's model --------------------------------------------------------------

void MeetWindowModel::setKeepInFront(bool on)
{
    if (m_keepInFront != on) {
        m_keepInFront = on;
        emit keepInFrontChanged();
    }
}

// Returns true only when the page itself may load the address. For openInApp and openInBrowser,
// follow() has already handed the link over by the time false is returned.
bool MeetWindowModel::navigate(const QUrl &url, bool mainFrame)
{
    const MeetNavigation decision = MeetWebPolicy::navigation(url, mainFrame, publicURL, isAppLink);
    follow(decision, url);
    return decision.kind == MeetNavigation::Kind::allow;
}

void MeetWindowModel::newWindow(const QUrl &url)
{
    follow(MeetWebPolicy::newWindow(url, publicURL, isAppLink), url);
}

void MeetWindowModel::follow(const MeetNavigation &navigation, const QUrl &url)
{
    switch (navigation.kind) {
    case MeetNavigation::Kind::openInApp:
        if (openInApp) {
            openInApp(navigation.appLink);
        }
        break;
    case MeetNavigation::Kind::openInBrowser:
        if (openInBrowser) {
            openInBrowser(url);
        }
        break;
    case MeetNavigation::Kind::allow:
    case MeetNavigation::Kind::cancel:
        break;
    }
}

bool MeetWindowModel::grants(const QUrl &securityOrigin, bool cameraOrMicrophone, const QUrl &pageUrl) const
{
    // A request for anything other than camera or microphone is refused, even on the public site.
    return cameraOrMicrophone && MeetWebPolicy::grantsMedia(securityOrigin, pageUrl, publicURL);
}

void MeetWindowModel::togglePin()
{
    if (onTogglePin) {
        onTogglePin();
    }
}

void MeetWindowModel::close()
{
    if (onClose) {
        // Calls a copy, so the function object survives if the call clears onClose or destroys
        // this model; no member is touched afterwards.
        auto closing = onClose;
        closing();
    }
}

// --- The window --------------------------------------------------------------------

MeetWindowController::MeetWindowController(QQmlEngine &engine, MeetWebProfiles &profiles, Defaults &defaults,
                                           QUrl publicURL, const std::optional<QString> &userId, Links links,
                                           QObject *parent)
    : QObject(parent), m_defaults(defaults), m_publicURL(std::move(publicURL)), m_model(new MeetWindowModel(this))
{
    m_model->publicURL = m_publicURL;
    m_model->isAppLink = std::move(links.isAppLink);
    m_model->openInApp = std::move(links.openInApp);
    m_model->openInBrowser = std::move(links.openInBrowser);
    m_model->onTogglePin = [this] { togglePin(); };
    m_model->onClose = [this] { close(); };

    if (userId) {
        const QUuid id = MeetWebSession::identifier(*userId);
        // Listed before the profile is made, so a store is already on the list when its
        // directories appear.
        MeetWebSession::remember(id, m_defaults);
        m_profile = profiles.persistent(id);
    } else {
        m_profile = MeetWebProfiles::offTheRecord(this);
    }

    QQmlComponent component(&engine, QUrl(kView));
    if (!component.isReady()) {
        qCCritical(lcCopilot).noquote() << "meeting window unavailable:" << component.errorString();
        return;
    }
    // Initial properties are set before creation completes, so the view's bindings find the model
    // and the profile from the start.
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(m_model.data())},
         {QStringLiteral("profile"), QVariant::fromValue(m_profile.data())}});
    m_window = qobject_cast<QQuickWindow *>(object);
    if (!m_window) {
        qCCritical(lcCopilot).noquote() << "meeting window unavailable:" << component.errorString();
        delete object;
        return;
    }
    // The destructor deletes the window, so the QML engine must not collect it as garbage.
    QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
    // From here the model dies with the window, which is why the destructor checks m_model first.
    m_model->setParent(m_window);
    m_view = m_window->findChild<QQuickItem *>(QStringLiteral("meetView"));
    if (m_view) {
        const QMetaObject *view = m_view->metaObject();
        // m_view is known here only as a QQuickItem, so its signal is found by name through the
        // meta-object and connected to the matching slot.
        for (int i = 0; i < view->methodCount(); ++i) {
            const QMetaMethod method = view->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == "certificateError") {
                connect(m_view, method, this,
                        metaObject()->method(metaObject()->indexOfSlot(
                            "certificateError(QWebEngineCertificateError)")));
            }
        }
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), kSize);
    // Set before the signals below are connected, so that restoring a frame doesn't write it back.
    m_window->setGeometry(initialFrame(savedFrame(), available));
    connect(m_window, &QWindow::xChanged, this, &MeetWindowController::saveFrame);
    connect(m_window, &QWindow::yChanged, this, &MeetWindowController::saveFrame);
    connect(m_window, &QWindow::widthChanged, this, &MeetWindowController::saveFrame);
    connect(m_window, &QWindow::heightChanged, this, &MeetWindowController::saveFrame);
    applyKeepInFront();
}

MeetWindowController::~MeetWindowController()
{
    // Deleting the window can still lead to calls on the model; with these callbacks cleared, they
    // no longer reach a controller that is being destroyed.
    if (m_model) {
        m_model->onTogglePin = nullptr;
        m_model->onClose = nullptr;
        m_model->openInApp = nullptr;
        m_model->openInBrowser = nullptr;
    }
    // The page goes before its profile can: never later than this.
    delete m_window.data();
}

QRect MeetWindowController::initialFrame(const std::optional<QRect> &saved, const QRect &available)
{
    // A frame with a width or height of zero or less isn't valid and gives the centred default. A
    // valid one keeps its corner, and a side below the minimum is raised to it.
    if (saved && saved->isValid()) {
        return QRect(saved->topLeft(), saved->size().expandedTo(kMinimumSize));
    }
    QRect frame(QPoint(), kSize);
    frame.moveCenter(available.center());
    return frame;
}

std::optional<QRect> MeetWindowController::savedFrame() const
{
    const std::optional<QJsonValue> value = m_defaults.value(frameKey());
    if (!value || !value->isArray() || value->toArray().size() != 4) {
        return std::nullopt;
    }
    const QJsonArray numbers = value->toArray();
    // toInt() would read a non-number as 0, so one bad element discards the whole frame.
    if (!std::all_of(numbers.begin(), numbers.end(), [](const QJsonValue &n) { return n.isDouble(); })) {
        return std::nullopt;
    }
    return QRect(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt());
}

void MeetWindowController::saveFrame()
{
    // close() sets m_closing before it hides the window, so geometry changes made while closing
    // are not saved.
    if (!m_window || !m_window->isVisible() || m_closing) {
        return;
    }
    const QRect frame = m_window->geometry();
    m_defaults.setValue(frameKey(), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
}

std::optional<QUrl> MeetWindowController::currentUrl() const
{
    if (!m_view) {
        return std::nullopt;
    }
    const QUrl url = m_view->property("url").toUrl();
    // An empty address counts as nothing shown, the case in which needsLoad() goes by the last
    // target instead.
    return url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
}

void MeetWindowController::show()
{
    if (!m_window) {
        return;
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void MeetWindowController::load(const MeetTarget &target, const QString &code)
{
    // Recorded even without a view, so the latest request is known although nothing loads.
    m_target = target;
    if (m_view) {
        m_view->setProperty("url", target.handoffURL(code, m_publicURL));
    }
}

void MeetWindowController::close()
{
    if (m_closing) {
        return;
    }
    // Set before anything else, so a second call, even one made from onClosed, returns at once.
    m_closing = true;
    if (m_view) {
        // The window is only hidden below, so the page is stopped and blanked here; otherwise it
        // would go on running unseen.
        QMetaObject::invokeMethod(m_view, "stop");
        m_view->setProperty("url", kBlank);
    }
    if (m_window) {
        m_window->hide();
    }
    if (onClosed) {
        // Copied because the handler may replace onClosed or delete this controller while it runs.
        auto closed = onClosed;
        closed();
    }
}

void MeetWindowController::togglePin()
{
    // A missing setting counts as off, so the first toggle turns it on.
    m_defaults.setBool(kKeepInFrontKey, !m_defaults.boolValue(kKeepInFrontKey).value_or(false));
    applyKeepInFront();
}

void MeetWindowController::applyKeepInFront()
{
    const bool on = m_defaults.boolValue(kKeepInFrontKey).value_or(false);
    m_model->setKeepInFront(on);
    if (m_window) {
        m_window->setFlag(Qt::WindowStaysOnTopHint, on);
    }
}

void MeetWindowController::certificateError(const QWebEngineCertificateError &error)
{
    // Answering needs a non-const object; copies share their state, so the answer reaches the
    // engine's own error.
    QWebEngineCertificateError answer = error;
    // The engine's objection is overruled only if chainsTo() accepts the chain for this host with
    // the configured certificates; otherwise the certificate is refused.
    if (QuickEditorPage::chainsTo(error.certificateChain(), error.url().host(), AppConfig::trustedCertificates())) {
        answer.acceptCertificate();
    } else {
        qCWarning(lcCopilot) << "meeting: refused the certificate of" << error.url().host() << error.description();
        answer.rejectCertificate();
    }
}

} // namespace vx
