/*
 * Joins the activity panel's model to the live application. Panel owns a Port and the model built
 * on it; the model reads notes, opens items and asks about window visibility through that port.
 * The controller, the application and its clock are borrowed and must outlive the panel.
 */
#include "application/live_activity_panel.h"

#include "application/app_model.h"
#include "mainwindow/activity_panel_model.h"
#include "mainwindow/main_window_controller.h"
#include "platform/app_language.h"
#include "stores/notes_store.h"

#include <QWindow>

namespace vx {

namespace {

class Port final : public ActivityPanelPort {
public:
    Port(MainWindowController &controller, AppModel &app, std::function<QWindow *()> window)
        : m_controller(controller), m_app(app), m_window(std::move(window))
    {
    }

    const NotesStore &store() const override { return m_app.store(); }
    void open(const TabItem &item, bool newTab) override
    {
        // Projects are opened without a viewed mark; other kinds are marked with the current wall
        // time before they open.
        if (item.kind != TabItem::Kind::project) {
            m_app.store().markViewed(item.id, m_app.clock().wallMillis());
        }
        m_controller.open(item, newTab);
    }
    bool windowSeen() const override
    {
        // Looked up on each call, so a window made or replaced later is found, and none counts as
        // unseen.
        const QWindow *window = m_window ? m_window() : nullptr;
        // Visible alone is not enough: a minimized window can still report isVisible as true.
        return window && window->isVisible() && window->visibility() != QWindow::Minimized && window->isExposed();
    }

private:
    MainWindowController &m_controller;
    AppModel &m_app;
    std::function<QWindow *()> m_window;
};

ActivityPanelModel::Texts liveTexts()
{
    // The language is the application's own but the region is the system's: on a system set to
    // Brazil, region is "BR" whatever language is chosen. With no known territory it stays empty.
    const QLocale::Territory territory = QLocale::system().territory();
    std::optional<QString> region;
    if (territory != QLocale::AnyTerritory) {
        region = QLocale::territoryToCode(territory);
    }
    return {DateTexts::live(), QLocale(localeIdentifier(currentLanguage(), region)), QTimeZone::systemTimeZone()};
}

class Panel final : public LiveActivityPanel {
public:
    Panel(MainWindowController &controller, AppModel &app, std::function<QWindow *()> window)
        : m_port(controller, app, std::move(window)),
          m_model(controller.model(), *controller.activity(), m_port,
                  // The application outlives the main window: the panel only borrows its clock.
                  std::shared_ptr<Clock>(&app.clock(), [](Clock *) {}), liveTexts())
    {
    }

    ActivityPanelModel &model() override { return m_model; }

private:
    // Must stay declared before m_model, which is built with a reference to it and has to be
    // destroyed first.
    Port m_port;
    ActivityPanelModel m_model;
};

} // namespace

std::unique_ptr<LiveActivityPanel> LiveActivityPanel::make(MainWindowController &controller, AppModel &app,
                                                           std::function<QWindow *()> window)
{
    // Checked before Panel is built, because its constructor dereferences the feed.
    if (!controller.activity()) {
        return nullptr;
    }
    return std::make_unique<Panel>(controller, app, std::move(window));
}

} // namespace vx
