#pragma once

#include <QLoggingCategory>

// One category per component, all under "dev.tarno.vellumix". Arguments are
// public; secrets (tokens, keys) are never logged.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcApprovals)
Q_DECLARE_LOGGING_CATEGORY(lcBoard)
Q_DECLARE_LOGGING_CATEGORY(lcCopilot)
Q_DECLARE_LOGGING_CATEGORY(lcCopilotAudio)
Q_DECLARE_LOGGING_CATEGORY(lcCopilotHotkeys)
Q_DECLARE_LOGGING_CATEGORY(lcDictation)
Q_DECLARE_LOGGING_CATEGORY(lcEditor)
Q_DECLARE_LOGGING_CATEGORY(lcImages)
Q_DECLARE_LOGGING_CATEGORY(lcKeychain)
Q_DECLARE_LOGGING_CATEGORY(lcRecorder)
Q_DECLARE_LOGGING_CATEGORY(lcReminders)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcTasks)
Q_DECLARE_LOGGING_CATEGORY(lcUserSocket)
Q_DECLARE_LOGGING_CATEGORY(lcVoice)
