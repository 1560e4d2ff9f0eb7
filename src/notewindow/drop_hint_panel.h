#pragma once

#include "platform/geometry.h"

#include <QString>

#include <functional>
#include <memory>

namespace vx {

// The floating window that carries the drop hint: click-through, never
// focused, above ordinary windows on every desktop.
class DropHintWindow {
public:
    virtual ~DropHintWindow() = default;
    virtual void setName(const QString &name) = 0;
    // Screen points, y up.
    virtual void setFrame(const Rect &frame) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

// While a dragged sticky hovers a project, a small label follows the pointer
// saying where the sticky will land: "Soltar em" and the project's name. One
// panel for the application, made at the first show and kept.
class DropHintPanel {
public:
    static constexpr Size kSize{280, 40};
    // The panel's left edge this far right of the pointer, its top edge this
    // far below it.
    static constexpr double kOffsetX = 14;
    static constexpr double kOffsetBelow = 10;

    explicit DropHintPanel(std::function<std::unique_ptr<DropHintWindow>()> makeWindow);

    void show(const QString &name, Point pointer);
    void move(Point pointer);
    void hide();

    bool isShown() const { return m_shown; }
    // The panel's frame for a pointer, screen points, y up.
    static Rect frameFor(Point pointer);

private:
    std::function<std::unique_ptr<DropHintWindow>()> m_makeWindow;
    std::unique_ptr<DropHintWindow> m_window;
    bool m_shown = false;
};

} // namespace vx
