#pragma once

#include "editor/editor_selection.h"
#include "formatting/selection_pill_model.h"
#include "platform/clock.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class RecentColors;

// Where the editor's web view stands in the view that hosts the pill.
struct PillPageGeometry {
    // The page's zoom: page points times this are view points.
    double zoom = 1;
    // The web view's top-left corner in the hosting view.
    QPointF origin;
    // The part of the web view that shows, in the hosting view.
    QRectF visible;
};

// The selection rectangle the page reported, in the hosting view; none when
// it is malformed, when nothing of the page shows, or when the selection lies
// outside what shows (1 point of slack around that, half a point around the
// selection).
std::optional<QRectF> pillAnchor(const BridgeRect &rect, const PillPageGeometry &geometry);

// The sticky's scene as the pill's controller sees it.
class PillHost {
public:
    virtual ~PillHost() = default;
    // The size of the view the pill is drawn in.
    virtual QSizeF canvasSize() const = 0;
    // None while the web view is gone or not in the pill's window.
    virtual std::optional<PillPageGeometry> pageGeometry() const = 0;
    // Gives the web view the keyboard again, unless it already has it.
    virtual void refocusPage() = 0;
};

// The formatting pill of one sticky's editor: owns the pill's model, takes
// the page's selection reports, decides whether the pill shows and where,
// and hands every command to its owner. It never takes the keyboard from the
// page, and vanishes at once while the user types.
class SelectionPillController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sticky's window")
    Q_PROPERTY(vx::SelectionPillModel *model READ model CONSTANT)

public:
    // A key-down this recent makes a hide instant.
    static constexpr Millis kTypingWindow{300};
    // The part of the hosting view the pill may appear in.
    static constexpr double kPaperSide = 16;
    static constexpr double kPaperTop = 42;
    static constexpr double kPaperBottom = 24;

    SelectionPillController(Clock &clock, RecentColors &recents, std::function<bool()> reduceMotion,
                            QObject *parent = nullptr);
    ~SelectionPillController() override;

    SelectionPillModel *model() { return &m_model; }
    void setHost(std::unique_ptr<PillHost> host);
    PillHost *host() const { return m_host.get(); }

    // Where the pill's commands go.
    std::function<void(const FormatCommand &)> onFormat;

    const std::optional<EditorSelection> &last() const { return m_last; }
    // The page's latest selection (none when it has none); refreshes.
    void setLast(const std::optional<EditorSelection> &selection);
    void refresh();
    bool isEnabled() const { return m_enabled; }
    // Disabling also forgets the selection.
    void setEnabled(bool enabled);
    // Whether a point of the hosting view lies on the visible pill (the
    // hosting item's containment mask).
    Q_INVOKABLE bool contains(QPointF point) const;
    // A key went down in the pill's window.
    void keyPressed();

private:
    Clock &m_clock;
    std::function<bool()> m_reduceMotion;
    SelectionPillModel m_model;
    std::unique_ptr<PillHost> m_host;
    std::optional<EditorSelection> m_last;
    bool m_enabled = false;
    std::optional<Millis> m_lastKey;
};

} // namespace vx
