#pragma once

#include "service/ai_prefs_api.h"
#include "service/api_error.h"
#include "support/manual_clock.h"

#include <QList>

#include <deque>

namespace vx::test {

// The service's AI preferences as a script: each call takes the next answer
// of its queue (or the default one), after that answer's delay on the manual
// clock. An accepted PUT stores and answers what it was sent.
class ScriptedAIPrefsAPI final : public AIPrefsAPI {
public:
    struct Answer {
        Millis delay{0};
        bool refused = false;
    };

    explicit ScriptedAIPrefsAPI(ManualClock &clock) : m_clock(clock) {}

    AIPrefs stored;
    std::deque<Answer> gets;
    std::deque<Answer> puts;
    int getCount = 0;
    QList<AIPrefs> sent;

    QCoro::Task<AIPrefs> getAIPrefs() override
    {
        ++getCount;
        const Answer answer = next(gets);
        co_await m_clock.sleep(answer.delay);
        if (answer.refused) {
            throw APIError::offline();
        }
        // A copy: co_return moves from what it is given.
        AIPrefs answered = stored;
        co_return answered;
    }

    QCoro::Task<AIPrefs> putAIPrefs(AIPrefs prefs) override
    {
        sent.append(prefs);
        const Answer answer = next(puts);
        co_await m_clock.sleep(answer.delay);
        if (answer.refused) {
            throw APIError::server(500, QStringLiteral("boom"), QStringLiteral("falhou"));
        }
        stored = prefs;
        co_return prefs;
    }

private:
    static Answer next(std::deque<Answer> &queue)
    {
        if (queue.empty()) {
            return {};
        }
        const Answer answer = queue.front();
        queue.pop_front();
        return answer;
    }

    ManualClock &m_clock;
};

} // namespace vx::test
