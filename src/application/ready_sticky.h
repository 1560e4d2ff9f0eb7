#pragma once

#include "editor/editor_host.h"
#include "platform/clock.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWebEngineProfile;

namespace vx {

class QuickEditorPage;
class QuickStickyWindow;

// One sticky window kept ready, hidden, with its editor page loaded ahead of
// any note, so that a new sticky shows a page that takes keys at once rather
// than one that spends its first second loading. It is made a while after
// the last ask (the pages opening meanwhile come first), on the profile of
// the user signed in then, and thrown away when that profile goes or its page
// dies. Main thread only.
class ReadySticky : public QObject {
    Q_OBJECT
public:
    // How long after the ask the next one is made.
    static constexpr Millis kDelay = 3s;

    // What a new sticky takes: its window, its page and how far the page came.
    struct Parts {
        std::shared_ptr<QuickStickyWindow> window;
        std::unique_ptr<QuickEditorPage> page;
        EditorHost::PageLoad loaded = EditorHost::PageLoad::none;
    };

    // `profile` gives the current user's profile, none while signed out.
    ReadySticky(QQmlEngine &engine, Clock &clock, std::function<QQuickWebEngineProfile *()> profile);
    ~ReadySticky() override;

    // The sticky kept ready for `profile`; none when there is none for it
    // (one of another profile is thrown away).
    std::optional<Parts> take(QQuickWebEngineProfile *profile);
    // Makes one kDelay from now (from the last ask), unless one is kept.
    void prepareSoon();
    // Throws away what was made on `profile` (the profile is going).
    void forget(QQuickWebEngineProfile *profile);

    bool kept() const { return m_parts != nullptr; }
    bool ready() const { return m_parts && m_parts->loaded == EditorHost::PageLoad::ready; }

private:
    void make();
    void drop();

    QQmlEngine &m_engine;
    Clock &m_clock;
    std::function<QQuickWebEngineProfile *()> m_profile;
    std::unique_ptr<Parts> m_parts;
    QPointer<QQuickWebEngineProfile> m_madeOn;
    int m_timer = 0;
};

} // namespace vx
