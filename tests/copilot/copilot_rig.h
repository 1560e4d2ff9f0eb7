/*
 * Builds a CopilotController whose collaborators are fakes and whose time comes from a manual
 * clock, for tests to drive and inspect. The controller and the rig share the fakes, so a test
 * changes a fake through the rig and sees the controller react. Signals from the controller are
 * recorded in live and closes.
 */
#pragma once

#include "copilot/copilot_controller.h"
#include "copilot/copilot_soniox_terms.h"
#include "copilot_fakes.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx::test {

// A controller over substitutes, on the manual clock.
struct Rig {
    using Phase = CopilotController::Phase;

    Rig()
    {
        CopilotController::Collaborators parts;
        parts.server = server;
        parts.turns = turns;
        parts.mic = mic;
        parts.systemAudio = systemAudio;
        parts.screen = screen;
        parts.scribe = scribe;
        parts.terms = terms;
        parts.clock = clock;
        parts.app = app;
        controller = std::make_unique<CopilotController>(std::move(parts), CopilotController::standardTiming());
        // Both connections capture this, so a Rig has to stay where it was constructed while its
        // controller lives.
        QObject::connect(controller.get(), &CopilotController::liveTranscript,
                         [this](const QString &noteId, const std::optional<QList<Segment>> &segments) {
                             live.append({noteId, segments});
                         });
        QObject::connect(controller.get(), &CopilotController::closeRequested, [this] { ++closes; });
    }

    // Returns the started task without waiting for it, so a test can look at the controller while
    // the start is still pending.
    std::shared_ptr<Started<void>> begin(std::optional<QString> project = std::nullopt)
    {
        return start(controller->start(std::move(project)));
    }
    // A live conversation.
    void goLive()
    {
        auto started = begin();
        // A failed ASSERT leaves only this helper, not the calling test, which runs on unless it
        // checks for fatal failures itself.
        ASSERT_TRUE(started->done());
        started->value();
        ASSERT_EQ(controller->phase(), Phase::live);
    }
    std::shared_ptr<Started<void>> stopping() { return start(controller->stop()); }

    // Members are initialised in the order of declaration: the clock must precede the server that
    // takes it, and systemAudio and app must precede the references into them below.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeCopilotServer> server = std::make_shared<FakeCopilotServer>(clock);
    std::shared_ptr<FakeTurns> turns = std::make_shared<FakeTurns>();
    std::shared_ptr<FakeEngine> mic = std::make_shared<FakeEngine>();
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();
    std::shared_ptr<FakeScribe> scribe = std::make_shared<FakeScribe>();
    std::shared_ptr<CopilotTermsSlot> terms = std::make_shared<CopilotTermsSlot>();
    std::shared_ptr<FakeSystemAudio> systemAudio = std::make_shared<FakeSystemAudio>();
    std::shared_ptr<FakeCopilotApp> app = std::make_shared<FakeCopilotApp>();
    QList<std::shared_ptr<FakeEngine>> &macEngines = systemAudio->engines;
    bool &holdMacStart = systemAudio->holdStart;
    int &chimes = app->chimes;
    int closes = 0;
    QStringList &copied = app->copied;
    QList<QPair<QString, std::optional<QList<Segment>>>> live;
    // Declared last and therefore destroyed first, while the recorders its signals write to still
    // exist.
    std::unique_ptr<CopilotController> controller;
};

} // namespace vx::test
