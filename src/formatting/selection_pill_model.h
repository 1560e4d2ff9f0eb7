#pragma once

#include "editor/editor_selection.h"
#include "editor/pill_highlight.h"
#include "formatting/color_picker_model.h"
#include "formatting/pill_cells.h"
#include "formatting/pill_metrics.h"
#include "platform/clock.h"
#include "style/spring.h"

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class RecentColors;

// The state behind the formatting pill of one sticky: the selection's marks
// and block, where the pill stands, which sub-pill is open, the paper it
// sits on, the highlight last applied and the own-colour picker. The pill's
// controller feeds it and shows and hides it; the pill's buttons drive it.
// Geometry is in the hosting view's points, origin top left.
class SelectionPillModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pill's controller")
    Q_PROPERTY(bool shown READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(QRectF frame READ frame NOTIFY frameChanged)
    // The pill's frame grown by 2 points: where it takes clicks; empty while hidden.
    Q_PROPERTY(QRectF hitFrame READ hitFrame NOTIFY hitFrameChanged)
    Q_PROPERTY(QPointF scaleAnchor READ scaleAnchor NOTIFY frameChanged)
    Q_PROPERTY(double radius READ radius NOTIFY frameChanged)
    Q_PROPERTY(bool subOpen READ subOpen NOTIFY subChanged)
    Q_PROPERTY(vx::PillVocabulary::Sub sub READ subOrColor NOTIFY subChanged)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY cellsChanged)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY cellsChanged)
    // The bar's cells, or the open sub-pill's rows of cells.
    Q_PROPERTY(QVariantList barCells READ barCells NOTIFY cellsChanged)
    Q_PROPERTY(QVariantList subRows READ subRows NOTIFY cellsChanged)
    Q_PROPERTY(QString paperHex READ paperHex NOTIFY paperChanged)
    // A dark paper gets a dark pill.
    Q_PROPERTY(bool dark READ isDark NOTIFY paperChanged)
    // The pill's surface: glass (a tinted translucent fill) or plain, on a
    // dark or light paper; its ink, fill, border and shadow.
    Q_PROPERTY(bool glass READ isGlass NOTIFY paperChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY paperChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY paperChanged)
    Q_PROPERTY(QColor stroke READ stroke NOTIFY paperChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth NOTIFY paperChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY paperChanged)
    Q_PROPERTY(double shadowRadius READ shadowRadius NOTIFY paperChanged)
    Q_PROPERTY(QList<QString> recents READ recents NOTIFY recentsChanged)
    Q_PROPERTY(bool ownColorOpen READ ownColorOpen NOTIFY ownColorChanged)
    // The open picker; after it closed, the last one, settled and silent.
    Q_PROPERTY(vx::ColorPickerModel *ownColorPicker READ shownPicker NOTIFY ownColorChanged)
    // How the latest changes animate: moves, size and sub-pills (0 ms: at
    // once), and showing or hiding.
    Q_PROPERTY(int moveMs READ moveMs NOTIFY transactionChanged)
    Q_PROPERTY(QEasingCurve moveEasing READ moveEasing NOTIFY transactionChanged)
    Q_PROPERTY(int fadeMs READ fadeMs NOTIFY transactionChanged)
    Q_PROPERTY(QEasingCurve fadeEasing READ fadeEasing NOTIFY transactionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY transactionChanged)

public:
    static constexpr Millis kGlideWindow{80};
    static constexpr SpringSpec kGlideSpring{0.24, 1.0};
    static constexpr SpringSpec kSubSpring{0.28, 0.78};
    static constexpr double kHitSlack = 2;
    static constexpr double kPaperInset = 6;
    static constexpr double kGridRadius = 16;

    SelectionPillModel(Clock &clock, RecentColors &recents, QObject *parent = nullptr);
    ~SelectionPillModel() override;

    // Where commands go; nothing until the controller sets it.
    std::function<void(const FormatCommand &)> perform;

    bool isVisible() const { return m_visible; }
    const SelectionMarks &marks() const { return m_marks; }
    BlockKind block() const { return m_block; }
    QRectF anchor() const { return m_anchor; }
    QRectF bounds() const { return m_bounds; }
    QSizeF canvas() const { return m_canvas; }
    std::optional<PillSub> sub() const { return m_sub; }
    bool subOpen() const { return m_sub.has_value(); }
    PillSub subOrColor() const { return m_sub.value_or(PillSub::color); }
    QString paperHex() const { return m_paperHex; }
    void setPaperHex(const QString &hex);
    bool isDark() const;
    bool isGlass() const { return m_glass; }
    // The glass appearance is on (and transparency not reduced).
    void setGlass(bool glass);
    QColor ink() const;
    QColor fill() const;
    QColor stroke() const;
    double strokeWidth() const { return m_glass ? 1 : 0.5; }
    QColor shadow() const;
    double shadowRadius() const { return m_glass ? 8 : 10; }
    PillHighlight lastHighlight() const { return *m_lastHighlight; }
    std::optional<Millis> hiddenAt() const { return m_hiddenAt; }

    PillTier tier() const;
    QSizeF size() const;
    PillPlacement::Result placement() const;
    QRectF frame() const;
    QList<QRectF> hitFrames() const;
    QRectF hitFrame() const;
    QPointF scaleAnchor() const;
    double radius() const;
    double cellWidth() const;
    double cellHeight() const;
    QVariantList barCells() const;
    QVariantList subRows() const;
    PillCellInput cellInput() const;

    QStringList recents() const;
    bool ownColorOpen() const { return m_ownColor != nullptr; }
    bool ownColorGradient() const { return m_ownGradient; }
    ColorPickerModel *ownColor() const { return m_ownColor.get(); }
    ColorPickerModel *shownPicker() const { return m_ownColor ? m_ownColor.get() : m_retired.get(); }

    int moveMs() const { return m_moveMs; }
    QEasingCurve moveEasing() const { return m_moveEasing; }
    int fadeMs() const { return m_fadeMs; }
    QEasingCurve fadeEasing() const { return m_fadeEasing; }
    bool reduceMotion() const { return m_reduceMotion; }

    // The hosting view's size and the paper inside it, which the pill stays
    // 6 points within. A change of tier closes an open sub-pill.
    void setCanvas(QSizeF size, const QRectF &paper);
    void show(const QRectF &anchor, const SelectionMarks &marks, BlockKind block, bool reduceMotion);
    void hide(bool reduceMotion, bool animated);
    void run(const FormatCommand &command, bool reduceMotion);
    void toggle(PillSub sub, bool reduceMotion);
    void chooseOwnColor(bool gradient, bool reduceMotion);

    // What the views call: the cell at `index` of the bar, or of the open
    // sub-pill's cells counted row by row, was pressed.
    Q_INVOKABLE void press(int index);
    // The own-colour popover closed, by its close action or a dismissal:
    // the picker settles first.
    Q_INVOKABLE void closeOwnColor();

signals:
    void visibleChanged();
    void frameChanged();
    void hitFrameChanged();
    void subChanged();
    void cellsChanged();
    void paperChanged();
    void ownColorChanged();
    void recentsChanged();
    void transactionChanged();

private:
    struct Geometry {
        QRectF frame;
        QRectF hitFrame;
        QPointF scaleAnchor;
        double radius = 0;
        bool operator==(const Geometry &) const = default;
    };

    void setMove(int ms, const QEasingCurve &easing);
    void setFade(int ms, const QEasingCurve &easing);
    void setReduceMotion(bool reduce);
    // Sets the sub-pill with the open and close animation.
    void setSubAnimated(std::optional<PillSub> sub, bool reduceMotion);
    void setSub(std::optional<PillSub> sub);
    void setMarks(const SelectionMarks &marks, BlockKind block);
    void setVisible(bool visible);
    void setLastHighlight(const PillHighlight &highlight);
    // Re-publishes the geometry and the cells where they changed.
    void update();
    // The cells pressed by index: the bar's, or the sub-pill's row by row.
    QList<PillCell> currentCells() const;

    Clock &m_clock;
    RecentColors &m_recents;
    bool m_visible = false;
    SelectionMarks m_marks;
    BlockKind m_block = BlockKind::paragraph;
    QRectF m_anchor;
    QRectF m_bounds;
    QSizeF m_canvas;
    std::optional<PillSub> m_sub;
    QString m_paperHex = QStringLiteral("#FFE680");
    bool m_glass = false;
    std::optional<PillHighlight> m_lastHighlight;
    // When the last animated hide happened; none after an instant one.
    std::optional<Millis> m_hiddenAt;
    std::unique_ptr<ColorPickerModel> m_ownColor;
    std::unique_ptr<ColorPickerModel> m_retired;
    bool m_ownGradient = false;
    int m_moveMs = 0;
    QEasingCurve m_moveEasing;
    int m_fadeMs = 0;
    QEasingCurve m_fadeEasing;
    bool m_reduceMotion = false;
    Geometry m_geometry;
    // What the cells were last made from, and the cells.
    struct CellsKey {
        PillTier tier = PillTier::wide;
        PillMetrics::SubLayout layout;
        PillCellInput input;
        bool operator==(const CellsKey &) const = default;
    };
    std::optional<CellsKey> m_cellsFrom;
    QList<PillCell> m_bar;
    QList<QList<PillCell>> m_rows;
};

} // namespace vx
