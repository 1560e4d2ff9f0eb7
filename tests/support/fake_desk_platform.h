/*
 * Replaces the desktop with values that a test writes and the desk code reads back through the
 * DeskPlatform overrides. Nothing is derived, so fields that describe one situation must be set to
 * agree. The windows it makes are handed to the caller, yet share the platform's `log`, where
 * activations, hint changes and guide updates end up in one sequence that a test can compare as a
 * whole.
 */
#pragma once

#include "desk/desk_platform.h"

#include <QStringList>

#include <memory>

namespace vx::test {

// The desk's platform as a test sets it: the screens, the pointer, the key
// window, the desktop's window list and the motion setting are plain fields;
// activations count, and the drop hint's and the guides' windows record into
// `log`.
class FakeDeskPlatform final : public DeskPlatform {
public:
    QList<Rect> frames;
    std::optional<Rect> mainFrame;
    double height = 0;
    Point mouse;
    bool buttonDown = false;
    bool anyButton = false;
    bool ctrl = false;
    // Independent of `key`: setting one does not change the other, so a test for a focused window
    // sets both.
    bool hasKey = false;
    KeyWindow key = KeyWindow::none;
    int activations = 0;
    QList<DropTargets::OwnWindow> others;
    // The desktop's stacking list, front to back; none: our windows alone.
    std::optional<QList<ScreenWindow>> screen;
    QList<GuideScreen> guides;
    bool reduced = false;
    // Shared with each window made here, so a window that outlives the platform can still write to
    // it. Replacing the pointer affects just the windows made afterwards; to start afresh, clear
    // the list instead.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();

    QList<Rect> visibleFrames() const override { return frames; }
    std::optional<Rect> mainScreenFrame() const override { return mainFrame; }
    double primaryHeight() const override { return height; }
    Point mouseLocation() const override { return mouse; }
    bool mouseButtonDown() const override { return buttonDown; }
    bool anyButtonDown() const override { return anyButton; }
    // The platform's command key is answered from the `ctrl` field.
    bool commandHeld() const override { return ctrl; }
    bool hasKeyWindow() const override { return hasKey; }
    KeyWindow keyWindow() const override { return key; }
    // Recorded twice on purpose of use: the count answers how often, the log entry shows where it
    // fell among the window calls.
    void activate() override
    {
        ++activations;
        log->append(QStringLiteral("activate"));
    }
    QList<DropTargets::OwnWindow> otherWindows() const override { return others; }
    std::optional<QList<ScreenWindow>> screenWindows() const override { return screen; }
    std::unique_ptr<DropHintWindow> makeDropHint() override { return std::make_unique<HintWindow>(log); }
    QList<GuideScreen> guideScreens() const override { return guides; }
    std::unique_ptr<GuideOverlay> makeGuideOverlay(const GuideScreen &screen) override
    {
        // The screen's id is copied into the window, so its log lines still name the right screen
        // if `guides` changes later.
        return std::make_unique<GuideWindow>(screen.id, log);
    }
    bool reduceMotion() const override { return reduced; }

private:
    class HintWindow final : public DropHintWindow {
    public:
        explicit HintWindow(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
        void setName(const QString &name) override { m_log->append(QStringLiteral("hint ") + name); }
        void setFrame(const Rect &frame) override
        {
            // Just the origin is logged: a frame at x 10, y 20 gives "hint at 10,20" whatever its
            // size, so a pure resize repeats the same line.
            m_log->append(QStringLiteral("hint at %1,%2").arg(frame.x).arg(frame.y));
        }
        void orderFront() override { m_log->append(QStringLiteral("hint shown")); }
        void orderOut() override { m_log->append(QStringLiteral("hint hidden")); }

    private:
        std::shared_ptr<QStringList> m_log;
    };

    class GuideWindow final : public GuideOverlay {
    public:
        GuideWindow(QString screen, std::shared_ptr<QStringList> log) : m_screen(std::move(screen)), m_log(std::move(log))
        {
        }
        // Records how many lines were set, not where they are, and ignores the flag. Three lines
        // on a screen with id "A" give "guides on A: 3", and an empty list gives a count of 0.
        void setLines(const QList<GuideLine> &lines, bool) override
        {
            m_log->append(QStringLiteral("guides on %1: %2").arg(m_screen).arg(lines.size()));
        }
        // Guide visibility is kept as state for isVisible() and leaves no log entry, unlike the
        // hint window's.
        void orderFront() override { m_visible = true; }
        void orderOut() override { m_visible = false; }
        bool isVisible() const override { return m_visible; }

    private:
        QString m_screen;
        std::shared_ptr<QStringList> m_log;
        bool m_visible = false;
    };
};

} // namespace vx::test
