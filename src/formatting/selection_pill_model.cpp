/*
 * Turns a selection's anchor, marks and paper into the geometry, colours and cells of a formatting
 * pill, and turns cell presses back into commands. Callers change the inputs, then update()
 * derives frame and cells again and signals only what differs. A press goes through currentCells()
 * to run(), toggle() or chooseOwnColor(), which may close the sub-pill, open one or make a colour
 * picker. Animation values are set before the change they animate is signalled, so a listener
 * reads the right timing when it reacts.
 */
#include "formatting/selection_pill_model.h"

#include "formatting/recent_colors.h"
#include "style/motion.h"
#include "style/motion_tokens.h"
#include "style/palette.h"

#include <QPointer>

namespace vx {

namespace {

// Relies on the palette holding at least one highlight whose light value parses, since neither the
// list nor the parse result is checked.
PillHighlight firstHighlight()
{
    return *PillHighlight::parse(Palette::highlights().constFirst().light);
}

// The colour a picker starts from for a highlight: a gradient's first colour.
QString startingColor(const PillHighlight &highlight)
{
    if (highlight.kind() != PillHighlight::gradient) {
        return highlight.value();
    }
    for (const GradientSwatch &entry : Palette::highlightGradients()) {
        if (entry.key == highlight.value()) {
            return entry.from;
        }
    }
    // A gradient whose key is not in the palette still needs a plain colour for the picker, so it
    // gets the first highlight's light one.
    return Palette::highlights().constFirst().light;
}

// Builds the text form that parse() reads, where "g:" before the hex marks a gradient. Text that
// does not parse gives the first highlight, so the caller never has to deal with an empty result.
PillHighlight chosen(const QString &hex, bool gradient)
{
    const QString text = gradient ? QStringLiteral("g:") + hex : hex;
    return PillHighlight::parse(text).value_or(firstHighlight());
}

} // namespace

// m_lastHighlight is filled here and afterwards only overwritten with another value, which is why
// the rest of the class dereferences it without a check. The closing update() builds the first bar
// of cells.
SelectionPillModel::SelectionPillModel(Clock &clock, RecentColors &recents, QObject *parent)
    : QObject(parent), m_clock(clock), m_recents(recents), m_lastHighlight(firstHighlight())
{
    connect(&recents, &RecentColors::hexesChanged, this, &SelectionPillModel::recentsChanged);
    update();
}

SelectionPillModel::~SelectionPillModel() = default;

void SelectionPillModel::setPaperHex(const QString &hex)
{
    if (hex == m_paperHex) {
        return;
    }
    m_paperHex = hex;
    emit paperChanged();
    // The paper colour is part of the cell input, so the cells are rebuilt as well as the surface
    // colours.
    update();
}

bool SelectionPillModel::isDark() const
{
    return PillCells::isDarkPaper(m_paperHex);
}

// Needs no update(): glass affects only the surface properties read through paperChanged, neither
// the geometry nor the cell input.
void SelectionPillModel::setGlass(bool glass)
{
    if (glass != m_glass) {
        m_glass = glass;
        emit paperChanged();
    }
}

QColor SelectionPillModel::ink() const
{
    return isDark() ? QColor::fromRgbF(1, 1, 1, 0.92) : QColor::fromRgbF(0, 0, 0, 0.85);
}

QColor SelectionPillModel::fill() const
{
    if (m_glass) {
        return isDark() ? QColor::fromRgbF(0, 0, 0, 0.35) : QColor::fromRgbF(1, 1, 1, 0.5);
    }
    return isDark() ? QColor(0x2A, 0x2A, 0x2D) : QColor(Qt::white);
}

QColor SelectionPillModel::stroke() const
{
    if (m_glass) {
        return QColor::fromRgbF(1, 1, 1, isDark() ? 0.1 : 0.35);
    }
    return isDark() ? QColor::fromRgbF(1, 1, 1, 0.12) : QColor::fromRgbF(0, 0, 0, 0.1);
}

QColor SelectionPillModel::shadow() const
{
    if (m_glass) {
        return QColor::fromRgbF(0, 0, 0, 0.18);
    }
    return QColor::fromRgbF(0, 0, 0, isDark() ? 0.35 : 0.1);
}

PillTier SelectionPillModel::tier() const
{
    return PillMetrics::tierFor(m_bounds.width());
}

// The bar's size follows from the tier alone, while an open sub-pill is laid out for the width
// available within the bounds.
QSizeF SelectionPillModel::size() const
{
    if (!m_sub) {
        return PillMetrics::size(tier());
    }
    return PillMetrics::subSize(PillMetrics::subLayout(*m_sub, m_bounds.width()));
}

PillPlacement::Result SelectionPillModel::placement() const
{
    return PillPlacement::place(m_anchor, size(), m_bounds);
}

QRectF SelectionPillModel::frame() const
{
    return {placement().origin, size()};
}

QList<QRectF> SelectionPillModel::hitFrames() const
{
    if (!m_visible) {
        return {};
    }
    // Grows the frame on each side: with a slack of 2, a frame at x 10 and 100 wide takes clicks
    // from x 8 over a width of 104.
    return {frame().adjusted(-kHitSlack, -kHitSlack, kHitSlack, kHitSlack)};
}

QRectF SelectionPillModel::hitFrame() const
{
    const QList<QRectF> frames = hitFrames();
    return frames.isEmpty() ? QRectF() : frames.constFirst();
}

// Gives the point the pill scales from as a fraction of the canvas: the middle of the anchor's
// edge that faces the pill. In a 400 by 300 canvas, an anchor centred at x 100 with its top at 150
// and the pill above it gives (0.25, 0.5). A canvas without area gives the centre, which avoids
// dividing by zero.
QPointF SelectionPillModel::scaleAnchor() const
{
    if (m_canvas.width() <= 0 || m_canvas.height() <= 0) {
        return {0.5, 0.5};
    }
    const double edge = placement().below ? m_anchor.bottom() : m_anchor.top();
    return {m_anchor.center().x() / m_canvas.width(), edge / m_canvas.height()};
}

// A single row gets fully rounded ends, half its height; a sub-pill of several rows gets a fixed
// radius instead, as half of its height would grow with the rows.
double SelectionPillModel::radius() const
{
    if (m_sub && PillMetrics::subLayout(*m_sub, m_bounds.width()).rows > 1) {
        return kGridRadius;
    }
    return size().height() / 2;
}

double SelectionPillModel::cellWidth() const
{
    if (m_sub) {
        return PillMetrics::subLayout(*m_sub, m_bounds.width()).cell;
    }
    return PillMetrics::cellWidth(tier());
}

double SelectionPillModel::cellHeight() const
{
    if (m_sub) {
        return PillMetrics::subLayout(*m_sub, m_bounds.width()).cell;
    }
    return PillMetrics::kCellHeight;
}

PillCellInput SelectionPillModel::cellInput() const
{
    return {m_marks, m_block, m_sub, m_paperHex, m_lastHighlight};
}

QVariantList SelectionPillModel::barCells() const
{
    QVariantList list;
    for (int i = 0; i < m_bar.size(); ++i) {
        list << PillCells::toVariant(m_bar.at(i), i);
    }
    return list;
}

// The index runs on across rows and does not restart: after a first row of 5 cells, the second row
// starts at 5. press() depends on this, as it looks the index up in the flat list from
// currentCells(), so both must keep the same order.
QVariantList SelectionPillModel::subRows() const
{
    QVariantList rows;
    int index = 0;
    for (const QList<PillCell> &row : m_rows) {
        QVariantList cells;
        for (const PillCell &cell : row) {
            cells << PillCells::toVariant(cell, index++);
        }
        rows << QVariant(cells);
    }
    return rows;
}

QList<PillCell> SelectionPillModel::currentCells() const
{
    if (!m_sub) {
        return m_bar;
    }
    QList<PillCell> all;
    for (const QList<PillCell> &row : m_rows) {
        all << row;
    }
    return all;
}

QStringList SelectionPillModel::recents() const
{
    return m_recents.hexes();
}

void SelectionPillModel::setCanvas(QSizeF size, const QRectF &paper)
{
    // The tier is derived from m_bounds, so the old one has to be read before the bounds are
    // replaced.
    const PillTier before = tier();
    m_canvas = size;
    m_bounds = paper.adjusted(kPaperInset, kPaperInset, -kPaperInset, -kPaperInset);
    if (tier() != before && m_sub) {
        // The sub-pill closes at once here, because a resize is not something the user did to the
        // pill.
        setMove(0, {});
        setSub(std::nullopt);
    }
    update();
}

// A visible pill keeps its open sub-pill and only takes the new marks, gliding if the anchor
// moved. A hidden one starts from the bar with a fade, and slides from its old place only if it
// was hidden moments ago.
void SelectionPillModel::show(const QRectF &anchor, const SelectionMarks &marks, BlockKind block, bool reduceMotion)
{
    setReduceMotion(reduceMotion);
    if (m_visible) {
        setMarks(marks, block);
        if (anchor != m_anchor) {
            if (reduceMotion) {
                setMove(0, {});
            } else {
                setMove(springDurationMs(kGlideSpring), springEasing(kGlideSpring));
            }
            m_anchor = anchor;
        }
        update();
        return;
    }
    // With a window of 80, a pill hidden 79 ms ago glides to the new anchor and one hidden 80 ms
    // ago appears there directly. An instant hide leaves no time behind, so no glide follows it.
    const bool quick = m_hiddenAt && m_clock.now() - *m_hiddenAt < kGlideWindow && !reduceMotion;
    if (quick) {
        setMove(springDurationMs(kGlideSpring), springEasing(kGlideSpring));
    } else {
        setMove(0, {});
    }
    m_anchor = anchor;
    setMarks(marks, block);
    setSub(std::nullopt);
    // Geometry, cells and fade are in place before setVisible() signals, so the pill does not
    // appear with the previous selection's state. setVisible() then updates once more, because the
    // hit frame is empty until m_visible is true.
    update();
    const MotionEasing &enter = reduceMotion ? Motion::selectionFade() : Motion::selectionEnter();
    setFade(enter.durationMs(), enter.easingCurve());
    setVisible(true);
}

void SelectionPillModel::hide(bool reduceMotion, bool animated)
{
    if (!m_visible) {
        return;
    }
    setReduceMotion(reduceMotion);
    if (animated) {
        m_hiddenAt = m_clock.now();
        const MotionEasing &exit = reduceMotion ? Motion::selectionFade() : Motion::selectionExit();
        setFade(exit.durationMs(), exit.easingCurve());
    } else {
        m_hiddenAt.reset();
        setFade(0, {});
    }
    setMove(0, {});
    setVisible(false);
    // Closed after the visibility signal, with moves already set to 0 ms, so the return to the
    // bar's size is not animated. The last update() publishes that size.
    setSub(std::nullopt);
    update();
}

// Remembers an applied highlight before passing the command on. A highlight command without a
// string value, or with one that does not parse, leaves the remembered one as it was. m_sub is
// read after perform, which may itself have changed the pill's state.
void SelectionPillModel::run(const FormatCommand &command, bool reduceMotion)
{
    if (command.name() == QLatin1String("highlight") && command.value()) {
        const QJsonValue value = command.value()->toJson();
        if (value.isString()) {
            if (const auto parsed = PillHighlight::parse(value.toString())) {
                setLastHighlight(*parsed);
            }
        }
    }
    if (perform) {
        perform(command);
    }
    if (m_sub) {
        setSubAnimated(std::nullopt, reduceMotion);
    }
}

void SelectionPillModel::toggle(PillSub sub, bool reduceMotion)
{
    setSubAnimated(m_sub == sub ? std::nullopt : std::optional(sub), reduceMotion);
}

// Starts the picker from the selection's own highlight if that parses, else from the last one
// used. Changes only update the remembered highlight; the command is sent, and the colour recorded
// as recent, when the picker settles.
void SelectionPillModel::chooseOwnColor(bool gradient, bool reduceMotion)
{
    if (m_sub) {
        setSubAnimated(std::nullopt, reduceMotion);
    }
    const PillHighlight start = PillHighlight::parse(m_marks.highlight).value_or(*m_lastHighlight);
    auto picker = std::make_unique<ColorPickerModel>(startingColor(start));
    QPointer<SelectionPillModel> self(this);
    picker->onChange = [self, gradient](const QString &hex) {
        if (self) {
            self->setLastHighlight(chosen(hex, gradient));
        }
    };
    RecentColors *recents = &m_recents;
    picker->onSettle = [self, gradient, recents](const QString &hex) {
        if (self) {
            self->setLastHighlight(chosen(hex, gradient));
            if (self->perform) {
                self->perform(FormatCommand::highlight(gradient ? QStringLiteral("g:") + hex : hex));
            }
        }
        recents->record(hex);
    };
    if (m_ownColor) {
        // Retiring the open picker frees the one retired before it, and keeps this one alive while
        // views may still be bound to it.
        m_retired = std::move(m_ownColor);
    }
    m_ownColor = std::move(picker);
    m_ownGradient = gradient;
    emit ownColorChanged();
}

void SelectionPillModel::press(int index)
{
    // Works on its own copy of the cells, because the action it runs can make update() replace
    // m_bar and m_rows. An index out of range or a cell without an action is ignored.
    const QList<PillCell> cells = currentCells();
    if (index < 0 || index >= cells.size() || !cells.at(index).action) {
        return;
    }
    const PillAction action = *cells.at(index).action;
    switch (action.kind) {
    case PillAction::Kind::run:
        run(*action.command, m_reduceMotion);
        return;
    case PillAction::Kind::toggle:
        toggle(action.sub, m_reduceMotion);
        return;
    case PillAction::Kind::ownColor:
        chooseOwnColor(action.gradient, m_reduceMotion);
        return;
    }
}

void SelectionPillModel::closeOwnColor()
{
    if (!m_ownColor) {
        return;
    }
    m_ownColor->settle();
    // Settling may have run anything; the picker is let go only after it.
    if (!m_ownColor) {
        return;
    }
    // The retired picker stays reachable through shownPicker(), so its callbacks are cleared to
    // keep later input from changing the highlight or sending a command.
    m_ownColor->onChange = nullptr;
    m_ownColor->onSettle = nullptr;
    m_retired = std::move(m_ownColor);
    emit ownColorChanged();
}

void SelectionPillModel::setMove(int ms, const QEasingCurve &easing)
{
    if (ms == m_moveMs && easing == m_moveEasing) {
        return;
    }
    m_moveMs = ms;
    m_moveEasing = easing;
    emit transactionChanged();
}

void SelectionPillModel::setFade(int ms, const QEasingCurve &easing)
{
    if (ms == m_fadeMs && easing == m_fadeEasing) {
        return;
    }
    m_fadeMs = ms;
    m_fadeEasing = easing;
    emit transactionChanged();
}

void SelectionPillModel::setReduceMotion(bool reduce)
{
    if (reduce != m_reduceMotion) {
        m_reduceMotion = reduce;
        emit transactionChanged();
    }
}

void SelectionPillModel::setSubAnimated(std::optional<PillSub> sub, bool reduceMotion)
{
    setReduceMotion(reduceMotion);
    if (reduceMotion) {
        const MotionEasing &fade = Motion::selectionFade();
        setMove(fade.durationMs(), fade.easingCurve());
    } else {
        // The timing is set before setSub(), so it is current when subChanged is emitted.
        setMove(springDurationMs(kSubSpring), springEasing(kSubSpring));
    }
    setSub(sub);
    update();
}

// Does not refresh geometry or cells; the caller must follow with update(), as with setMarks().
void SelectionPillModel::setSub(std::optional<PillSub> sub)
{
    if (sub != m_sub) {
        m_sub = sub;
        emit subChanged();
    }
}

void SelectionPillModel::setMarks(const SelectionMarks &marks, BlockKind block)
{
    m_marks = marks;
    m_block = block;
}

void SelectionPillModel::setVisible(bool visible)
{
    if (visible != m_visible) {
        m_visible = visible;
        emit visibleChanged();
        update();
    }
}

void SelectionPillModel::setLastHighlight(const PillHighlight &highlight)
{
    if (highlight != *m_lastHighlight) {
        m_lastHighlight = highlight;
        update();
    }
}

// Safe to call after any change, as unchanged results emit nothing. Frame and hit frame are
// compared apart because showing or hiding can change the hit frame alone.
void SelectionPillModel::update()
{
    const Geometry geometry{frame(), hitFrame(), scaleAnchor(), radius()};
    const bool hitChanged = geometry.hitFrame != m_geometry.hitFrame;
    const bool frameMoved = geometry.frame != m_geometry.frame || geometry.scaleAnchor != m_geometry.scaleAnchor ||
                            geometry.radius != m_geometry.radius;
    // Stored before the signals, so a slot that leads back into update() compares against the new
    // geometry and does not signal it again.
    m_geometry = geometry;
    if (frameMoved) {
        emit frameChanged();
    }
    if (hitChanged) {
        emit hitFrameChanged();
    }
    const PillTier current = tier();
    const PillMetrics::SubLayout layout =
        m_sub ? PillMetrics::subLayout(*m_sub, m_bounds.width()) : PillMetrics::SubLayout{};
    // The key holds what the cells and their sizes are made from, so an equal key means they are
    // still current. It is empty before the first run, which forces a build. A new input to the
    // cells has to become part of the key, or its changes would not show.
    CellsKey key{current, layout, cellInput()};
    if (m_cellsFrom == key) {
        return;
    }
    m_bar = PillCells::bar(current, key.input);
    m_rows = m_sub ? PillCells::sub(*m_sub, layout, key.input) : QList<QList<PillCell>>{};
    m_cellsFrom = std::move(key);
    emit cellsChanged();
}

} // namespace vx
