#pragma once

#include "desk/tear_off_view.h"

#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace vx {

class NoteDropZone;

// The transparent item laid over a list row that stands for a sticky, a
// project or a board: presses become clicks, drags of the item, or a
// sticky torn off the list. Only the left button is taken, so the row's own
// menu still opens with the right one.
class TearOffArea : public QQuickItem {
    Q_OBJECT

public:
    // `ports` without `sourceWindow`, the drag image and the drop places:
    // the area fills those in from its window.
    explicit TearOffArea(TearOffPorts ports, QQuickItem *parent = nullptr);
    ~TearOffArea() override;

    TearOffView &view() { return *m_view; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    class ImageWindow;

    std::unique_ptr<ImageWindow> m_image;
    // The drop place the drag is over now.
    QPointer<NoteDropZone> m_targeted;
    std::unique_ptr<TearOffView> m_view;
};

} // namespace vx
