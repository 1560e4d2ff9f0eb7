#include "platform/clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include <memory>
#include <utility>

namespace vx {

namespace {

// The window of the program asking for the clipboard right now: Qt answers
// a selection request on the main thread, right after the filters saw it.
class SelectionRequests final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            asking = reinterpret_cast<const xcb_selection_request_event_t *>(event)->requestor;
            // A request that reads no text (the formats) leaves no reader
            // behind for this process's own reads.
            QTimer::singleShot(0, qApp, [alive = std::weak_ptr<bool>(m_alive), this] {
                if (!alive.expired()) {
                    asking = Clipboard::kOwnReader;
                }
            });
        }
        return false;
    }

    // The reader of a read happening now, once: a read outside any request
    // is this process's own.
    quint32 take() { return std::exchange(asking, Clipboard::kOwnReader); }

private:
    quint32 asking = Clipboard::kOwnReader;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What we offer: it tells each time the text is taken out of it, and by whom.
class ServedMimeData final : public QMimeData {
public:
    std::function<void(quint32)> onServed;
    std::shared_ptr<SelectionRequests> requests;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        const QVariant data = QMimeData::retrieveData(mimeType, type);
        if (onServed && mimeType.startsWith(QLatin1String("text/"))) {
            const quint32 reader = requests ? requests->take() : Clipboard::kOwnReader;
            // Told after the request was answered, never inside it.
            QTimer::singleShot(0, qApp, [served = onServed, reader] { served(reader); });
        }
        return data;
    }
};

// Taking the clipboard on X11 carries the time of this application's last
// event; another program that took it since (a copy in it) would make the
// claim fail. A fresh server time first makes it current.
void catchUpWithTheServer()
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!native || !screen || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    const auto now = xcb_timestamp_t(quintptr(native->nativeResourceForScreen("gettimestamp", screen)));
    using SetAppTime = void (*)(QScreen *, xcb_timestamp_t);
    // The platform hands its functions out under one generic type.
    const auto setAppTime = reinterpret_cast<SetAppTime>(
        reinterpret_cast<void (*)()>(native->nativeResourceFunctionForScreen("setapptime")));
    if (now != XCB_CURRENT_TIME && setAppTime) {
        setAppTime(screen, now);
    }
}

class QtClipboard final : public Clipboard {
public:
    QtClipboard()
    {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qApp, [this] { ++m_changes; });
        QCoreApplication::instance()->installNativeEventFilter(m_requests.get());
    }
    ~QtClipboard() override
    {
        if (QCoreApplication *app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(m_requests.get());
        }
    }
    QtClipboard(const QtClipboard &) = delete;
    QtClipboard &operator=(const QtClipboard &) = delete;

    ClipboardContents contents() const override
    {
        ClipboardContents saved;
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data) {
            return saved;
        }
        for (const QString &format : data->formats()) {
            const QByteArray bytes = data->data(format);
            if (!bytes.isNull()) {
                saved.formats.append({format, bytes});
            }
        }
        return saved;
    }

    void offer(const QString &text, const ClipboardContents &extra, std::function<void(quint32)> onServed) override
    {
        auto *data = new ServedMimeData;
        data->setText(text);
        for (const auto &[format, bytes] : extra.formats) {
            data->setData(format, bytes.isNull() ? QByteArray("") : bytes);
        }
        data->onServed = std::move(onServed);
        data->requests = m_requests;
        set(data);
    }

    void setText(const QString &text) override
    {
        auto *data = new QMimeData;
        data->setText(text);
        set(data);
    }

    void restore(const ClipboardContents &contents) override
    {
        if (contents.isEmpty()) {
            catchUpWithTheServer();
            QGuiApplication::clipboard()->clear();
            return;
        }
        auto *data = new QMimeData;
        for (const auto &[format, bytes] : contents.formats) {
            data->setData(format, bytes);
        }
        set(data);
    }

    quint64 changeCount() const override { return m_changes; }

    bool ownsContents() const override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard->ownsClipboard() && clipboard->mimeData() == m_set.data();
    }

private:
    void set(QMimeData *data)
    {
        catchUpWithTheServer();
        QGuiApplication::clipboard()->setMimeData(data);
        m_set = data;
    }

    quint64 m_changes = 0;
    QPointer<const QMimeData> m_set;
    std::shared_ptr<SelectionRequests> m_requests = std::make_shared<SelectionRequests>();
};

} // namespace

std::unique_ptr<Clipboard> Clipboard::live()
{
    return std::make_unique<QtClipboard>();
}

} // namespace vx
