#pragma once

namespace vx {

// The copilot's window as the application drives it: shown when a
// conversation starts (so that no microphone runs without a visible stop),
// hidden when the copilot closes. Whoever implements it keeps the
// controller's `panelVisible` in step with what is on screen.
class CopilotPanelPresenting {
public:
    virtual ~CopilotPanelPresenting() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
};

} // namespace vx
