/*
 * Keeps the list of recent custom colours in memory and in the defaults store. Loading and
 * recording apply the same rules, so the list holds upper-case, distinct colours from outside the
 * palette.
 */
#include "formatting/recent_colors.h"

#include "formatting/hex_input.h"
#include "platform/defaults.h"
#include "style/palette.h"

#include <algorithm>

namespace vx {

namespace {

// The comparison is exact, so callers convert to upper case first.
bool isPaletteHex(const QString &upper)
{
    const auto &all = Palette::all();
    return std::any_of(all.cbegin(), all.cend(), [&](const PaletteColor &c) { return c.hex == upper; });
}

} // namespace

RecentColors::RecentColors(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    m_hexes = normalized(m_defaults.stringListValue(QLatin1String(kKey)).value_or(QStringList{}));
}

QStringList RecentColors::normalized(const QStringList &stored)
{
    QStringList out;
    for (const QString &entry : stored) {
        if (!HexInput::isHexColor(entry)) {
            continue;
        }
        const QString upper = entry.toUpper();
        if (!isPaletteHex(upper) && !out.contains(upper)) {
            out << upper;
        }
        // Checked after each entry, so the list grows by at most one between checks and equality
        // is enough.
        if (out.size() == kCapacity) {
            break;
        }
    }
    return out;
}

void RecentColors::record(const QString &hex)
{
    if (!HexInput::isHexColor(hex)) {
        return;
    }
    const QString upper = hex.toUpper();
    if (isPaletteHex(upper)) {
        return;
    }
    QStringList next = m_hexes;
    // Removing before prepending moves a listed colour: recording B in A, B, C gives B, A, C.
    next.removeAll(upper);
    next.prepend(upper);
    while (next.size() > kCapacity) {
        next.removeLast();
    }
    m_defaults.setStringList(QLatin1String(kKey), next);
    // Recording the first colour again stores the list but signals nothing.
    if (next != m_hexes) {
        m_hexes = next;
        emit hexesChanged();
    }
}

} // namespace vx
