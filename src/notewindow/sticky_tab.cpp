/*
 * Draws a sticky's paper as one filled rectangle and keeps the editor page stretched over it. Each
 * note handed in is turned into a theme, which goes to the editor host and then, as a colour and a
 * dark flag, to the paper. A changed colour or size schedules a repaint, which copies both into
 * the scene graph node.
 */
#include "notewindow/sticky_tab.h"

#include "editor/editor_host.h"
#include "style/rgb.h"

#include <QSGSimpleRectNode>

namespace vx {

TabPaper::TabPaper(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void TabPaper::setPaper(const QColor &paper)
{
    if (paper == m_paper) {
        return;
    }
    m_paper = paper;
    emit paperChanged();
    update();
}

void TabPaper::setDark(bool dark)
{
    // An unset m_dark equals neither value, so the first call emits even for false, which dark()
    // already answered.
    if (m_dark == dark) {
        return;
    }
    m_dark = dark;
    emit darkChanged();
}

QSGNode *TabPaper::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    // Null on the first paint; later Qt hands back the node returned here last time, so the cast
    // holds as long as no other type is returned.
    auto *rect = static_cast<QSGSimpleRectNode *>(node);
    if (!rect) {
        rect = new QSGSimpleRectNode();
    }
    rect->setRect(boundingRect());
    rect->setColor(m_paper);
    return rect;
}

void TabPaper::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

StickyTab::StickyTab(const QString &noteId, std::weak_ptr<EditorServices> services, std::unique_ptr<EditorPage> page,
                     QQuickItem *pageItem, std::function<Theme(const Note &)> themeFor)
    : m_view(new TabPaper()), m_themeFor(std::move(themeFor))
{
    m_host = std::make_unique<EditorHost>(noteId, std::move(services), std::move(page));
    // The page learns at its start that it runs in a tab: set before the
    // page can answer.
    m_host->setInTab(true);
    if (pageItem) {
        pageItem->setParentItem(m_view);
        // The lambda holds bare pointers; with the paper as sender and the page as context, its
        // connections end when either goes.
        const auto fit = [paper = m_view.data(), pageItem] { pageItem->setSize(paper->size()); };
        QObject::connect(m_view, &QQuickItem::widthChanged, pageItem, fit);
        QObject::connect(m_view, &QQuickItem::heightChanged, pageItem, fit);
        fit();
    }
}

StickyTab::~StickyTab()
{
    // The host goes first, while the paper under its page still stands. If the paper has already
    // been destroyed, the guarded pointer is null and the delete does nothing.
    m_host.reset();
    delete m_view.data();
}

QList<std::pair<double, double>> StickyTab::fadeStops(double height)
{
    QList<std::pair<double, double>> stops;
    for (const StickyChrome::Stop &stop : StickyChrome::fadeStops(height, kTopFade, 0)) {
        stops.append({stop.location, stop.alpha});
    }
    return stops;
}

void StickyTab::apply(const Note &note)
{
    const Theme theme = m_themeFor(note);
    m_host->apply(theme);
    m_host->apply(note.members);
    if (!m_view) {
        return;
    }
    // A tab's paper is always opaque: translucency is for floating stickies.
    const std::optional<RGB> rgb = RGB::fromHex(theme.bg);
    m_view->setPaper(rgb ? QColor::fromRgbF(static_cast<float>(rgb->red), static_cast<float>(rgb->green),
                                            static_cast<float>(rgb->blue))
                         : QColor::fromRgbF(1.0f, 0.9f, 0.5f));
    m_view->setDark(theme.fg == QStringLiteral("#FFFFFF"));
}

} // namespace vx
