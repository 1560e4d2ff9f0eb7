/*
 * Checks which desktop entries ask to be opened over D-Bus, and how a link then reaches the
 * application. The first test writes small entries to a temporary directory and asks about each.
 * The second puts a handler and a client on a private bus as two connections, and compares the
 * link the handler recorded with the one sent.
 */
#include "platform/bus_handoff.h"

#include "support/private_bus.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(BusHandoff, AnEntryIsOpenedOverTheBusOnlyWhenItSaysSo)
{
    struct Case {
        const char *name;
        const char *entry;
        bool activatable;
    };
    // Only the exact key inside the [Desktop Entry] group counts: the same line under an action's
    // group, or a key that merely begins with that name, does not.
    const Case cases[] = {
        {"says so", "[Desktop Entry]\nType=Application\nDBusActivatable=true\nExec=x %u\n", true},
        {"with spaces", "[Desktop Entry]\nDBusActivatable = true\n", true},
        {"says false", "[Desktop Entry]\nDBusActivatable=false\n", false},
        {"says nothing", "[Desktop Entry]\nExec=x %u\n", false},
        {"only in an action", "[Desktop Entry]\nExec=x\n[Desktop Action a]\nDBusActivatable=true\n", false},
        {"a longer key", "[Desktop Entry]\nDBusActivatableX=true\n", false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("x.desktop"));
        QFile file(path);
        // The cases share one path, so Truncate keeps the end of a longer earlier entry out of a
        // shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.entry);
        // Closing flushes what QFile has buffered, which the check, reading by path, would
        // otherwise miss.
        file.close();
        EXPECT_EQ(BusHandoff::entrySaysBusActivatable(path), c.activatable);
    }
    EXPECT_FALSE(BusHandoff::entrySaysBusActivatable(dir.filePath(QStringLiteral("missing.desktop"))));
    // Dots turn into slashes, and the hyphen, which D-Bus does not allow in an object path, into
    // an underscore.
    EXPECT_EQ(BusHandoff::objectPath(QStringLiteral("com.example.Claude-Desktop")),
              QStringLiteral("/com/example/Claude_Desktop"));
}

// An application of the bus, as the handler: records what it is asked to open.
class Handler final : public QDBusVirtualObject {
public:
    QStringList opened;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false makes Qt answer the caller with an error, so nothing but an Open call is
        // recorded.
        if (message.interface() != QLatin1String("org.freedesktop.Application")
            || message.member() != QLatin1String("Open")) {
            return false;
        }
        opened += message.arguments().value(0).toStringList();
        // The caller waits for this reply; without it the call would run into its timeout.
        connection.send(message.createReply());
        return true;
    }
};

// The link with the sticky's text goes to the handler as a call on the bus.
TEST(BusHandoff, TheLinkReachesTheHandlerAsACall)
{
    test::PrivateBus bus;
    if (!bus.start()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    Handler handler;
    QDBusConnection server = bus.connect(QStringLiteral("handler"));
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/com/example/Claude"), &handler));
    ASSERT_TRUE(server.registerService(QStringLiteral("com.example.Claude")));
    const QDBusConnection client = bus.connect(QStringLiteral("vellumix"));
    const QUrl link = QUrl::fromEncoded("claude://code/new?folder=%2Fhome%2Fana&q=Viagem%0A-%20reservar", QUrl::StrictMode);

    // The call waits with the event loop running, so the handler, served by
    // this same loop, answers it.
    EXPECT_TRUE(BusHandoff::open(client, QStringLiteral("com.example.Claude.desktop"), link, 5000));
    // Compared in encoded form: the %2F and %0A must arrive as they were sent, not decoded on the
    // way.
    EXPECT_EQ(handler.opened, QStringList{QString::fromUtf8(link.toEncoded())});
    // Nobody owns this name on the bus, so the call fails.
    EXPECT_FALSE(BusHandoff::open(client, QStringLiteral("com.example.Nobody.desktop"), link, 2000));
    // The service is there, but an entry name without its ".desktop" ending is refused.
    EXPECT_FALSE(BusHandoff::open(client, QStringLiteral("com.example.Claude"), link, 2000));
}

} // namespace
} // namespace vx
