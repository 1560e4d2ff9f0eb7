/*
 * Drives DesktopActivation over a private bus and checks which links it emits for the calls a
 * desktop makes. The fixture puts the application and the desktop on separate connections, sends a
 * method call from one to the other, and collects the linkReceived signals that result. The last
 * test leaves the bus aside and reads the built .desktop and .service files, whose names and keys
 * have to agree with the service name in the code.
 */
#include "platform/desktop_activation.h"

#include "support/private_bus.h"
#include "support/wait_until.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace vx {
namespace {

// The bus is declared first and so destroyed last, after the activation and the connection that
// use it.
struct DesktopActivationTest : ::testing::Test {
    test::PrivateBus bus;
    DesktopActivation activation;
    QStringList received;
    QDBusConnection desktop{QString()};

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a missing daemon
        // does not count as a failure.
        if (!bus.start()) {
            GTEST_SKIP() << "dbus-daemon is not available";
        }
        // Connected before serve(), so that no link can arrive unrecorded.
        QObject::connect(&activation, &DesktopActivation::linkReceived,
                         [this](const QString &link) { received.append(link); });
        ASSERT_TRUE(activation.serve(bus.connect(QStringLiteral("application"))));
        desktop = bus.connect(QStringLiteral("desktop"));
    }

    // Calls the application as the desktop does, and waits for its answer.
    QDBusMessage call(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(DesktopActivation::kServiceName), QString::fromLatin1(DesktopActivation::kObjectPath),
            QStringLiteral("org.freedesktop.Application"), method);
        message.setArguments(arguments);
        // The caller and the application share this thread. A blocking call would hold up the
        // event loop that has to answer it, so the call is asynchronous and the wait is done by
        // polling the watcher.
        QDBusPendingCallWatcher watcher(desktop.asyncCall(message));
        EXPECT_TRUE(test::waitUntil([&] { return watcher.isFinished(); }));
        return watcher.reply();
    }
};

// The sign-in link reaches the running application as a call on the session
// bus, not as a new process's argument; each of the interface's methods
// stands for the link the desktop entry's fallback line would have passed.
TEST_F(DesktopActivationTest, EachCallOfTheDesktopIsTheLinkItStandsFor)
{
    struct Case {
        const char *name;
        QString method;
        QVariantList arguments;
        QStringList links;
    };
    const QVariantMap platform{{QStringLiteral("desktop-startup-id"), QStringLiteral("x")}};
    const QString signIn = QStringLiteral("vellumix://auth?token=t0k&state=s");
    // An action becomes the link vellumix: plus its name, but only if the entry has that action;
    // "../auth?token=x" must not turn into a sign-in link. Of the four addresses opened together,
    // two have a foreign scheme and one holds a line break, which leaves only
    // vellumix:main-window.
    const std::vector<Case> cases{
        {"activate", "Activate", {platform}, {"vellumix:"}},
        {"open the sign-in link", "Open", {QStringList{signIn}, platform}, {signIn}},
        {"open only the application's own links", "Open",
         {QStringList{"https://example.test/", "file:///etc/passwd", "vellumix:main-window", "vellumix:a\nb"}, platform},
         {"vellumix:main-window"}},
        {"an action of the entry", "ActivateAction", {QStringLiteral("new-sticky"), QVariantList{}, platform},
         {"vellumix:new-sticky"}},
        {"quit", "ActivateAction", {QStringLiteral("quit"), QVariantList{}, platform}, {"vellumix:quit"}},
        {"an action the entry does not have", "ActivateAction",
         {QStringLiteral("../auth?token=x"), QVariantList{}, platform}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        const QDBusMessage reply = call(c.method, c.arguments);
        // A call that yields no link still gets a normal reply, not a D-Bus error.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(received, c.links);
    }
}

TEST_F(DesktopActivationTest, ASecondInstanceDoesNotTakeTheName)
{
    DesktopActivation second;
    // The fixture's activation already owns the name on this bus, so a second one has to report
    // failure instead of queueing or replacing it.
    EXPECT_FALSE(second.serve(bus.connect(QStringLiteral("second"))));
    EXPECT_FALSE(DesktopActivation().serve(QDBusConnection(QStringLiteral("not connected"))));
}

// The desktop opens the entry over the bus only when the entry says so and
// a bus service of the entry's own name starts the application.
TEST(DesktopEntry, IsOpenedOverTheBusUnderItsOwnName)
{
    const QString resources = QStringLiteral(VX_BINARY_DIR "/resources/");
    const QString name = QString::fromLatin1(DesktopActivation::kServiceName);
    ASSERT_TRUE(QFile::exists(resources + name + QStringLiteral(".desktop")));
    QSettings entry(resources + name + QStringLiteral(".desktop"), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("DBusActivatable")).toString(), QStringLiteral("true"));
    EXPECT_TRUE(entry.value(QStringLiteral("Exec")).toString().endsWith(QStringLiteral(" %u")))
        << "the argument stays for a desktop that does not open entries over the bus";

    QSettings service(resources + name + QStringLiteral(".service"), QSettings::IniFormat);
    service.beginGroup(QStringLiteral("D-BUS Service"));
    EXPECT_EQ(service.value(QStringLiteral("Name")).toString(), name);
    // Splitting at spaces gives one piece only when the program path stands alone.
    EXPECT_EQ(service.value(QStringLiteral("Exec")).toString().split(QLatin1Char(' ')).size(), 1)
        << "started without an argument: the link comes over the bus";
}

} // namespace
} // namespace vx
