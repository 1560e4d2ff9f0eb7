/*
 * Joins the stored preferences, the updater and the application's own additions into the state and
 * actions that menus are drawn from. Choosing an item writes to the defaults, whose change signal
 * then makes open menus read the state again. State is computed afresh on every call and nothing
 * is cached here.
 */
#include "application/menus/application_menus.h"

#include "application/updater.h"
#include "platform/defaults.h"
#include "style/app_appearance.h"

namespace vx {

ApplicationMenus::ApplicationMenus(Defaults &defaults, AppAppearance &appearance, Updater &updater, QObject *parent)
    : MenuSource(parent), m_defaults(defaults), m_appearance(appearance), m_updater(updater)
{
    // Other keys are ignored, so unrelated settings don't cause a redraw.
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String(kShowAuthorMarksKey) || key == QLatin1String(AppearancePreference::kDefaultsKey)) {
            emit changed();
        }
    });
    connect(&m_updater, &Updater::canCheckForUpdatesChanged, this, &MenuSource::changed);

    m_actions.checkForUpdates = [this] { m_updater.checkForUpdates(); };
    m_actions.chooseAppearance = [this](AppearancePreference preference) {
        // Stored before applying, because apply takes the preference from the defaults.
        m_defaults.setString(QLatin1String(AppearancePreference::kDefaultsKey), preference.rawValue());
        AppearancePreference::apply(m_defaults, m_appearance);
    };
    m_actions.setShowAuthorMarks = [this](bool show) {
        m_defaults.setBool(QLatin1String(kShowAuthorMarksKey), show);
        if (syncWindows) {
            syncWindows();
        }
    };
}

MenuState ApplicationMenus::state() const
{
    MenuState state;
    // Author marks count as shown until a value has been stored.
    state.showAuthorMarks = m_defaults.boolValue(QLatin1String(kShowAuthorMarksKey)).value_or(true);
    state.appearance = AppearancePreference::current(m_defaults);
    state.canCheckForUpdates = m_updater.canCheckForUpdates();
    // Runs last, so it can also override the values filled in above.
    if (readState) {
        readState(state);
    }
    return state;
}

} // namespace vx
