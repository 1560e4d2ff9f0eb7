#pragma once

#include "migration/migration_model.h"
#include "service/api_error.h"
#include "support/manual_clock.h"

#include <QList>

#include <deque>

namespace vx::test {

inline MigrationProposal::Note note(const char *id, const char *title, double confidence, const char *color = "yellow")
{
    return {QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(color),
            QStringLiteral("Porque sim: ") + QString::fromUtf8(title), confidence};
}

// Two existing projects (one without an id), two suggested ones and a loose
// sticky:
//   p1 "Casa" (id p1, its sticky m1): n1 0.9, n2 0.59
//   p0 "Antigo" (no id): n0 0.6
//   k1 "Viagem" (new): n3 0.8, n4 0.95
//   k2 "Leituras" (new): n5 0.7
//   loose: l1
inline MigrationProposal proposal()
{
    MigrationProposal proposal;
    proposal.projects = {
        {QStringLiteral("p1"), QStringLiteral("p1"), QStringLiteral("Casa"), false, QStringLiteral("m1"),
         {note("n1", "Compras", 0.9), note("n2", "Pintura", 0.59, "blue")}, QStringLiteral("# Casa\n- [ ] pão")},
        {std::nullopt, QStringLiteral("p0"), QStringLiteral("Antigo"), false, std::nullopt,
         {note("n0", "Velho", 0.6, "pink")}, QString()},
        {std::nullopt, QStringLiteral("k1"), QStringLiteral("Viagem"), true, std::nullopt,
         {note("n3", "Passagens", 0.8), note("n4", "Hotel", 0.95)}, QStringLiteral("# Viagem")},
        {std::nullopt, QStringLiteral("k2"), QStringLiteral("Leituras"), true, std::nullopt,
         {note("n5", "Livros", 0.7)}, QString()},
    };
    proposal.loose = {{QStringLiteral("l1"), QStringLiteral("Solto"), QStringLiteral("Nenhum projeto.")}};
    return proposal;
}

inline MigrationStatus status(MigrationStatus::State state, std::optional<MigrationProposal> proposal = std::nullopt)
{
    return {std::nullopt, state, std::move(proposal)};
}

// A migration service that answers from queues, each answer after its
// delay on the manual clock (at once for none). An empty answer fails as
// offline.
class FakeMigrationAPI final : public MigrationAPI {
public:
    struct Answer {
        std::optional<MigrationStatus> status;
        Millis delay{0};
    };

    explicit FakeMigrationAPI(Clock &clock) : m_clock(clock) {}

    std::deque<Answer> statusAnswers;
    std::deque<Answer> startAnswers;
    // Whether each apply succeeds, and after how long.
    std::deque<std::pair<bool, Millis>> applyAnswers;
    int statusCalls = 0;
    int startCalls = 0;
    QList<MigrationApply> applied;

    QCoro::Task<MigrationStatus> migrationStatus() override
    {
        ++statusCalls;
        co_return co_await answer(statusAnswers);
    }
    QCoro::Task<MigrationStatus> startMigration() override
    {
        ++startCalls;
        co_return co_await answer(startAnswers);
    }
    QCoro::Task<> applyMigration(MigrationApply apply) override
    {
        applied.append(apply);
        const auto [ok, delay] = applyAnswers.empty() ? std::pair{true, Millis(0)} : applyAnswers.front();
        if (!applyAnswers.empty()) {
            applyAnswers.pop_front();
        }
        if (delay > Millis(0)) {
            co_await m_clock.sleep(delay);
        }
        if (!ok) {
            throw APIError::offline();
        }
    }

private:
    QCoro::Task<MigrationStatus> answer(std::deque<Answer> &queue)
    {
        Answer next = queue.empty() ? Answer{status(MigrationStatus::State::none)} : queue.front();
        if (!queue.empty()) {
            queue.pop_front();
        }
        if (next.delay > Millis(0)) {
            co_await m_clock.sleep(next.delay);
        }
        if (!next.status) {
            throw APIError::offline();
        }
        MigrationStatus answered = *next.status;
        co_return answered;
    }

    Clock &m_clock;
};

} // namespace vx::test
