/*
 * Feeds the shortcuts view with sections and theme colours. Nothing is cached: sections() asks the
 * copilot source again on each read, so copilotChanged() only has to emit the signal that makes
 * QML read the property again. sectionsForView() repackages the same list as variant maps.
 */
#include "onboarding/shortcuts_model.h"

#include "style/app_appearance.h"

#include <QVariantMap>

namespace vx {

ShortcutsModel::ShortcutsModel(AppAppearance &appearance, CopilotSource copilot, QObject *parent)
    : QObject(parent), m_appearance(appearance), m_copilot(std::move(copilot))
{
    connect(&m_appearance, &AppAppearance::changed, this, &ShortcutsModel::appearanceChanged);
}

QList<ShortcutSection> ShortcutsModel::sections() const
{
    QList<ShortcutSection> sections;
    if (m_copilot) {
        const CopilotLabels labels = m_copilot();
        sections.append(ShortcutsSections::copilot(labels.toggle, labels.hide));
    }
    sections.append(ShortcutsSections::fixed());
    return sections;
}

QVariantList ShortcutsModel::sectionsForView() const
{
    QVariantList list;
    for (const ShortcutSection &section : sections()) {
        QVariantList rows;
        for (const ShortcutRow &row : section.rows) {
            // The strings "keys" and "action", like "title" and "rows" below, are the names the
            // view looks up, so renaming one means changing the QML too.
            rows.append(QVariantMap{{QStringLiteral("keys"), row.keys}, {QStringLiteral("action"), row.action}});
        }
        list.append(QVariantMap{{QStringLiteral("title"), section.title}, {QStringLiteral("rows"), rows}});
    }
    return list;
}

ThemeColors ShortcutsModel::colors() const
{
    return m_appearance.colors();
}

void ShortcutsModel::copilotChanged()
{
    emit sectionsChanged();
}

} // namespace vx
