/*
 * Builds the main window from QML and wraps it for the rest of the application. The constructor
 * creates the window, sets up its frame and filters its events; if creation fails, it logs the
 * error and leaves m_window null. The other methods check for that, so a failed window turns calls
 * into no-ops, isVisible() into false and frame() into nothing. Close events are caught in
 * eventFilter(), which keeps the window alive until the destructor deletes it.
 */
#include "mainwindow/quick_main_window.h"

#include "mainwindow/main_window_view.h"
#include "platform/logging.h"
#include "ui/first_frame.h"
#include "ui/item_tree.h"
#include "ui/titled_window.h"
#include "ui/window_frame.h"

#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// The window's views are linked in: the application loads them by address.
Q_IMPORT_QML_PLUGIN(Vellumix_MainWindowPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_FormattingPlugin)

namespace vx {

namespace {

constexpr auto kView = "qrc:/qt/qml/Vellumix/MainWindow/MainWindow.qml";

} // namespace

QuickMainWindow::QuickMainWindow(QQmlEngine &engine, MainWindowView &view, Defaults &defaults, QObject *parent)
    : QObject(parent)
{
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(kView)));
    if (!component.isReady()) {
        qCCritical(lcApp).noquote() << "janela principal não criada:" << component.errorString();
        return;
    }
    // The view is handed over as an initial property, so bindings find it at their first
    // evaluation instead of reading null. The object comes without a parent, and deleting it is up
    // to this class.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&view)}});
    m_window = qobject_cast<QQuickWindow *>(object);
    if (!m_window) {
        qCCritical(lcApp).noquote() << "janela principal não criada:" << component.errorString();
        // Covers both a failed creation, where deleting null does nothing, and a root object that
        // is not a window.
        delete object;
        return;
    }
    m_window->setObjectName(QString::fromLatin1(kObjectName));
    m_window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    WindowFrame::restoreAndKeep(*m_window, defaults, QString::fromLatin1(kFrameName), QSize(1280, 800),
                                QSize(720, 480));
    m_window->installEventFilter(this);
}

QuickMainWindow::~QuickMainWindow()
{
    if (m_window) {
        // Gone before the view model it reads.
        m_window->hide();
        hideItemsForDeletion(*m_window);
        // Deleted directly rather than with deleteLater(), so no binding can still read the view
        // model once this destructor returns.
        delete m_window.data();
    }
}

bool QuickMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the main window only hides it: its tabs and their pages stay.
    if (watched == m_window && event->type() == QEvent::Close) {
        event->ignore();
        // With a callback set, hiding the window is left entirely to it.
        if (onCloseRequested) {
            onCloseRequested();
        } else {
            m_window->hide();
        }
        // Returning true keeps the event from the window's own close handling.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QuickMainWindow::show()
{
    if (m_window) {
        showWhenDrawn(*m_window);
    }
}

void QuickMainWindow::activate()
{
    if (m_window) {
        bringToFront(*m_window);
    }
}

void QuickMainWindow::hide()
{
    if (m_window) {
        m_window->hide();
    }
}

void QuickMainWindow::setTitle(const QString &title)
{
    if (m_window && m_window->title() != title) {
        m_window->setTitle(title);
    }
}

bool QuickMainWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

std::optional<QRectF> QuickMainWindow::frame() const
{
    if (!m_window) {
        return std::nullopt;
    }
    return QRectF(m_window->frameGeometry());
}

} // namespace vx
