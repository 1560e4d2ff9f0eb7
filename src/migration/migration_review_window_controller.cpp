/*
 * Ties background work on the shared model to the visibility of one window. The kept window
 * reports each show and hide to shownChanged, which starts a load if one is needed and a polling
 * watch, or cancels the watch. While the window is shown, the model's change signal leads to
 * modelChanged, which compares the model with the values remembered last and starts work only on a
 * difference.
 */
#include "migration/migration_review_window_controller.h"

#include "platform/logging.h"
#include "platform/spawn.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_StylePlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_MigrationPlugin)

namespace vx {

namespace {

const QString kView = QStringLiteral("qrc:/qt/qml/Vellumix/Migration/MigrationReviewWindow.qml");

// What the load task waits for: nothing loaded yet, or a ready run whose
// proposal has not come.
bool needsLoad(const MigrationModel &model)
{
    return !model.loaded() || model.awaitsProposal();
}

} // namespace

MigrationReviewWindowController::MigrationReviewWindowController(QQmlEngine &engine, MigrationModel &model,
                                                                 Defaults &defaults, QObject *parent)
    : QObject(parent), m_model(model), m_view(model),
      m_window(TitledWindow{kView, QCoreApplication::translate("MigrationReviewView", "Organizar com o Tolvar"),
                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, QLatin1String(kFrameName),
                            kSize, kMinimumSize},
               engine, m_view, defaults, [this](bool shown) { shownChanged(shown); })
{
    connect(&m_view, &MigrationReviewViewModel::closeRequested, this, &MigrationReviewWindowController::close);
    connect(&m_model, &MigrationModel::changed, this, &MigrationReviewWindowController::modelChanged);
}

MigrationReviewWindowController::~MigrationReviewWindowController()
{
    *m_alive = false;
    // Only the watch is cancelled; a load still under way finds the flag false and leaves the
    // members alone.
    stopTasks();
}

void MigrationReviewWindowController::show()
{
    m_window.show();
}

void MigrationReviewWindowController::close()
{
    m_window.close();
}

void MigrationReviewWindowController::shownChanged(bool shown)
{
    m_shown = shown;
    if (!shown) {
        stopTasks();
        return;
    }
    m_neededLoad = needsLoad(m_model);
    if (m_neededLoad) {
        startLoad();
    }
    m_polled = m_model.polls();
    restartWatch();
}

void MigrationReviewWindowController::modelChanged()
{
    if (!m_shown) {
        return;
    }
    const bool need = needsLoad(m_model);
    // Only the step from no need to need starts a load. While the need lasts, further change
    // signals start none, so a load that leaves the model unloaded does not repeat itself.
    if (need && !m_neededLoad) {
        startLoad();
    }
    m_neededLoad = need;
    if (m_model.polls() != m_polled) {
        m_polled = m_model.polls();
        restartWatch();
    }
}

void MigrationReviewWindowController::startLoad()
{
    // Hiding does not end a load, so a hide and a new show during one must not start a second.
    if (m_loading) {
        return;
    }
    m_loading = true;
    MigrationModel *model = &m_model;
    const auto alive = m_alive;
    spawn(lcApp(), "migration load", [this, model, alive]() -> QCoro::Task<> {
        co_await model->load();
        if (*alive) {
            m_loading = false;
        }
    });
}

void MigrationReviewWindowController::restartWatch()
{
    // The old watch is cancelled before the new token is handed out, so there is at most one
    // uncancelled watch.
    stopTasks();
    m_watch = std::make_unique<CancelSource>();
    MigrationModel *model = &m_model;
    const CancelToken token = m_watch->token();
    spawn(lcApp(), "migration watch", [model, token] { return model->watch(kPollInterval, token); });
}

void MigrationReviewWindowController::stopTasks()
{
    if (m_watch) {
        m_watch->cancel();
        m_watch.reset();
    }
}

} // namespace vx
