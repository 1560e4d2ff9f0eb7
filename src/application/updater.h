#pragma once

#include "platform/http_transport.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// What the service's update feed says about the newest build for Linux:
// {"build": N, "version": "…", "url": "https://…"}. The address is the page a
// person downloads the build from; the application never downloads it.
struct UpdateFeed {
    qint64 build = 0;
    QString version;
    QUrl page;

    // None unless every key is there with its type and the page is an https
    // address with a host.
    static std::optional<UpdateFeed> fromJson(const QByteArray &body);
};

// What a check shows: the offer of a newer build (whose acceptance opens its
// download page), or that there is none, or that the check failed.
class UpdatePrompt {
public:
    virtual ~UpdatePrompt() = default;
    virtual void offer(const QString &version, std::function<void()> openPage) = 0;
    virtual void upToDate() = 0;
    virtual void failed() = 0;

    // Message boxes over no window.
    static std::unique_ptr<UpdatePrompt> live();
};

// Checks the service's feed for a newer build when the user asks. A check may
// start once the updater is started (never in a test run) and while no other
// check runs.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    struct Options {
        QUrl feed;
        qint64 currentBuild = 0;
        bool start = true;
    };

    Updater(std::shared_ptr<HttpTransport> transport, std::unique_ptr<UpdatePrompt> prompt,
            std::function<void(const QUrl &)> openPage, Options options, QObject *parent = nullptr);
    ~Updater() override;

    bool canCheckForUpdates() const { return m_canCheck; }
    // Starts a check; does nothing while none may start.
    void checkForUpdates();

    // The feed's address under the service base.
    static QUrl feedURL(const QUrl &apiBase);

signals:
    void canCheckForUpdatesChanged();

private:
    QCoro::Task<> check();
    void setCanCheck(bool value);

    std::shared_ptr<HttpTransport> m_transport;
    std::unique_ptr<UpdatePrompt> m_prompt;
    std::function<void(const QUrl &)> m_openPage;
    Options m_options;
    bool m_started = false;
    bool m_canCheck = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
