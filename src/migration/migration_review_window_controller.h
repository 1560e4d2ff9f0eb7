#pragma once

#include "migration/migration_review_view_model.h"
#include "platform/cancel.h"
#include "ui/kept_window.h"

#include <QObject>
#include <QQuickWindow>
#include <QSize>

#include <memory>

class QQmlEngine;

namespace vx {

class Defaults;

// The migration review window: MigrationReviewWindow.qml in the
// application's engine, titled "Organizar com o Tolvar", made on the first
// show and reused; closing only hides it. While it is shown it reads the
// status once when nothing is loaded (or a ready run has not sent its
// proposal), and polls every 60 s while the model polls, restarting the
// polling whenever that changes.
class MigrationReviewWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kSize{1320, 640};
    static constexpr QSize kMinimumSize{900, 480};
    static constexpr auto kFrameName = "MigrationReview";
    static constexpr Millis kPollInterval{60'000};

    MigrationReviewWindowController(QQmlEngine &engine, MigrationModel &model, Defaults &defaults,
                                    QObject *parent = nullptr);
    ~MigrationReviewWindowController() override;

    // Shows the window, making it on the first call, and brings it to the front.
    void show();
    void close();

    QQuickWindow *window() const { return m_window.window(); }
    MigrationReviewViewModel &viewModel() { return m_view; }

private:
    void shownChanged(bool shown);
    void modelChanged();
    void startLoad();
    void restartWatch();
    void stopTasks();

    MigrationModel &m_model;
    MigrationReviewViewModel m_view;
    KeptWindow m_window;
    bool m_shown = false;
    bool m_loading = false;
    bool m_neededLoad = false;
    bool m_polled = false;
    std::unique_ptr<CancelSource> m_watch;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
