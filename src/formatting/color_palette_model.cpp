/*
 * Drives the palette row from its own copy of the sticky's colour, which after construction only
 * setCurrent changes. Choices leave through the hooks, each tested before its call, so the host
 * may leave some empty. The custom popover makes a round trip: openCustom asks the host, the host
 * answers with setCustomOpen, and that creates the picker. closePicker ends it by settling,
 * lowering the flag and keeping the silenced picker for bound views.
 */
#include "formatting/color_palette_model.h"

#include "formatting/color_spread.h"
#include "formatting/recent_colors.h"
#include "style/palette.h"

#include <QVariantMap>

#include <algorithm>

namespace vx {

bool paletteSwatchSelected(const QString &current, const QString &key, const QString &hex)
{
    return current == key || Palette::hex(current) == hex;
}

ColorPaletteModel::ColorPaletteModel(const QString &current, RecentColors &recents, Hooks hooks, QObject *parent)
    : QObject(parent), m_current(current), m_recents(recents), m_hooks(std::move(hooks))
{
    connect(&m_recents, &RecentColors::hexesChanged, this, &ColorPaletteModel::recentsChanged);
}

void ColorPaletteModel::setCurrent(const QString &current)
{
    if (current != m_current) {
        m_current = current;
        emit currentChanged();
    }
}

QVariantList ColorPaletteModel::swatches() const
{
    QVariantList out;
    for (const PaletteColor &color : Palette::all()) {
        out << QVariantMap{{QStringLiteral("key"), color.key},
                           {QStringLiteral("name"), color.name},
                           {QStringLiteral("color"), paintedColor(color.hex)},
                           {QStringLiteral("ring"), paintedColor(Palette::accent(color.hex))},
                           {QStringLiteral("selected"), paletteSwatchSelected(m_current, color.key, color.hex)}};
    }
    return out;
}

bool ColorPaletteModel::customMarked() const
{
    const auto &all = Palette::all();
    // Only keys are compared here, unlike in paletteSwatchSelected, which also accepts a matching
    // hex.
    return std::none_of(all.cbegin(), all.cend(), [this](const PaletteColor &c) { return c.key == m_current; });
}

QColor ColorPaletteModel::customColor() const
{
    return paintedColor(Palette::hex(m_current));
}

QStringList ColorPaletteModel::recents() const
{
    return m_recents.hexes();
}

void ColorPaletteModel::choose(const QString &key)
{
    for (const PaletteColor &color : Palette::all()) {
        if (color.key != key) {
            continue;
        }
        if (paletteSwatchSelected(m_current, color.key, color.hex)) {
            close();
        } else if (m_hooks.pick) {
            // The centre is whatever reportCenter stored last for this key, or (0, 0) if none was
            // reported. m_current stays as it is until the host calls setCurrent.
            m_hooks.pick(key, m_centers.value(key, QPointF(0, 0)));
        }
        return;
    }
}

void ColorPaletteModel::reportCenter(const QString &key, double x, double y)
{
    m_centers.insert(key, QPointF(x, y));
}

void ColorPaletteModel::openCustom()
{
    if (m_hooks.setCustomOpen) {
        m_hooks.setCustomOpen(true);
    }
}

void ColorPaletteModel::setCustomOpen(bool open)
{
    if (open != m_customOpen) {
        m_customOpen = open;
        emit customOpenChanged();
        emit popoverShownChanged();
    }
    // Runs even when the flag did not change, since openPicker returns early unless a picker is
    // wanted and lacking. Lowering the flag hides the popover but leaves m_picker in place;
    // closePicker is what retires it.
    openPicker();
}

void ColorPaletteModel::openPicker()
{
    if (!m_customOpen || m_picker) {
        return;
    }
    m_picker = std::make_unique<ColorPickerModel>(Palette::hex(m_current));
    m_picker->onChange = [this](const QString &hex) {
        if (m_hooks.customColor) {
            m_hooks.customColor(hex);
        }
    };
    RecentColors *recents = &m_recents;
    m_picker->onSettle = [recents](const QString &hex) { recents->record(hex); };
    emit pickerChanged();
    // popoverShown needs both the flag and the picker, so it turns true only now, after the
    // earlier signal from setCustomOpen.
    emit popoverShownChanged();
}

void ColorPaletteModel::closePicker()
{
    if (m_picker) {
        m_picker->settle();
    }
    if (m_hooks.setCustomOpen) {
        m_hooks.setCustomOpen(false);
    }
    // If the hook already led the host to lower the flag, this changes nothing; otherwise it
    // lowers it here.
    setCustomOpen(false);
    if (m_picker) {
        m_picker->onChange = nullptr;
        m_picker->onSettle = nullptr;
        if (m_retired) {
            m_retired.release()->deleteLater();
        }
        // No pickerChanged is needed, because shownPicker goes on returning the same object. An
        // older retired picker can go, as views moved on when this one opened.
        m_retired = std::move(m_picker);
    }
}

void ColorPaletteModel::close()
{
    if (m_hooks.close) {
        m_hooks.close();
    }
}

} // namespace vx
