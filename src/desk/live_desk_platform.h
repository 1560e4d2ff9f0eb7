#pragma once

#include "desk/desk_platform.h"

class QQmlEngine;

namespace vx {

class Defaults;

// The desk's platform over Qt's windows and screens and the X11 window stack.
class LiveDeskPlatform final : public DeskPlatform {
public:
    // The object names of the windows whose becoming key ends the key
    // sticky's bookkeeping.
    static constexpr const char *kSignInWindowName = "signInWindow";
    static constexpr const char *kMainWindowName = "mainWindow";

    // The views' engine makes the hint's and the guides' windows; the
    // defaults hold the motion setting.
    LiveDeskPlatform(QQmlEngine &engine, Defaults &defaults);
    ~LiveDeskPlatform() override;

    QList<Rect> visibleFrames() const override;
    std::optional<Rect> mainScreenFrame() const override;
    double primaryHeight() const override;
    Point mouseLocation() const override;
    bool mouseButtonDown() const override;
    bool anyButtonDown() const override;
    bool commandHeld() const override;
    bool hasKeyWindow() const override;
    KeyWindow keyWindow() const override;
    void activate() override;
    QList<DropTargets::OwnWindow> otherWindows() const override;
    std::optional<QList<ScreenWindow>> screenWindows() const override;
    std::unique_ptr<DropHintWindow> makeDropHint() override;
    QList<GuideScreen> guideScreens() const override;
    std::unique_ptr<GuideOverlay> makeGuideOverlay(const GuideScreen &screen) override;
    bool reduceMotion() const override;

private:
    QQmlEngine &m_engine;
    Defaults &m_defaults;
    std::unique_ptr<ScreenWindowLister> m_screenWindows;
};

} // namespace vx
