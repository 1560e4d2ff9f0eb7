#pragma once

#include "editor/bridge_records.h"

#include <QJsonValue>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vx {

// How a navigation of the main frame came about.
enum class NavigationType {
    // A link the user activated.
    link,
    // Back or forward in the view's history.
    backForward,
    // Anything else: a script, a form, a reload, a typed address.
    other,
};

// The web view of one editor page as its host drives it. The live one is a
// Qt Quick web view item (QuickEditorPage); tests use a recording one. The
// host sets the callbacks right after creation and clears them at tear-down.
class EditorPage {
public:
    virtual ~EditorPage() = default;

    // Starts loading the page.
    virtual void load(const QUrl &url) = 0;
    // Evaluates a script in the page; the result is not used.
    virtual void runScript(const QString &script) = 0;
    // Calls `done` once the page has evaluated every script run before.
    virtual void afterScripts(std::function<void()> done) = 0;
    virtual void stopLoading() = 0;
    // Gives the view the keyboard focus within its window, if it has one.
    virtual void focus() = 0;
    // Whether the view has the keyboard: the focus within the application's
    // focused window.
    virtual bool hasKeyboard() const = 0;
    // A rectangle of the view (its own coordinates) on the screen; none while
    // the view is in no window.
    virtual std::optional<QRectF> toScreen(const QRectF &rect) const = 0;

    // A message the page posted to the "vellumix" channel object.
    std::function<void(const QJsonValue &body)> onMessage;
    // A script evaluated by runScript threw.
    std::function<void(const QString &error)> onScriptError;
    // Asked before every navigation of the main frame. True lets it happen.
    std::function<bool(const QUrl &url, NavigationType type)> onNavigation;
    // The main frame's load ended, successfully or not.
    std::function<void(bool ok)> onLoadFinished;
    // The page's render process ended (crashed or killed).
    std::function<void()> onProcessTerminated;
    // The scroll phases the view reports, one per change.
    std::function<void(ScrollPhase phase)> onScrollPhase;
    // A pinch on the view: its magnification step (0 is none, -1 shrinks
    // to nothing) at a point of the view, from its top-left corner. While
    // set, the view itself does not zoom.
    std::function<void(double magnification, QPointF at)> onPinch;
};

} // namespace vx
