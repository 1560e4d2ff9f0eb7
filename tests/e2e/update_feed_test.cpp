/*
 * Runs the application's updater against the update feed of the local service, first with nothing
 * newer and then with a newer build published through the admin endpoint. A recording prompt notes
 * what the user would see and hands back the accept action, and a callback collects the pages that
 * would be opened.
 */
#include "application/recorded_prompt.h"
#include "application/updater.h"
#include "local_service.h"
#include "wait.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

TEST(UpdateFeed, TheServiceFeedOffersANewerBuildAndItsPage)
{
    auto service = LocalService::start();
    std::shared_ptr<HttpTransport> transport = HttpTransport::live({service->ca()});
    QStringList shown;
    std::function<void()> accept;
    QList<QUrl> opened;
    // The updater is given 4 here, so the build 5 published below counts as newer.
    Updater updater(transport, std::make_unique<test::RecordedPrompt>(shown, accept), [&opened](const QUrl &url) { opened << url; },
                    Updater::Options{Updater::feedURL(service->url(QString())), 4, true});

    updater.checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"upToDate"});

    const QByteArray feed = QJsonDocument(QJsonObject{{"build", 5}, {"version", "0.5.0"}}).toJson();
    ASSERT_EQ(finish(transport->send(service->jsonRequest("PUT", "/__admin/updates", nullptr, feed)))->value().status,
              204);
    // Cleared so that the next wait ends on the second check's answer and not on the first one's.
    shown.clear();
    updater.checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"offer 0.5.0"});
    accept();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), service->url("/download"));

    const auto page = finish(transport->send(service->request("GET", "/download")))->value();
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("0.5.0"));
}

} // namespace
} // namespace vx::e2e
