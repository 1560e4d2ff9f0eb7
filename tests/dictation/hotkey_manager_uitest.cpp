// The hold key watched on a real X server of the test's own, pressed with
// xdotool; time inside the watcher is virtual.

#include "dictation/hotkey_manager.h"
#include "platform/key_event_source.h"

#include "support/manual_clock.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "support/xdotool.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// The same screen as the pill's tests in this program: the first made starts it.
const test::ProgramDisplay display(1024, 768);

class HotkeyManagerUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
        ASSERT_TRUE(source->isAvailable());
        manager = std::make_unique<HotkeyManager>(HoldHotkey::leftControl(), *source, *probe, clock);
        manager->onHoldStart = [this] { calls.append("start"); };
        manager->onDoubleTap = [this] { calls.append("double"); };
        manager->onHoldEnd = [this](double seconds) { calls.append(QStringLiteral("end %1").arg(qRound(seconds * 1000))); };
        manager->start();
    }

    // Presses or lets go of a key and waits until the watcher has seen it.
    void key(const char *action, const char *name, bool heldAfter)
    {
        ASSERT_TRUE(test::xdotool({action, name}));
        ASSERT_TRUE(test::waitUntil([&] { return manager->isHeld() == heldAfter; }, 5000)) << action << " " << name;
    }

    test::ManualClock clock;
    std::unique_ptr<KeyEventSource> source = KeyEventSource::live();
    std::unique_ptr<KeyStateProbe> probe = KeyStateProbe::live();
    std::unique_ptr<HotkeyManager> manager;
    QStringList calls;
};

TEST_F(HotkeyManagerUiTest, LeftControlHeldHalfASecond)
{
    key("keydown", "Control_L", true);
    EXPECT_EQ(probe->isDown(59), true);
    clock.advance(500ms);
    EXPECT_TRUE(manager->isHeld()) << "the watchdog reads the key down";
    key("keyup", "Control_L", false);
    EXPECT_EQ(calls, (QStringList{"start", "end 500"}));
}

TEST_F(HotkeyManagerUiTest, ADoubleTap)
{
    key("keydown", "Control_L", true);
    clock.advance(100ms);
    key("keyup", "Control_L", false);
    clock.advance(200ms);
    key("keydown", "Control_L", true);
    clock.advance(700ms);
    key("keyup", "Control_L", false);
    EXPECT_EQ(calls, (QStringList{"start", "end 100", "double", "end 700"}));
}

} // namespace
} // namespace vx
