// The copilot in the application and the global keys, which outlive it: when
// it goes, the keys are given back and keep nothing of it, so its window goes
// with it, before the controller the window reads.

#include "application/app_copilot.h"
#include "copilot/copilot_hot_keys.h"
#include "copilot/copilot_rig.h"

#include "app_fixture.h"
#include "support/editor_services_stub.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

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
// words open that sticky when it is not on screen, once, and its page shows
// the transcript so far when it starts; the end of the conversation opens
// nothing and leaves nothing.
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
    emit copilot.controller().liveTranscript(QStringLiteral("meet-1"), QList<Segment>{});
    settle();
    EXPECT_EQ(opened(), 0u) << "nothing said yet";
    const QList<Segment> said{{QStringLiteral("eu"), 0, 900, QStringLiteral("bom dia")}};
    emit copilot.controller().liveTranscript(QStringLiteral("meet-1"), said);
    settle();
    EXPECT_EQ(opened(), 1u);
    // The sticky's page, once it starts, hears the transcript so far.
    const auto kept = [&pages] { return pages.startedEditors().kept(QStringLiteral("meet-1")); };
    ASSERT_EQ(kept().size(), 1);
    EXPECT_TRUE(kept().first().contains(QStringLiteral("bom dia"))) << kept().first().toStdString();
    EXPECT_TRUE(pages.startedEditors().kept(QStringLiteral("other")).isEmpty());
    emit copilot.controller().liveTranscript(QStringLiteral("meet-1"), said);
    emit copilot.controller().liveTranscript(QStringLiteral("meet-1"), std::nullopt);
    settle();
    EXPECT_EQ(opened(), 1u) << "once per conversation";
    EXPECT_TRUE(kept().isEmpty()) << "an ended conversation leaves nothing for a page that starts later";
}

// Quitting during a live meeting, with the service slow: the meeting goes to
// disk at once, readable by the user only. A service that answers within the
// quit's bound takes it and the file goes; a slower one leaves the file, and
// the next start sends it without being asked. A sign-out by the user drops
// what was kept.
TEST_F(AppCopilotTest, QuittingDuringAMeetingSavesItWithinTheBoundOrAtTheNextStart)
{
    make();
    struct Case {
        const char *name;
        Millis latency;
        bool keptAfterQuit;
    };
    const Case cases[] = {
        {"the service answers within the bound", 1s, false},
        {"the service answers after it", 10s, true},
    };
    const QString ana = QStringLiteral("ana");
    for (const Case &c : cases) {
        QTemporaryDir data;
        const Paths paths = Paths::under(data.path());
        const QString kept = AppCopilot::keptEndPath(paths, ana);
        Rig rig;
        rig.server->endLatency = c.latency;
        std::shared_ptr<FakeCopilotServer> server = rig.server;
        std::shared_ptr<ManualClock> clock = rig.clock;
        std::shared_ptr<FakeEngine> mic = rig.mic;
        AppCopilot::Parts parts;
        parts.controller = std::move(rig.controller);
        parts.panel = std::make_shared<Panel>();
        parts.paths = paths;
        auto copilot = std::make_unique<AppCopilot>(*model, std::move(parts));
        copilot->useUser(ana);
        copilot->wire();
        ASSERT_TRUE(start(copilot->controller().start(std::nullopt))->done()) << c.name;
        mic->say({seg(QStringLiteral("Eu"), 0, 900, QStringLiteral("Bom dia"))});

        auto quit = start(copilot->finishForQuit(AppModel::kMeetingQuitLimit));
        ASSERT_TRUE(QFile::exists(kept)) << c.name << ": on disk before any answer";
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(kept) & others, QFileDevice::Permissions()) << c.name;
        ASSERT_EQ(server->ends.size(), 1) << c.name;
        EXPECT_EQ(server->ends.first().segments.size(), 1) << c.name;
        clock->advance(AppModel::kMeetingQuitLimit);
        ASSERT_TRUE(quit->done()) << c.name << ": the quit waits no longer than its bound";
        EXPECT_EQ(QFile::exists(kept), c.keptAfterQuit) << c.name;
        copilot.reset();
        if (!c.keptAfterQuit) {
            continue;
        }

        // The next start sends the meeting kept by the quit.
        Rig next;
        std::shared_ptr<FakeCopilotServer> nextServer = next.server;
        AppCopilot::Parts nextParts;
        nextParts.controller = std::move(next.controller);
        nextParts.panel = std::make_shared<Panel>();
        nextParts.paths = paths;
        auto restarted = std::make_unique<AppCopilot>(*model, std::move(nextParts));
        restarted->useUser(ana);
        next.clock->runDue();
        ASSERT_EQ(nextServer->ends.size(), 1) << c.name;
        EXPECT_EQ(nextServer->ends.first().sessionId, server->session.sessionId) << c.name;
        ASSERT_TRUE(restarted->controller().receipt()) << c.name;
        EXPECT_FALSE(restarted->controller().receipt()->unsaved()) << c.name;
        EXPECT_FALSE(QFile::exists(kept)) << c.name << ": saved, so no longer kept";

        // Kept again by a quit that the service does not answer in time,
        // then the user signs out: nothing is kept for a later start.
        restarted->controller().closeReceipt();
        nextServer->endLatency = 10s;
        ASSERT_TRUE(start(restarted->controller().start(std::nullopt))->done()) << c.name;
        auto second = start(restarted->finishForQuit(AppModel::kMeetingQuitLimit));
        next.clock->advance(AppModel::kMeetingQuitLimit);
        ASSERT_TRUE(second->done()) << c.name;
        ASSERT_TRUE(QFile::exists(kept)) << c.name;
        restarted->reset(SignOutReason::user);
        EXPECT_FALSE(QFile::exists(kept)) << c.name << ": a sign-out drops it";
    }
}

// Nothing to save: no meeting ran, and the quit waits for nothing.
TEST_F(AppCopilotTest, QuittingWithoutAMeetingKeepsNothing)
{
    make();
    QTemporaryDir data;
    const Paths paths = Paths::under(data.path());
    Rig rig;
    std::shared_ptr<FakeCopilotServer> server = rig.server;
    AppCopilot::Parts parts;
    parts.controller = std::move(rig.controller);
    parts.paths = paths;
    AppCopilot copilot(*model, std::move(parts));
    copilot.useUser(QStringLiteral("ana"));
    EXPECT_TRUE(start(copilot.finishForQuit(AppModel::kMeetingQuitLimit))->done());
    EXPECT_TRUE(server->ends.isEmpty());
    EXPECT_FALSE(QFile::exists(AppCopilot::keptEndPath(paths, QStringLiteral("ana"))));
}

} // namespace
} // namespace vx::test
