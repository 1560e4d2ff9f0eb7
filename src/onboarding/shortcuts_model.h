#pragma once

#include "onboarding/shortcuts_sections.h"
#include "style/app_theme.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vx {

class AppAppearance;

// What the shortcuts window lists: the copilot's hot keys when the
// application has them, then the five fixed sections. Display only.
class ShortcutsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shortcuts window")
    Q_PROPERTY(QVariantList sections READ sectionsForView NOTIFY sectionsChanged)
    Q_PROPERTY(vx::ThemeColors colors READ colors NOTIFY appearanceChanged)
public:
    // The labels of the copilot's bound combinations, toggle then hide; none
    // for an unbound slot.
    struct CopilotLabels {
        std::optional<QString> toggle;
        std::optional<QString> hide;
    };
    using CopilotSource = std::function<CopilotLabels()>;

    // Without a copilot source the copilot section never shows.
    ShortcutsModel(AppAppearance &appearance, CopilotSource copilot, QObject *parent = nullptr);

    QList<ShortcutSection> sections() const;
    QVariantList sectionsForView() const;
    ThemeColors colors() const;

public slots:
    // The copilot's bindings changed.
    void copilotChanged();

signals:
    void sectionsChanged();
    void appearanceChanged();

private:
    AppAppearance &m_appearance;
    CopilotSource m_copilot;
};

} // namespace vx
