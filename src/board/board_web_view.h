#pragma once

#include "editor/editor_page.h"
#include "platform/clock.h"

#include <QJsonValue>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWebEngineProfile;

namespace vx {

// The web view of one board page. It loads the board page from the private
// scheme at once, turns pinches into control-wheel events inside the page
// (the view itself never zooms), keeps every navigation on the private
// scheme and hands web and mail links the user activated to the desktop,
// reloads the page after its render process ended, and is torn down
// explicitly by its board tab. Only the page's main frame on the private
// scheme reaches onMessage (the live view's channel sees to that). Main
// thread only.
class BoardWebView {
public:
    static constexpr Millis kLoadTimeout = 60s;

    struct Parts {
        std::unique_ptr<EditorPage> page;
        std::shared_ptr<Clock> clock;
        // Opens an address in the desktop's browser or mail program.
        std::function<void(const QUrl &url)> openExternal;
    };

    // The board page's address.
    static const QUrl &pageURL();

    explicit BoardWebView(Parts parts);
    // A view on a Qt Quick web view item with the profile's storage and
    // private scheme (which serves the page and stored images).
    static std::unique_ptr<BoardWebView> live(QQmlEngine &engine, QQuickWebEngineProfile &profile,
                                              std::shared_ptr<Clock> clock);
    ~BoardWebView();
    BoardWebView(const BoardWebView &) = delete;
    BoardWebView &operator=(const BoardWebView &) = delete;

    // Every post of the page; cleared by tearDown().
    std::function<void(const QJsonValue &body)> onMessage;
    // The render process ended; called before the page loads again.
    std::function<void()> onReload;

    EditorPage &page() const { return *m_parts.page; }
    // Evaluates a script in the page, without waiting for its result.
    void evaluate(const QString &script);

    // One pinch step at a point of the view (from its top-left corner)
    // becomes one control-wheel event in the page; a step that moves
    // nothing does nothing.
    void zoom(double magnification, QPointF at);
    // The wheel's vertical movement for a pinch step; none for a step of 0
    // or one that gives no finite movement.
    static std::optional<double> deltaY(double magnification);
    static QString wheelScript(double deltaY, QPointF at);
    // The shortest decimal text that reads back as the same number, with
    // ".0" after an integral one.
    static QString number(double value);

    // Whether a navigation of the main frame may happen: only on the
    // private scheme and never back or forward.
    static bool policy(const QUrl &url, NavigationType type);
    // The view's decision: policy(), and a refused web or mail link the
    // user activated goes to the desktop.
    bool decide(const QUrl &url, NavigationType type);

    // Detaches the page: no post reaches the owner any more, no navigation
    // happens, loading stops. onReload stays set.
    void tearDown();
    bool isTornDown() const { return m_tornDown; }

private:
    void load();

    Parts m_parts;
    int m_loadTimer = 0;
    bool m_tornDown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
