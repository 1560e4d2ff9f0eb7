#pragma once

#include "copilot/meet_web_policy.h"
#include "copilot/meet_window.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QUrl>

class QWebEngineCertificateError;

namespace vx {

class Defaults;
class MeetWebProfiles;

// What the meeting window's view binds and calls: the pin and the page's
// requests, each decided by the meeting rules.
class MeetWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting window")
    Q_PROPERTY(bool keepInFront READ keepInFront NOTIFY keepInFrontChanged)
public:
    using QObject::QObject;

    bool keepInFront() const { return m_keepInFront; }
    void setKeepInFront(bool on);

    // A frame of the page navigating: true lets it go on.
    Q_INVOKABLE bool navigate(const QUrl &url, bool mainFrame);
    // The page asking for a new window: never one; what it asked for may go
    // to the browser or the application.
    Q_INVOKABLE void newWindow(const QUrl &url);
    // A permission request of the page: camera and microphone for the
    // public site only, nothing else.
    Q_INVOKABLE bool grants(const QUrl &securityOrigin, bool cameraOrMicrophone, const QUrl &pageUrl) const;
    Q_INVOKABLE void togglePin();
    Q_INVOKABLE void close();

    QUrl publicURL;
    MeetWebPolicy::AppLinkCheck isAppLink;
    std::function<void(const QString &link)> openInApp;
    std::function<void(const QUrl &url)> openInBrowser;
    std::function<void()> onTogglePin;
    std::function<void()> onClose;

signals:
    void keepInFrontChanged();

private:
    void follow(const MeetNavigation &navigation, const QUrl &url);

    bool m_keepInFront = false;
};

// The meeting window: a titled, resizable window "Reunião" showing the
// service's meeting page in a web view of its own, whose website data lives
// in the signed-in user's store (nothing on disk without a user), with the
// pin "Manter na frente" at the content's top right.
class MeetWindowController : public QObject, public MeetWindow {
    Q_OBJECT
public:
    static constexpr QSize kSize{1100, 720};
    static constexpr QSize kMinimumSize{640, 480};
    static constexpr auto kFrameName = "Meeting";
    static inline const QString kKeepInFrontKey = QStringLiteral("meet.keepInFront");

    struct Links {
        MeetWebPolicy::AppLinkCheck isAppLink;
        std::function<void(const QString &link)> openInApp;
        std::function<void(const QUrl &url)> openInBrowser;
    };

    MeetWindowController(QQmlEngine &engine, MeetWebProfiles &profiles, Defaults &defaults, QUrl publicURL,
                         const std::optional<QString> &userId, Links links, QObject *parent = nullptr);
    ~MeetWindowController() override;

    const std::optional<MeetTarget> &target() const override { return m_target; }
    void setTarget(std::optional<MeetTarget> target) override { m_target = std::move(target); }
    std::optional<QUrl> currentUrl() const override;
    void show() override;
    void load(const MeetTarget &target, const QString &code) override;
    void close() override;

    QQuickWindow *window() const { return m_window; }
    MeetWindowModel &model() { return *m_model; }
    QQuickWebEngineProfile *profile() const { return m_profile; }

    // The frame a new window takes: the saved one when there is one (never
    // smaller than the minimum), else the default size centred on `available`.
    static QRect initialFrame(const std::optional<QRect> &saved, const QRect &available);

private slots:
    void certificateError(const QWebEngineCertificateError &error);

private:
    void applyKeepInFront();
    void togglePin();
    std::optional<QRect> savedFrame() const;
    void saveFrame();

    Defaults &m_defaults;
    QUrl m_publicURL;
    // Lives with the window, which may outlast this controller a moment.
    QPointer<MeetWindowModel> m_model;
    std::optional<MeetTarget> m_target;
    QPointer<QQuickWebEngineProfile> m_profile;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_view;
    bool m_closing = false;
};

} // namespace vx
