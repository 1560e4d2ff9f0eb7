// The meeting window with the stand-in's meeting pages under a real web
// engine: the hand-off signs the page in, the site gets the microphone and a
// frame of another origin does not, new windows never become views, links
// to the application open in it, a second request for the meeting shown does
// not load it again, and each user has a store of their own. Links to other
// schemes go on only from a person's click, so the test clicks them.

#include "local_service.h"
#include "note_page.h"
#include "service_client.h"

#include "application/meeting_opener.h"
#include "copilot/meet_web_profiles.h"
#include "copilot/meet_web_session.h"
#include "copilot/meet_window_controller.h"
#include "platform/app_config.h"
#include "support/before_application.h"
#include "support/memory_defaults.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace vx {
namespace {

const test::BeforeApplication engineSetUp([] {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    QtWebEngineQuick::initialize();
});

// Stands in for the desktop's browser: records what it was asked to open.
class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class Host final : public MeetingOpener::Host {
public:
    Host(QQmlEngine &engine, MeetWebProfiles &profiles, Defaults &defaults, QUrl site, APIClient &api)
        : m_engine(engine), m_profiles(profiles), m_defaults(defaults), m_site(std::move(site)), m_api(api)
    {
    }
    bool signedIn() const override { return true; }
    std::optional<QString> userId() const override { return QString::fromLatin1(e2e::kAnaId); }
    void showSignIn() override {}
    std::unique_ptr<MeetWindow> makeWindow(const std::optional<QString> &userId) override
    {
        MeetWindowController::Links links;
        links.isAppLink = [](const QString &link) { return link.startsWith(QLatin1String("vellumix://sticky/")); };
        links.openInApp = [this](const QString &link) { inApp.append(link); };
        links.openInBrowser = [](const QUrl &url) { QDesktopServices::openUrl(url); };
        auto window = std::make_unique<MeetWindowController>(m_engine, m_profiles, m_defaults, m_site, userId,
                                                             std::move(links));
        last = window.get();
        return window;
    }
    QCoro::Task<QString> handoffCode() override
    {
        ++requests;
        return m_api.webHandoff();
    }
    void alert(const QString &, const QString &) override {}

    int requests = 0;
    MeetWindowController *last = nullptr;
    QStringList inApp;

private:
    QQmlEngine &m_engine;
    MeetWebProfiles &m_profiles;
    Defaults &m_defaults;
    QUrl m_site;
    APIClient &m_api;
};

QString pageTitle(MeetWindowController &window)
{
    QQuickItem *view = window.window()->findChild<QQuickItem *>(QStringLiteral("meetView"));
    return view ? view->property("title").toString() : QString();
}

void runScript(MeetWindowController &window, const QString &script)
{
    QQuickItem *view = window.window()->findChild<QQuickItem *>(QStringLiteral("meetView"));
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script));
}

// Clicks the page's element with that id as a person does (the engine lets
// a page leave for another scheme only on a real click).
bool clickElement(MeetWindowController &window, const QString &id)
{
    const QString marker = QStringLiteral("at ") + id + u' ';
    runScript(window, QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                                     " document.title = '%2' + Math.round(r.left + 8) + ' ' +"
                                     " Math.round(r.top + r.height / 2); })()")
                          .arg(id, marker));
    if (!e2e::waitUntil([&] { return pageTitle(window).startsWith(marker); }, 10000)) {
        return false;
    }
    const QStringList at = pageTitle(window).mid(marker.size()).split(u' ');
    QTest::mouseClick(window.window(), Qt::LeftButton, {}, QPoint(at.value(0).toInt(), at.value(1).toInt()));
    return true;
}

TEST(MeetWindowServiceTest, ShowsTheSignedInMeetingUnderTheRules)
{
    const auto service = e2e::LocalService::start();
    ASSERT_TRUE(service);
    e2e::trustService(*service);
    const QUrl site = service->url(QString());
    const auto api = e2e::clientFor(*service, QString::fromLatin1(e2e::kAnaToken));

    QTemporaryDir home;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const auto clock = Clock::live();
    test::MemoryDefaults defaults;
    MeetWebProfiles profiles(Paths::under(home.path()), *clock);
    Host host(engine, profiles, defaults, site, *api);
    MeetingOpener opener(host, site, *clock, defaults, profiles);

    BrowserRecorder browser;
    const auto unset = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    });
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");

    const MeetTarget target = MeetTarget::join(MeetLink{QStringLiteral("m1"), QStringLiteral("segredo-1")});
    opener.openMeeting(target);
    ASSERT_NE(host.last, nullptr);
    MeetWindowController &window = *host.last;
    ASSERT_NE(window.window(), nullptr);
    EXPECT_EQ(window.window()->title(), QStringLiteral("Reunião"));

    const auto reported = [&window] { return pageTitle(window).contains(QLatin1String("media=")); };
    ASSERT_TRUE(e2e::waitUntil(reported, 30000)) << pageTitle(window).toStdString();
    const QString title = pageTitle(window);
    EXPECT_TRUE(title.startsWith(QLatin1String("meet m1 "))) << title.toStdString();
    EXPECT_TRUE(title.contains(QLatin1String("media=granted"))) << title.toStdString();
    // The frame of the other origin never gets the microphone. (Under Qt 6.4
    // the development certificate of a sub-frame is refused by the engine
    // before the application is asked, so the frame may not load at all.)
    EXPECT_FALSE(title.contains(QLatin1String("frame=granted"))) << title.toStdString();
    EXPECT_EQ(window.currentUrl()->path(), QStringLiteral("/app/meet/m1"));

    // Asked again for the meeting it shows: no hand-off, no reload.
    runScript(window, QStringLiteral("window.stayed = 'yes'"));
    opener.openMeeting(MeetTarget::join(MeetLink{QStringLiteral("m1"), QStringLiteral("other")}));
    EXPECT_EQ(host.requests, 1);
    EXPECT_EQ(host.last, &window);
    runScript(window, QStringLiteral("document.title = 'stayed ' + window.stayed"));
    EXPECT_TRUE(e2e::waitUntil([&window] { return pageTitle(window) == QLatin1String("stayed yes"); }, 10000))
        << pageTitle(window).toStdString();

    // New windows go to the browser, never into a view of their own.
    const int windows = QGuiApplication::topLevelWindows().size();
    runScript(window, QStringLiteral("document.getElementById('openSite').click();"
                                     "document.getElementById('openOther').click()"));
    ASSERT_TRUE(e2e::waitUntil([&browser] { return browser.opened.size() == 2; }, 10000));
    EXPECT_EQ(browser.opened.at(0).path(), QStringLiteral("/app/meet/new"));
    EXPECT_EQ(MeetOrigin::of(browser.opened.at(0)), MeetOrigin::of(site));
    EXPECT_NE(MeetOrigin::of(browser.opened.at(1)), MeetOrigin::of(site));
    EXPECT_EQ(QGuiApplication::topLevelWindows().size(), windows);

    // Links: the sticky opens in the application, mail in the mail program;
    // the sign-in callback and files go nowhere, and the meeting stays.
    for (const char *id : {"auth", "file", "sticky", "mail"}) {
        ASSERT_TRUE(clickElement(window, QString::fromLatin1(id))) << id;
    }
    ASSERT_TRUE(e2e::waitUntil([&browser] { return browser.opened.size() == 3; }, 10000))
        << host.inApp.join(u' ').toStdString() << " / " << pageTitle(window).toStdString();
    EXPECT_EQ(browser.opened.at(2).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(host.inApp, QStringList{QStringLiteral("vellumix://sticky/s1")});
    EXPECT_EQ(window.currentUrl()->path(), QStringLiteral("/app/meet/m1"));

    // Each user has a store of their own, remembered for sign-out.
    const QUuid ana = MeetWebSession::identifier(QString::fromLatin1(e2e::kAnaId));
    {
        const std::optional<QString> bruno = QString::fromLatin1(e2e::kBrunoId);
        MeetWindowController other(engine, profiles, defaults, site, bruno, {});
        ASSERT_NE(other.profile(), window.profile());
        EXPECT_NE(other.profile()->persistentStoragePath(), window.profile()->persistentStoragePath());
        EXPECT_EQ(defaults.stringListValue(MeetWebSession::kSessionsKey)->size(), 2);
    }
    EXPECT_TRUE(QDir(profiles.storageDir(ana)).exists());

    // Sign-out: the window closes, the stores go and are forgotten.
    opener.closeAll();
    EXPECT_EQ(opener.window(), nullptr);
    const auto removed = [&] {
        return !QDir(profiles.storageDir(ana)).exists() && !QDir(profiles.cacheDir(ana)).exists() &&
               defaults.stringListValue(MeetWebSession::kSessionsKey) == QStringList();
    };
    EXPECT_TRUE(e2e::waitUntil(removed, 10000)) << defaults.stringListValue(MeetWebSession::kSessionsKey)
                                                          ->join(u' ')
                                                          .toStdString();
}

} // namespace
} // namespace vx

#include "meet_window_uitest.moc"
