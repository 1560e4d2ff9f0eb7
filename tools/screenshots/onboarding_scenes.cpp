// The onboarding window's pages: welcome, sign-in in its states, the three
// tour cards and the first note.

#include "scene.h"

#include "onboarding/onboarding_quick_window.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/reduce_motion.h"
#include "service/session.h"
#include "style/motion_tokens.h"

#include <QHash>
#include <QQmlEngine>
#include <QQuickWindow>

#include <functional>

namespace vx::shots {

namespace {

// Defaults for one scene: only whether motion is reduced.
class SceneDefaults final : public Defaults {
public:
    // A key that was never set gives nullopt, so the caller can tell it from a stored value.
    // Everything lives in this object's hash and goes away with the scene; no saved settings are
    // read or changed.
    std::optional<QJsonValue> value(const QString &key) const override
    {
        auto found = m_values.constFind(key);
        return found == m_values.constEnd() ? std::nullopt : std::optional<QJsonValue>(*found);
    }
    void setValue(const QString &key, const QJsonValue &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }
    QStringList keys() const override { return m_values.keys(); }

private:
    QHash<QString, QJsonValue> m_values;
};

struct Shot {
    const char *name;
    OnboardingFlow flow;
    // Brings the session into the state the picture shows.
    std::function<QCoro::Task<>(Session &)> prepare;
    // Real time for the page and its scene to come to rest.
    int settleMs;
    // Entries in kShots are positional, so one that sets `still` has to give this member too;
    // those that stop earlier get graphite.
    QString color = QStringLiteral("graphite");
    // Tour scenes are pictured as their still beat.
    bool still = false;
};

// Shared state comes first, then the session, the models and the window. The shot is a copy
// because the task runs on after the call that made it.
QCoro::Task<> render(Context &context, Shot shot)
{
    AppAppearance::setShared(&context.appearance());
    SceneDefaults defaults;
    // Stored before MotionTokens is built on these defaults, so the tokens start out with the
    // right setting.
    defaults.setBool(QString::fromLatin1(kReduceMotionKey), shot.still);
    MotionTokens motion(&defaults);
    MotionTokens::setShared(&motion);

    // The callback ignores the URL it is handed, so starting a sign-in opens nothing.
    Session session(std::nullopt, nullptr, Clock::live(), QUrl(QStringLiteral("https://localhost:8443")),
                    [](const QUrl &) {});
    // Awaited before the window exists, so the first frame already shows the prepared session.
    if (shot.prepare) {
        co_await shot.prepare(session);
    }
    QQmlEngine engine;
    OnboardingModel model(shot.flow, Clock::live());
    model.setColor(shot.color);
    SignInPageModel signIn(session, model.signInOnly());
    {
        // The inner block destroys the window before the shared motion tokens are cleared, and
        // while the engine and both models still exist.
        OnboardingQuickWindow window(engine, model, &signIn);
        if (!window.window()) {
            throw std::runtime_error("the onboarding window did not load");
        }
        window.show();
        co_await context.settle(shot.settleMs);
        context.save(window.window(), QString::fromLatin1(shot.name));
    }
    // The shared pointer refers to a local of this coroutine, so it is cleared before that local
    // goes away.
    MotionTokens::setShared(nullptr);
}

using Mode = OnboardingFlow::Mode;
using Step = OnboardingStep;

// Starts a sign-in and never delivers a callback, so the session stays waiting.
QCoro::Task<> waitForBrowser(Session &session)
{
    session.signIn(AuthProvider::apple);
    co_return;
}

// The sign-in comes first, so there is an attempt under way for the callback to fail. The callback
// carries nothing but a state of "none".
QCoro::Task<> failedCallback(Session &session)
{
    session.signIn(AuthProvider::google);
    co_await session.handleCallback(QStringLiteral("vellumix://auth#state=none"));
}

const Shot kShots[] = {
    {"onboarding-1-welcome", OnboardingFlow::firstRun(), nullptr, 1600},
    {"onboarding-2-sign-in", {Mode::firstRun, Step::signIn, 0, false, false}, nullptr, 1000},
    {"onboarding-3-sign-in-waiting", {Mode::firstRun, Step::signIn, 0, false, false}, waitForBrowser, 600},
    {"onboarding-4-sign-in-error", OnboardingFlow::signInOnly(), failedCallback, 600},
    {"onboarding-5-tour-new-note", {Mode::firstRun, Step::tour, 0, false, false}, nullptr, 500, {}, true},
    {"onboarding-6-tour-tear-off", {Mode::firstRun, Step::tour, 1, false, false}, nullptr, 500, {}, true},
    {"onboarding-7-tour-tags", {Mode::firstRun, Step::tour, 2, false, false}, nullptr, 500, {}, true},
    {"onboarding-8-first-note", {Mode::firstRun, Step::firstNote, 2, false, false}, nullptr, 500,
     QStringLiteral("yellow")},
};

// Defined after kShots because variables in one file are initialized in order, and this reads the
// table. Each lambda keeps its own copy of the shot and passes another to render.
const std::vector<SceneRegistrar> kRegistrars = [] {
    std::vector<SceneRegistrar> registrars;
    for (const Shot &shot : kShots) {
        registrars.emplace_back(shot.name, [shot](Context &context) { return render(context, shot); });
    }
    return registrars;
}();

} // namespace

} // namespace vx::shots
