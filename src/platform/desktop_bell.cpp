/*
 * Rings the desktop's bell through QApplication::beep(), hidden behind the interface whose live()
 * makes the ringer.
 */
#include "platform/desktop_bell.h"

#include <QApplication>

namespace vx {

namespace {

class LiveBell final : public DesktopBell {
public:
    void ring() override { QApplication::beep(); }
};

} // namespace

std::unique_ptr<DesktopBell> DesktopBell::live()
{
    return std::make_unique<LiveBell>();
}

} // namespace vx
