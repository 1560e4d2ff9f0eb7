/*
 * Tests how a second start of the application hands its link to the instance already running,
 * using real Unix sockets in temporary directories. One InstanceLink listens under a name, and
 * another with the same name fails to listen and sends its link instead. Received counts both the
 * links and the ended connections, so a test can wait until the traffic is over before it checks
 * what arrived. Further tests cover who may be at the other end: the socket's directory must be
 * private, and a listener owned by another user must get nothing.
 */
#include "platform/instance_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

using vx::InstanceLink;

namespace {

// Real sockets: let the event loop deliver until `done`, bounded.
bool deliverUntil(const std::function<bool()> &done)
{
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// The lambdas hold this object's address, so it must stay where it was built and not be copied or
// moved while the link can still emit.
struct Received {
    QStringList links;
    int ended = 0;
    explicit Received(InstanceLink &link)
    {
        QObject::connect(&link, &InstanceLink::linkReceived, [this](const QString &text) { links.append(text); });
        QObject::connect(&link, &InstanceLink::connectionEnded, [this] { ++ended; });
    }
};

} // namespace

TEST(InstanceLink, SecondInstanceHandsItsUrlToTheFirst)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("instance"));
    InstanceLink running(nullptr, name);
    ASSERT_TRUE(running.listen());
    Received received(running);

    InstanceLink second(nullptr, name);
    EXPECT_FALSE(second.listen());
    ASSERT_TRUE(second.sendToRunning("vellumix://auth#token=a%zz"));
    // Handing over succeeds even for a foreign address. The receiving side filters it, so it adds
    // an ended connection but no link.
    ASSERT_TRUE(second.sendToRunning("https://elsewhere.test/x"));

    // The probe of listen() and both hand-overs are three connections.
    ASSERT_TRUE(deliverUntil([&] { return received.ended == 3; }));
    // "%zz" is not a valid escape; the link has to arrive byte for byte, without being decoded or
    // repaired on the way.
    EXPECT_EQ(received.links, QStringList{"vellumix://auth#token=a%zz"});
}

TEST(InstanceLink, NobodyRunningMeansTheUrlIsNotHandedOver)
{
    QTemporaryDir dir;
    InstanceLink lonely(nullptr, dir.filePath(QStringLiteral("instance")));
    EXPECT_FALSE(lonely.sendToRunning("vellumix://auth#token=abc", 200));
}

TEST(InstanceLink, TheSocketLivesInThePrivateRuntimeDirectory)
{
    const QString name = InstanceLink::defaultName();
    ASSERT_FALSE(name.isEmpty());
    const QFileInfo directory(QFileInfo(name).absolutePath());
    EXPECT_EQ(directory.ownerId(), ::getuid());
    // Masks out the owner's bits and requires that group and others have no permission at all.
    EXPECT_EQ(directory.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST(InstanceLink, OnlyAPeerOfTheSameUserIsOneOfOurs)
{
    struct Case {
        std::optional<uid_t> peer;
        uid_t own;
        bool ours;
    };
    // Equality is the whole rule: root as the peer of user 1000 is refused too, and so is a peer
    // whose user could not be found out.
    const Case cases[] = {
        {1000, 1000, true}, {0, 0, true}, {1001, 1000, false}, {0, 1000, false}, {std::nullopt, 1000, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(InstanceLink::isOwnPeer(c.peer, c.own), c.ours) << c.peer.value_or(-1) << " " << c.own;
    }

    // Both ends of a socket pair belong to this process, so the peer's user must be our own.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(InstanceLink::peerUser(pair[0]), ::getuid());
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(InstanceLink::peerUser(-1), std::nullopt);
}

// Another user creates the socket first. Nothing is handed to it, and the
// application takes the name over and receives links as usual.
TEST(InstanceLink, ASocketPlantedByAnotherUserIsRefusedAndTheApplicationStillStarts)
{
    if (::getuid() != 0) {
        GTEST_SKIP() << "running a listener as another user needs root; the peer rule is tested above";
    }
    constexpr uid_t kOtherUser = 65534;
    QTemporaryDir dir;
    // Qt gives each class of user one hex digit, so 0x7777 opens the directory to everyone. The
    // other user could not create a socket in it otherwise.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    const QString name = dir.filePath(QStringLiteral("instance"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // Strictly less, so that at least one byte of the zeroed sun_path remains as the terminator.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Lets the child report that it is listening; without it the parent could connect before the
    // socket exists.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    // The other user's listener counts the bytes of the two connections it
    // expects (one hand-over, one probe) and exits with that count.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::alarm(10);
        ::close(ready[0]);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The group is changed first, because after setuid the process no longer has the right to
        // do it. Binding comes after both, so that the socket file and the listener belong to the
        // other user.
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0 || listener < 0
            || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(listener, 4) != 0) {
            ::_exit(100);
        }
        if (::write(ready[1], "r", 1) != 1) {
            ::_exit(101);
        }
        int bytes = 0;
        for (int connections = 0; connections < 2; ++connections) {
            const int connection = ::accept(listener, nullptr, nullptr);
            char buffer[256];
            ssize_t count = 0;
            // Reads until the peer closes, so that bytes arriving in several pieces are counted
            // too.
            while (connection >= 0 && (count = ::read(connection, buffer, sizeof buffer)) > 0) {
                bytes += static_cast<int>(count);
            }
            ::close(connection);
        }
        ::_exit(bytes > 99 ? 99 : bytes);
    }
    ::close(ready[1]);
    char signal = 0;
    // Blocks until the child has written its byte. The parent's write end is already closed, so a
    // child that exits early gives end of file, and the read returns 0 instead of hanging.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);

    InstanceLink second(nullptr, name);
    // First of the two connections the child accepts: the sender must notice the foreign user and
    // give up before it writes the link.
    EXPECT_FALSE(second.sendToRunning("vellumix://auth#token=secret"));
    InstanceLink application(nullptr, name);
    // Second connection: the probe finds a listener, but not one of ours, so the name is taken
    // over instead of being treated as in use.
    EXPECT_TRUE(application.listen());

    // With -1 WIFEXITED is false, so a child still running when the time is up is taken to the
    // kill below.
    int status = -1;
    QElapsedTimer bound;
    bound.start();
    while (::waitpid(other, &status, WNOHANG) == 0 && bound.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!WIFEXITED(status)) {
        ::kill(other, SIGKILL);
        ::waitpid(other, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    // The child exits with the byte count, capped at 99 to keep it apart from its own error codes
    // 100 and 101. Zero means that both connections closed without sending anything.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bytes the other user received (100+: it could not listen)";

    Received received(application);
    ASSERT_TRUE(second.sendToRunning("vellumix://auth#token=ours"));
    // Only one connection is expected: the earlier ones went to the other user's listener, not to
    // this application.
    ASSERT_TRUE(deliverUntil([&] { return received.ended == 1; }));
    EXPECT_EQ(received.links, QStringList{"vellumix://auth#token=ours"});
}
