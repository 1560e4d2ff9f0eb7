/*
 * Models a colour change as a stack of growing discs, one list row per new colour, oldest first,
 * above a base colour. The first colour is simply shown; each later one appends a row that copies
 * its origin. The view animates a row with growMs and growEasing and then reports its id to
 * finish, which drops that row and all older ones. The base is set while discs are running and
 * cleared when the last has gone.
 */
#include "formatting/color_spread.h"

#include "style/motion.h"
#include "style/motion_tokens.h"
#include "style/rgb.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr SpringSpec kGrowSpring{0.42, 0.9};
constexpr double kStartDot = 14;

} // namespace

QColor paintedColor(const QString &hex)
{
    const auto rgb = RGB::fromHex(hex);
    // Text that is no colour paints as a fixed pale yellow, so callers get a valid colour in
    // either case.
    return rgb ? QColor::fromRgbF(static_cast<float>(rgb->red), static_cast<float>(rgb->green),
                                  static_cast<float>(rgb->blue))
               : QColor::fromRgbF(1.0f, 0.9f, 0.5f);
}

double spreadDiameter(QPointF origin, QSizeF size)
{
    double farthest = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(size.width(), 0), QPointF(0, size.height()),
                                 QPointF(size.width(), size.height())}) {
        // A disc covers the whole rectangle once its radius reaches the farthest corner. For a
        // size of 30 × 40, an origin at (0, 0) gives radius 50 and diameter 100, while the centre
        // gives diameter 50.
        farthest = std::max(farthest, std::hypot(corner.x() - origin.x(), corner.y() - origin.y()));
    }
    const double diameter = 2 * farthest;
    // The floor of 1 also covers an empty size and keeps spreadStartScale from dividing by zero.
    return std::isfinite(diameter) ? std::max(diameter, 1.0) : 1.0;
}

double spreadStartScale(double diameter)
{
    // The disc starts about 14 wide whatever its final size: diameter 280 gives scale 0.05. A disc
    // smaller than 14 starts at full size.
    return std::min(kStartDot / diameter, 1.0);
}

ColorSpread::ColorSpread(QObject *parent) : QAbstractListModel(parent) {}

void ColorSpread::setColorHex(const QString &hex)
{
    if (m_shown && hex == m_colorHex) {
        return;
    }
    const QString old = m_colorHex;
    m_colorHex = hex;
    if (!m_shown) {
        m_shown = true;
        emit colorHexChanged();
        emit baseChanged();
        return;
    }
    // Set only by the first change of an overlapping run. Going from A to B and then to C before B
    // finishes keeps A as the base, with rows B and C.
    if (!m_base) {
        m_base = old;
    }
    const auto row = static_cast<int>(m_spreads.size());
    beginInsertRows({}, row, row);
    // The origin is fixed when the row is made, so later origin changes do not move a running
    // disc. Ids keep counting up because row numbers shift when finish removes rows.
    m_spreads.append({m_nextId++, hex, m_hasOrigin ? m_origin : m_fallbackOrigin});
    endInsertRows();
    emit colorHexChanged();
    emit baseChanged();
}

void ColorSpread::setOrigin(QPointF origin)
{
    if (m_origin != origin) {
        m_origin = origin;
        emit originChanged();
    }
}

void ColorSpread::setHasOrigin(bool has)
{
    if (has != m_hasOrigin) {
        m_hasOrigin = has;
        emit originChanged();
    }
}

void ColorSpread::setFallbackOrigin(QPointF origin)
{
    if (origin != m_fallbackOrigin) {
        m_fallbackOrigin = origin;
        emit originChanged();
    }
}

void ColorSpread::setSize(QSizeF size)
{
    if (size == m_size) {
        return;
    }
    m_size = size;
    emit sizeChanged();
    if (!m_spreads.isEmpty()) {
        // Diameter and start scale are computed from m_size when read, so the running rows must be
        // announced as changed.
        emit dataChanged(index(0), index(static_cast<int>(m_spreads.size()) - 1), {DiameterRole, StartScaleRole});
    }
}

void ColorSpread::setReduceMotion(bool reduce)
{
    if (reduce != m_reduceMotion) {
        m_reduceMotion = reduce;
        emit reduceMotionChanged();
    }
}

int ColorSpread::growMs() const
{
    // Must branch on the same flag as growEasing, so that the duration and the curve describe the
    // same motion.
    return m_reduceMotion ? Motion::fade().durationMs() : springDurationMs(kGrowSpring);
}

QEasingCurve ColorSpread::growEasing() const
{
    return m_reduceMotion ? easingCurveOf(Motion::fade()) : springEasing(kGrowSpring);
}

void ColorSpread::setBase(const std::optional<QString> &base)
{
    if (base != m_base) {
        m_base = base;
        emit baseChanged();
    }
}

void ColorSpread::finish(int id)
{
    const auto found = std::find_if(m_spreads.cbegin(), m_spreads.cend(), [id](const Spread &s) { return s.id == id; });
    // A newer disc that finished first has already removed this one, so an unknown id is normal.
    if (found == m_spreads.cend()) {
        return;
    }
    const auto last = static_cast<int>(found - m_spreads.cbegin());
    const QString hex = found->hex;
    // The finished colour goes under the rest before the layers above it go,
    // so nothing shows through in between.
    const bool emptied = last == m_spreads.size() - 1;
    if (!emptied) {
        setBase(hex);
    }
    beginRemoveRows({}, 0, last);
    // Older rows lie beneath the finished disc and go with it. With base A and rows B, C and D,
    // finishing C leaves base C and row D.
    m_spreads.remove(0, last + 1);
    endRemoveRows();
    if (emptied) {
        // The newest row always carries m_colorHex, so once it has finished, the current colour
        // stands without a base.
        setBase(std::nullopt);
    }
}

int ColorSpread::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_spreads.size());
}

QVariant ColorSpread::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_spreads.size()) {
        return {};
    }
    const Spread &spread = m_spreads.at(index.row());
    switch (role) {
    case IdRole:
        return spread.id;
    case HexRole:
        return spread.hex;
    case ColorRole:
        return paintedColor(spread.hex);
    case OriginRole:
        return spread.origin;
    case DiameterRole:
        return spreadDiameter(spread.origin, m_size);
    case StartScaleRole:
        return spreadStartScale(spreadDiameter(spread.origin, m_size));
    default:
        return {};
    }
}

QHash<int, QByteArray> ColorSpread::roleNames() const
{
    return {{IdRole, "spreadId"},       {HexRole, "hex"},           {ColorRole, "spreadColor"},
            {OriginRole, "origin"},     {DiameterRole, "diameter"}, {StartScaleRole, "startScale"}};
}

} // namespace vx
