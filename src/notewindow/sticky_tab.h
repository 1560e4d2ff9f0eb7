#pragma once

#include "editor/theme.h"
#include "notewindow/sticky_chrome.h"
#include "service/note.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace vx {

class EditorHost;
class EditorPage;
class EditorServices;

// The plain paper a sticky tab's page lies on: one opaque colour, clear
// until the first note comes; it also carries the light or dark look the
// paper asks of what is drawn over it.
class TabPaper : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QColor paper READ paper NOTIFY paperChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
public:
    explicit TabPaper(QQuickItem *parent = nullptr);

    QColor paper() const { return m_paper; }
    void setPaper(const QColor &paper);
    bool dark() const { return m_dark.value_or(false); }
    // Assigned only when it differs (or was never assigned).
    void setDark(bool dark);

signals:
    void paperChanged();
    void darkChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_paper = Qt::transparent;
    std::optional<bool> m_dark;
};

// A sticky shown in a main-window tab: its own editor host, marked as being
// in a tab, whose page lies on a plain paper-coloured view. The main window's
// controller keeps it while the tab shows the sticky, hands it the note at
// every change of the store and tears its host down when it lets it go.
class StickyTab {
public:
    // The page fades out over its top 36 points, under the navigation row.
    static constexpr double kTopFade = 36;

    // `pageItem` is the page's view; the tab places it on its paper.
    StickyTab(const QString &noteId, std::weak_ptr<EditorServices> services, std::unique_ptr<EditorPage> page,
              QQuickItem *pageItem, std::function<Theme(const Note &)> themeFor);
    ~StickyTab();
    StickyTab(const StickyTab &) = delete;
    StickyTab &operator=(const StickyTab &) = delete;

    EditorHost &host() { return *m_host; }
    // The view the main window places in the tab: the paper with the page.
    TabPaper *view() const { return m_view; }

    // Shows the note's current look and members.
    void apply(const Note &note);

    // The fade of the page for a view of that height.
    static QList<std::pair<double, double>> fadeStops(double height);

private:
    std::unique_ptr<EditorHost> m_host;
    QPointer<TabPaper> m_view;
    std::function<Theme(const Note &)> m_themeFor;
};

} // namespace vx
