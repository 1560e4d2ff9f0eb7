#pragma once

#include "service/ai_prefs.h"

#include <QCoro/QCoroTask>

namespace vx {

// The user's AI preferences on the service. Throws APIError; an answer that
// does not decode is invalidResponse.
class AIPrefsAPI {
public:
    virtual ~AIPrefsAPI() = default;

    virtual QCoro::Task<AIPrefs> getAIPrefs() = 0;
    // Stores the whole record and answers what the service stored.
    virtual QCoro::Task<AIPrefs> putAIPrefs(AIPrefs prefs) = 0;
};

} // namespace vx
