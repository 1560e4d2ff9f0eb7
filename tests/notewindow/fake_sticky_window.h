/*
 * Stands in for a sticky's desktop window: it keeps what the controller sets, counts some of the
 * calls and reports frame changes straight back to the controller. Tests read the public fields to
 * see the outcome and set pick to decide what the menu returns.
 */
#pragma once

#include "notewindow/note_window_controller.h"
#include "notewindow/sticky_window_port.h"

namespace vx::test {

// A window that reports its moves and resizes back at once, as a desktop does.
class FakeStickyWindow final : public StickyWindowPort {
public:
    Rect frame() const override { return m_frame; }
    void setFrame(const Rect &frame) override
    {
        const Rect before = m_frame;
        // Stored before the reports, so a controller that reads frame() inside them sees the new
        // frame. A change of both origin and size reports the move first, and an equal frame
        // reports nothing.
        m_frame = frame;
        if (!controller) {
            return;
        }
        if (frame.origin() != before.origin()) {
            controller->windowMoved();
        }
        if (frame.size() != before.size()) {
            controller->windowResized();
        }
    }
    void setFrameFollowingUser(const Rect &frame) override { setFrame(frame); }
    // A null link makes FrameSpring run on its timer, which a test can move by its clock.
    std::unique_ptr<DisplayLink> displayLink(std::function<void(double)>) override { return nullptr; }
    void setFloating(bool f) override
    {
        floating = f;
        ++levelChanges;
    }
    void setAlpha(double a, double seconds) override
    {
        alpha = a;
        alphaSeconds = seconds;
        ++alphaChanges;
    }
    bool darkAppearance() const override { return dark; }
    void setDarkAppearance(bool d) override
    {
        dark = d;
        ++appearanceChanges;
    }
    void setMinimumSize(Size s) override { minSize = s; }
    void setAccessibleTitle(const QString &t) override { title = t; }
    void orderFront(bool makeKey) override
    {
        visible = true;
        key = makeKey;
    }
    void orderOut() override
    {
        visible = false;
        ++orderOuts;
    }
    bool isKey() const override { return key; }
    std::optional<Rect> screenVisibleFrame() const override { return Rect{0, 0, 1440, 900}; }
    std::optional<StickyMenuEntry> showMenu(const QList<StickyMenuEntry> &entries, Point) override
    {
        shownMenu = entries;
        return pick;
    }

    QList<StickyMenuEntry> shownMenu;
    std::optional<StickyMenuEntry> pick;

    // Not owned; while it is null, frame changes are stored without a report.
    NoteWindowController *controller = nullptr;
    bool floating = false, dark = false, visible = false, key = false;
    // These count calls, so setting the same value again still adds one.
    int levelChanges = 0, alphaChanges = 0, appearanceChanges = 0, orderOuts = 0;
    double alpha = 1, alphaSeconds = 0;
    Size minSize;
    QString title;

private:
    Rect m_frame;
};

} // namespace vx::test
