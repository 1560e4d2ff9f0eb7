#include "platform/instance_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using vx::InstanceLink;

TEST(InstanceLink, SecondInstanceHandsItsUrlToTheFirst)
{
    const QString name = QStringLiteral("vx-test-%1").arg(QCoreApplication::applicationPid());
    InstanceLink running(nullptr, name);
    ASSERT_TRUE(running.listen());
    QStringList received;
    QObject::connect(&running, &InstanceLink::linkReceived, [&](const QString &link) { received.append(link); });

    InstanceLink second(nullptr, name);
    EXPECT_FALSE(second.listen());
    ASSERT_TRUE(second.sendToRunning("vellumix://auth#token=a%zz"));
    ASSERT_TRUE(second.sendToRunning("https://elsewhere.test/x"));

    // Real sockets: let the event loop deliver, bounded.
    QElapsedTimer bound;
    bound.start();
    while (received.isEmpty() && bound.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first(), "vellumix://auth#token=a%zz");
}

TEST(InstanceLink, NobodyRunningMeansTheUrlIsNotHandedOver)
{
    InstanceLink lonely(nullptr, QStringLiteral("vx-test-none-%1").arg(QCoreApplication::applicationPid()));
    EXPECT_FALSE(lonely.sendToRunning("vellumix://auth#token=abc", 200));
}
