#pragma once

#include "platform/clock.h"
#include "platform/paths.h"

#include <QList>
#include <QSslCertificate>

#include <memory>

class QObject;
class QQmlEngine;

namespace vx {

class AIPrefsStore;
class APIClient;
class AppDictation;
class AppModel;
class CopilotHotKeys;
class CopilotHotKeysSection;
class CopilotPanelController;
class EditorServices;
class LiveCopilotHotKeys;

// The meeting copilot as the running application has it: the hot keys on
// the desktop, the floating window, and the conversation installed in the
// model. It outlives the model's copilot (which uses its hot keys).
class LiveCopilot {
public:
    struct Parts {
        std::shared_ptr<APIClient> api;
        std::shared_ptr<Clock> clock;
        QList<QSslCertificate> trusted;
        Paths paths;
        // All outlive this.
        AppDictation *dictation = nullptr;
        EditorServices *pages = nullptr;
        AIPrefsStore *prefs = nullptr;
        QQmlEngine *engine = nullptr;
    };

    LiveCopilot(AppModel &model, Parts parts);
    ~LiveCopilot();
    LiveCopilot(const LiveCopilot &) = delete;
    LiveCopilot &operator=(const LiveCopilot &) = delete;

    CopilotHotKeys &hotKeys();
    // The settings section that records the hot keys.
    std::unique_ptr<CopilotHotKeysSection> makeSection(QObject *parent = nullptr);
    // The window's controller; none once the model dropped the copilot.
    std::shared_ptr<CopilotPanelController> panel() const { return m_panel.lock(); }

private:
    std::unique_ptr<LiveCopilotHotKeys> m_hotKeys;
    std::weak_ptr<CopilotPanelController> m_panel;
};

} // namespace vx
