// The copilot in the application and the global keys, which outlive it: when
// it goes, the keys are given back and keep nothing of it, so its window goes
// with it, before the controller the window reads.

#include "application/app_copilot.h"
#include "copilot/copilot_hot_keys.h"
#include "copilot/copilot_rig.h"

#include "app_fixture.h"
#include "support/editor_services_stub.h"

#include <QMap>

namespace vx::test {
namespace {

// The desktop's grabs: each live key's action by its registration.
class Desktop final : public HotKeyRegistering {
public:
    class Registration final : public HotKeyRegistration {
    public:
        Registration(Desktop &owner, int id) : m_owner(owner), m_id(id) {}
        void unregister() override { m_owner.live.remove(m_id); }

    private:
        Desktop &m_owner;
        int m_id;
    };

    std::unique_ptr<HotKeyRegistration> registerCombo(const HotKeyCombo &combo, std::function<void()> action) override
    {
        const int id = m_next++;
        live.insert(id, std::move(action));
        combos.insert(id, combo);
        return std::make_unique<Registration>(*this, id);
    }

    void press(const HotKeyCombo &combo) const
    {
        for (auto it = live.cbegin(); it != live.cend(); ++it) {
            if (combos.value(it.key()) == combo) {
                it.value()();
            }
        }
    }

    QMap<int, std::function<void()>> live;
    QMap<int, HotKeyCombo> combos;

private:
    int m_next = 1;
};

class Panel final : public CopilotPanelPresenting {
public:
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    bool visible = false;
};

using AppCopilotTest = AppFixture;

TEST_F(AppCopilotTest, GoingGivesTheKeysBackAndTakesItsWindowAlong)
{
    make();
    Rig rig;
    Desktop desktop;
    MemoryDefaults keyDefaults;
    CopilotHotKeys keys(keyDefaults, desktop, {});
    auto panel = std::make_shared<Panel>();
    const std::weak_ptr<Panel> window = panel;

    AppCopilot::Parts parts;
    parts.controller = std::move(rig.controller);
    parts.panel = std::move(panel);
    parts.hotKeys = &keys;
    parts.paths = Paths::under(dir.path());
    auto copilot = std::make_unique<AppCopilot>(*model, std::move(parts));
    copilot->wire();
    copilot->start(std::nullopt, std::nullopt);
    ASSERT_EQ(desktop.live.size(), 2);
    ASSERT_TRUE(window.lock()->visible);
    // The hide key reaches the window while the copilot is there.
    desktop.press(CopilotHotKeys::defaultCombo(CopilotHotKeys::Slot::hide));
    EXPECT_FALSE(window.lock()->visible);

    copilot.reset();
    EXPECT_TRUE(window.expired());
    EXPECT_TRUE(desktop.live.isEmpty());
    EXPECT_FALSE(keys.isLive(CopilotHotKeys::Slot::toggle));
    EXPECT_FALSE(keys.isLive(CopilotHotKeys::Slot::hide));
}

// The live transcript goes to the conversation's own sticky: its first
// words open that sticky when it is not on screen, once; the end of the
// conversation opens nothing.
TEST_F(AppCopilotTest, TheFirstWordsOpenTheConversationsStickyOnce)
{
    account("ana").notes = QJsonArray{noteJson("meet-1")};
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    Rig rig;
    EditorServicesStub pages;
    AppCopilot::Parts parts;
    parts.controller = std::move(rig.controller);
    parts.pages = &pages;
    parts.paths = Paths::under(dir.path());
    AppCopilot copilot(*model, std::move(parts));
    copilot.wire();
    const auto opened = [this] { return count(trail, QStringLiteral("hint:focus:meet-1")); };

    trail.clear();
    copilot.controller().onLive(QStringLiteral("meet-1"), QList<Segment>{});
    settle();
    EXPECT_EQ(opened(), 0u) << "nothing said yet";
    const QList<Segment> said{{QStringLiteral("eu"), 0, 900, QStringLiteral("bom dia")}};
    copilot.controller().onLive(QStringLiteral("meet-1"), said);
    settle();
    EXPECT_EQ(opened(), 1u);
    copilot.controller().onLive(QStringLiteral("meet-1"), said);
    copilot.controller().onLive(QStringLiteral("meet-1"), std::nullopt);
    settle();
    EXPECT_EQ(opened(), 1u) << "once per conversation";
}

} // namespace
} // namespace vx::test
