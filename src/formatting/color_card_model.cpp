/*
 * Builds everything the colour card shows from two sources read afresh on each call: the note's
 * colour from the host and the list of recent colours. Picks go out through the host's setColor,
 * and this class emits nothing for them itself, so the card follows a pick once noteChanged is
 * called. The inline picker previews with live set to true and hands settled colours to the
 * recents, whose change signal refreshes the card. Host and recents are held by reference and must
 * outlive the model.
 */
#include "formatting/color_card_model.h"

#include "formatting/color_palette_model.h"
#include "formatting/color_spread.h"
#include "formatting/hex_input.h"
#include "formatting/recent_colors.h"
#include "style/palette.h"

#include <QVariantMap>

#include <algorithm>

namespace vx {

namespace {

constexpr const char *kWhite = "#FFFFFF";
constexpr double kUnfreeFillOpacity = 0.6;

bool isPaletteHex(const QString &hex)
{
    const auto &all = Palette::all();
    return std::any_of(all.cbegin(), all.cend(), [&](const PaletteColor &c) { return c.hex == hex; });
}

} // namespace

ColorCardModel::ColorCardModel(QString noteId, ColorCardHost &host, RecentColors &recents, QObject *parent)
    : QObject(parent), m_noteId(std::move(noteId)), m_host(host), m_recents(recents)
{
    connect(&m_recents, &RecentColors::hexesChanged, this, &ColorCardModel::changed);
}

ColorCardModel::~ColorCardModel()
{
    // An open picker may hold a dragged colour that was not yet settled. Settling it here still
    // reaches the recents through onSettle, so they must be alive at this point.
    if (m_picker) {
        m_picker->settle();
    }
}

QString ColorCardModel::noteColor() const
{
    return m_host.noteColor(m_noteId).value_or(QLatin1String(kMissingColor));
}

QString ColorCardModel::currentHex() const
{
    return Palette::hex(noteColor()).toUpper();
}

QVariantList ColorCardModel::swatches() const
{
    const QString color = noteColor();
    QVariantList out;
    for (const PaletteColor &entry : Palette::all()) {
        out << QVariantMap{{QStringLiteral("key"), entry.key},
                           {QStringLiteral("name"), entry.name},
                           {QStringLiteral("color"), paintedColor(entry.hex)},
                           {QStringLiteral("selected"), paletteSwatchSelected(color, entry.key, entry.hex)}};
    }
    return out;
}

QStringList ColorCardModel::recents() const
{
    QStringList out;
    for (const QString &hex : m_recents.hexes()) {
        // Paper colours are skipped before counting: with seven recents of which two are paper
        // colours, the other five are all shown.
        if (!isPaletteHex(hex)) {
            out << hex;
        }
        if (out.size() == kShownRecents) {
            break;
        }
    }
    return out;
}

QVariantList ColorCardModel::recentSwatches() const
{
    const QString current = currentHex();
    QVariantList out;
    for (const QString &hex : recents()) {
        out << QVariantMap{{QStringLiteral("hex"), hex},
                           {QStringLiteral("color"), paintedColor(hex)},
                           {QStringLiteral("selected"), hex == current}};
    }
    return out;
}

bool ColorCardModel::isFree() const
{
    const QString color = noteColor();
    const QString current = currentHex();
    const auto &all = Palette::all();
    // The note may hold a palette key or a hex, so both are compared; a paper colour stored as its
    // hex is not free.
    if (std::any_of(all.cbegin(), all.cend(),
                    [&](const PaletteColor &c) { return c.key == color || c.hex == current; })) {
        return false;
    }
    // Only the recents on the card count. A colour pushed out of those five is free again, even
    // though allRecents still lists it.
    return !recents().contains(current);
}

QColor ColorCardModel::freeFill() const
{
    return paintedColor(isFree() ? currentHex() : QLatin1String(kWhite));
}

double ColorCardModel::freeFillOpacity() const
{
    return isFree() ? 1.0 : kUnfreeFillOpacity;
}

QColor ColorCardModel::freeChevron() const
{
    // The chevron's colour derives from the same hex as freeFill, so the two must change together
    // to keep it legible on the disc.
    return paintedColor(Palette::textColor(isFree() ? currentHex() : QLatin1String(kWhite)));
}

QStringList ColorCardModel::allRecents() const
{
    return m_recents.hexes();
}

void ColorCardModel::pickPalette(const QString &key)
{
    const auto &all = Palette::all();
    if (std::any_of(all.cbegin(), all.cend(), [&](const PaletteColor &c) { return c.key == key; })) {
        m_host.setColor(m_noteId, key, false);
    }
}

void ColorCardModel::pickRecent(const QString &hex)
{
    // A recent colour becomes the note's colour on the service and on every
    // collaborator's screen: only a well-formed colour goes.
    if (HexInput::isHexColor(hex)) {
        m_host.setColor(m_noteId, hex.toUpper(), false);
    }
}

void ColorCardModel::togglePicker()
{
    if (m_picker) {
        m_picker->settle();
        // Releasing first makes picker() null before pickerChanged goes out, while deleteLater
        // keeps the object alive for views still using it in this event.
        m_picker.release()->deleteLater();
        emit pickerChanged();
        return;
    }
    m_picker = std::make_unique<ColorPickerModel>(currentHex());
    ColorCardHost *host = &m_host;
    // The id is copied and the host taken as a pointer, so the callback does not depend on this
    // model.
    const QString id = m_noteId;
    m_picker->onChange = [host, id](const QString &hex) { host->setColor(id, hex, true); };
    RecentColors *recents = &m_recents;
    m_picker->onSettle = [recents](const QString &hex) { recents->record(hex); };
    emit pickerChanged();
    emit changed();
}

} // namespace vx
