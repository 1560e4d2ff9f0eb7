// The migration review window in each face: loading, the offer (also with
// the server's error), the wait while classifying and while writing (with a
// failed poll), the review with a project selected and with the loose list,
// the done and the failure messages.

#include "scene.h"

#include "migration/migration_model.h"
#include "migration/migration_review_window_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "service/api_error.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickWindow>

#include <deque>
#include <functional>

namespace vx::shots {

namespace {

using State = MigrationStatus::State;

// A service that answers each read from a list at once (an empty answer
// fails), or never when the list is empty.
class ScriptedMigration final : public MigrationAPI {
public:
    std::deque<std::optional<MigrationStatus>> reads;

    QCoro::Task<MigrationStatus> migrationStatus() override
    {
        // Once the scripted reads are used up, a further read sleeps for a day. The state they
        // left therefore stays put while the picture is taken, whoever asks again.
        if (reads.empty()) {
            co_await Clock::live()->sleep(std::chrono::hours(24));
            throw APIError::offline();
        }
        // Copied out before pop_front() destroys the entry. The pop comes before the check, so a
        // failing entry is used up as well and the next read moves on to the one after it.
        const std::optional<MigrationStatus> next = reads.front();
        reads.pop_front();
        if (!next) {
            throw APIError::offline();
        }
        MigrationStatus answer = *next;
        co_return answer;
    }
    // With no co_await or co_return in its body this is a plain function: it throws at the call
    // itself, before there is a task to await.
    QCoro::Task<MigrationStatus> startMigration() override { throw APIError::offline(); }
    QCoro::Task<> applyMigration(MigrationApply) override { co_return; }
};

// Goes through the same fromJson as any proposal in JSON form. The data covers the odd cases: an
// untitled note, a confidence below one half, empty previews, and new projects that have a key but
// no id. The scenes' edits refer to n4, p1, p2, k1 and k2, so those must stay. In the raw string
// \n is still two characters, and the JSON parser turns it into a line break. Text that fails to
// parse would yield an empty object.
MigrationProposal proposal()
{
    const QJsonDocument document = QJsonDocument::fromJson(R"({
      "projects": [
        {"id": "p1", "key": "p1", "name": "Casa", "isNew": false, "noteId": "m1",
         "preview": "# Casa\n## Esta semana\n- [ ] Pintar a sala com {{@Bruno}}\n- [x] Orçamento da pintura\n- [/] Escolher as cores, ver {{nota:n2|Paleta da sala}}\n---\n## Referências\n- {{nota:n1|Compras do mês}} e {{prazo:sexta}}\n<!-- gerado pelo escrivão -->\nO resto fica como está.",
         "notes": [
           {"noteId": "n1", "title": "Compras do mês", "color": "yellow", "reason": "Lista de mercado da casa, com itens de limpeza.", "confidence": 0.92},
           {"noteId": "n2", "title": "Paleta da sala", "color": "blue", "reason": "Fala das cores da sala, mas também de um cliente; confira se é da casa ou do trabalho.", "confidence": 0.48},
           {"noteId": "n3", "title": "", "color": "green", "reason": "Medidas das janelas.", "confidence": 0.75}
         ]},
        {"id": "p2", "key": "p2", "name": "Trabalho", "isNew": false, "preview": "",
         "notes": [
           {"noteId": "n4", "title": "Reunião de segunda", "color": "pink", "reason": "Pauta da reunião semanal.", "confidence": 0.88}
         ]},
        {"key": "k1", "name": "Viagem a Lisboa", "isNew": true, "preview": "# Viagem a Lisboa\n- [ ] Passagens",
         "notes": [
           {"noteId": "n5", "title": "Passagens", "color": "orange", "reason": "Datas e preços de voos.", "confidence": 0.81},
           {"noteId": "n6", "title": "Hotéis", "color": "purple", "reason": "Hotéis perto do centro.", "confidence": 0.77},
           {"noteId": "n7", "title": "Roteiro", "color": "yellow", "reason": "Lugares para visitar.", "confidence": 0.7}
         ]},
        {"key": "k2", "name": "Leituras", "isNew": true, "preview": "",
         "notes": [
           {"noteId": "n8", "title": "Livros para ler", "color": "gray", "reason": "Uma lista de livros.", "confidence": 0.66}
         ]}
      ],
      "loose": [
        {"noteId": "l1", "title": "Senha do wi-fi", "reason": "Nada parecido nos projetos."},
        {"noteId": "l2", "title": "Rascunho", "reason": "Texto curto demais para decidir."}
      ]
    })");
    return MigrationProposal::fromJson(document.object());
}

// Only the review scenes pass a proposal; for the other states the state alone decides what the
// window shows.
MigrationStatus status(State state, std::optional<MigrationProposal> proposal = std::nullopt)
{
    return {std::nullopt, state, std::move(proposal)};
}

struct Shot {
    const char *name;
    // The reads before the window shows, in order; with none, the window's
    // own read never ends.
    std::deque<std::optional<MigrationStatus>> reads;
    // Edits made before the picture.
    std::function<void(MigrationModel &)> edit = {};
};

// The shot is taken by value because the registrars' lambdas return this task without awaiting it:
// their temporary Shot is gone by the time the coroutine resumes. First the model is brought to
// its state by scripted reads, then the window opens on it, then the edits are made.
QCoro::Task<> render(Context &context, Shot shot)
{
    // Set before the window exists, since the controller is not handed the appearance.
    AppAppearance::setShared(&context.appearance());
    const std::unique_ptr<Defaults> defaults = Defaults::live();
    auto api = std::make_shared<ScriptedMigration>();
    MigrationModel model(api, Clock::live());
    // Counted before the move below, which leaves the shot's own list in an unspecified state.
    const qsizetype reads = qsizetype(shot.reads.size());
    api->reads = std::move(shot.reads);
    // One load per scripted read, each awaited, so that the answers reach the model in order. An
    // empty list skips the loop, and the window opens on a model that has loaded nothing.
    for (qsizetype i = 0; i < reads; ++i) {
        co_await model.load();
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Holds references to the engine, the model and the defaults, so it comes after them and is
    // destroyed first.
    MigrationReviewWindowController controller(engine, model, *defaults);
    controller.show();
    // An unset std::function tests false, and calling it would throw. The edits come before the
    // wait, so the window has time to redraw with them.
    if (shot.edit) {
        shot.edit(model);
    }
    co_await context.settle(500);
    context.save(controller.window(), QString::fromLatin1(shot.name));
    controller.close();
}

// The empty braces mean no reads at all, which is what keeps the window loading.
const SceneRegistrar loading("migration-loading", [](Context &context) { return render(context, {"migration-loading", {}}); });

const SceneRegistrar offer("migration-offer", [](Context &context) {
    return render(context, {"migration-offer", {status(State::none)}});
});

// The braces hold one entry, an empty one, so the single read fails. That differs from the empty
// list of the loading scene, where the read never ends.
const SceneRegistrar offerError("migration-offer-error", [](Context &context) {
    return render(context, {"migration-offer-error", {std::nullopt}});
});

const SceneRegistrar waitClassifying("migration-wait-classifying", [](Context &context) {
    return render(context, {"migration-wait-classifying", {status(State::classifying)}});
});

// Two reads: the first puts the model in the writing state, the second fails, so the error appears
// over a state already known.
const SceneRegistrar waitWriting("migration-wait-writing-error", [](Context &context) {
    return render(context, {"migration-wait-writing-error", {status(State::writing), std::nullopt}});
});

// n4 is the only note the proposal files under p2. Moving it to p1 leaves p2 with none and p1 with
// four.
const SceneRegistrar review("migration-review", [](Context &context) {
    return render(context, {"migration-review", {status(State::ready, proposal())}, [](MigrationModel &model) {
                                model.move(QStringLiteral("n4"), MigrationReview::Destination::project(QStringLiteral("p1")));
                            }});
});

// Accepts the new project k1, then selects the loose list, where the proposal has two notes.
const SceneRegistrar reviewLoose("migration-review-loose", [](Context &context) {
    return render(context, {"migration-review-loose", {status(State::ready, proposal())}, [](MigrationModel &model) {
                                model.accept(QStringLiteral("k1"));
                                model.select(MigrationReview::kLooseKey);
                            }});
});

// Makes the same move as the review scene but then selects p2, so the picture shows a project with
// no notes left. The notes of k2 are left loose as well.
const SceneRegistrar reviewEmpty("migration-review-empty", [](Context &context) {
    return render(context, {"migration-review-empty", {status(State::ready, proposal())}, [](MigrationModel &model) {
                                model.move(QStringLiteral("n4"), MigrationReview::Destination::project(QStringLiteral("p1")));
                                model.leaveLoose(QStringLiteral("k2"));
                                model.select(QStringLiteral("p2"));
                            }});
});

const SceneRegistrar done("migration-done", [](Context &context) {
    return render(context, {"migration-done", {status(State::applied)}});
});

const SceneRegistrar failure("migration-failure", [](Context &context) {
    return render(context, {"migration-failure", {status(State::failed)}});
});

} // namespace

} // namespace vx::shots
