#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

namespace vx {

namespace {

// What we offer: it notices the first time the text is taken out of it.
class ServedMimeData final : public QMimeData {
public:
    mutable std::function<void()> onServed;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        const QVariant data = QMimeData::retrieveData(mimeType, type);
        if (onServed && mimeType.startsWith(QLatin1String("text/"))) {
            // Told after the request was answered, never inside it.
            QTimer::singleShot(0, qApp, std::exchange(onServed, nullptr));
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
    }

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

    void offer(const QString &text, const QStringList &markers, std::function<void()> onServed) override
    {
        auto *data = new ServedMimeData;
        data->setText(text);
        for (const QString &marker : markers) {
            data->setData(marker, QByteArray(""));
        }
        data->onServed = std::move(onServed);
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
};

} // namespace

std::unique_ptr<Clipboard> Clipboard::live()
{
    return std::make_unique<QtClipboard>();
}

} // namespace vx
