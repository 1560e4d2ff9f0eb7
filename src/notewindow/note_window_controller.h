#pragma once

#include "editor/theme.h"
#include "formatting/color_palette_model.h"
#include "formatting/selection_pill_controller.h"
#include "notewindow/frame_spring.h"
#include "notewindow/note_page.h"
#include "notewindow/note_stage.h"
#include "notewindow/note_view_model.h"
#include "notewindow/note_window_services.h"
#include "notewindow/note_window_state.h"
#include "notewindow/sticky_chrome.h"
#include "notewindow/sticky_window.h"
#include "notewindow/sticky_window_port.h"
#include "notewindow/window_drag_area.h"
#include "notewindow/window_snap.h"
#include "service/note.h"

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// Ctrl-F, Ctrl-G and Ctrl-Shift-G; none for any other key or modifier mix.
std::optional<FindAction> findActionFor(int key, Qt::KeyboardModifiers modifiers);
bool isUndoShortcut(int key, Qt::KeyboardModifiers modifiers);

// Everything that makes one sticky float on the desktop as its own window:
// the window (through its port), the observable state the views read, the
// stage, the frame spring and the editor page. The window manager creates one
// per open note and drives it with apply, show, highlight and dismiss.
class NoteWindowController : public QObject, public StickyWindow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window manager")
    Q_PROPERTY(vx::NoteWindowState *state READ state CONSTANT)
    // The paper, the ink on it and the accent derived from it; dark ink on
    // every paper but the darkest, which take white.
    Q_PROPERTY(QColor paper READ paperColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor ink READ inkColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor accent READ accentColor NOTIFY colorsChanged)
    Q_PROPERTY(bool darkInk READ darkInk NOTIFY colorsChanged)
    // The paper's colour as "#RRGGBB", which the colour spread paints.
    Q_PROPERTY(QString paperHex READ paperHex NOTIFY colorsChanged)
    // The title bar's palette row while it is open; none otherwise.
    Q_PROPERTY(vx::ColorPaletteModel *palette READ palette NOTIFY paletteChanged)
    // The title bar's corner buttons: the sections pane's (left) and the
    // right-hand pane's, each lit while the page reports its pane open.
    Q_PROPERTY(QString sectionsSymbol READ sectionsSymbol CONSTANT)
    Q_PROPERTY(QString sectionsLabel READ sectionsLabel CONSTANT)
    Q_PROPERTY(bool sectionsLit READ sectionsLit NOTIFY cornersLitChanged)
    Q_PROPERTY(QString rightSymbol READ rightSymbol CONSTANT)
    Q_PROPERTY(QString rightLabel READ rightLabel CONSTANT)
    Q_PROPERTY(bool rightLit READ rightLit NOTIFY cornersLitChanged)
    Q_PROPERTY(vx::NoteStage *stage READ stage CONSTANT)
    Q_PROPERTY(vx::NoteViewModel *view READ view CONSTANT)
    Q_PROPERTY(bool pillEnabled READ pillEnabled NOTIFY pillEnabledChanged)
    // The formatting pill over the editor, enabled while pillEnabled holds.
    Q_PROPERTY(vx::SelectionPillController *formatting READ formatting CONSTANT)
    // How the views move with the morph into the undo pill and back: the
    // duration and curve of its spring.
    Q_PROPERTY(int pillMorphMs READ pillMorphMs CONSTANT)
    Q_PROPERTY(QEasingCurve pillMorphEasing READ pillMorphEasing CONSTANT)

public:
    static constexpr Millis kSaveDelay{500};
    static constexpr Millis kHighlightTime{900};
    static constexpr double kTranslucentAlpha = 0.82;
    static constexpr double kAlphaFade = 0.15;
    static constexpr double kCrossfadeHalf = 0.1;
    static constexpr SpringSpec kCollapseSpring{0.36, 1.0};
    static constexpr SpringSpec kBumpSpring{0.14, 1.0};
    static constexpr SpringSpec kBumpReturnSpring{0.32, 0.62};
    static constexpr double kBumpScale = 1.04;
    static constexpr SpringSpec kPillSpring{0.42, 0.86};
    static constexpr double kPillSnapshotBlur = 8;
    static constexpr SpringSpec kFilingSpring{0.34, 1.0};
    static constexpr double kFilingScale = 0.18;
    static constexpr double kFilingFade = 0.28;
    static constexpr double kReducedFilingFade = 0.2;
    static constexpr SpringSpec kPreviewSpring{0.24, 1.0};
    static constexpr double kPreviewScale = 0.94;
    static constexpr double kPreviewOpacity = 0.82;
    static constexpr double kPreviewFade = 0.15;
    static constexpr SpringSpec kTearOffSpring{0.24, 1.0};
    static constexpr SpringSpec kPaletteSpring{0.32, 0.86};

    // Opens at `paper` (screen points, already placed by the window manager);
    // the window is not shown until show(). `app` and `desk` outlive it.
    NoteWindowController(const Note &note, const Rect &paper, std::shared_ptr<StickyWindowPort> window,
                         std::shared_ptr<NotePage> page, NoteWindowApp &app, NoteWindowDesk &desk, Clock &clock,
                         QObject *parent = nullptr);
    ~NoteWindowController() override;

    QString noteId() const { return m_noteId; }
    NoteWindowState *state() { return &m_state; }
    NoteStage *stage() { return &m_stage; }
    NoteViewModel *view() { return &m_view; }
    const FrameSpring &spring() const { return m_spring; }
    bool isDismissing() const override { return m_isDismissing; }
    bool isPill() const override { return m_isPill; }
    bool isFiledAway() const override { return m_filedAway; }
    bool isCrossfading() const override { return m_isCrossfading; }
    bool pillEnabled() const { return m_pillEnabled; }
    SelectionPillController *formatting() const { return m_formatting.get(); }
    // The page reported its selection (none when it has none).
    void selectionReported(const std::optional<EditorSelection> &selection);
    QString paperHex() const { return m_paperHex; }
    QString inkHex() const { return m_inkHex; }
    QString accentHex() const { return m_accentHex; }
    QColor paperColor() const { return QColor(m_paperHex); }
    QColor inkColor() const { return QColor(m_inkHex); }
    QColor accentColor() const { return QColor(m_accentHex); }
    bool darkInk() const;
    int pillMorphMs() const;
    QEasingCurve pillMorphEasing() const;
    // The expanded paper with the current paper's top edge: what the layout stores.
    Rect expandedPaperFrame() const override;

    void apply(const Note &note, bool animated) override;
    void show(bool spawn, bool focus) override;
    void highlight(bool bump) override;
    void dismiss(bool crumple, std::function<void()> completion) override;
    void setCollapsed(bool collapsed, bool animated, std::optional<Rect> to = std::nullopt);

    // Deleting: the sticky shrinks into the undo pill that says `message`,
    // and undoing brings it back exactly where it was.
    void morphToPill(const QString &message) override;
    void morphBack() override;
    // The window frame the sticky had when it last became a pill.
    std::optional<Rect> preDeleteFrame() const { return m_preDeleteFrame; }

    // Filing into a project: the sticky flies into `into` (a screen point)
    // and ends hidden at `origin`, the window frame it had before the drag,
    // which is stored as its layout at once. `completion` runs when the
    // flight ends, also when comeBack() cut it short.
    void fileAway(Point into, const Rect &origin, std::function<void()> completion = {}) override;
    // A refused or undone filing: the window shows again at `frame`.
    void comeBack(const Rect &frame) override;
    // A dragged sticky over a drop target shrinks and dims a little.
    void setFilingPreview(bool on) override;

    // Tear-off: the sticky flies to `paper` under the pointer, then follows
    // the pointer (`frame`'s origin).
    void comeToCursor(const Rect &paper) override;
    void follow(const Rect &frame) override;

    // Resizing from the paper's edges; points in screen coordinates.
    std::optional<WindowSnap::Edges> resizeEdgesAt(Point windowPoint) const;
    void beginResize(WindowSnap::Edges edges, Point mouse);
    void dragResize(Point mouse, bool snapping);
    void endResize();
    bool isResizing() const { return m_resizeStart.has_value(); }

    // Moving the sticky by its title bar; points in screen coordinates.
    // `clicks` counts a multiple click; `command` (Ctrl) moves freely and
    // never files.
    void barPressed(int clicks, Point mouse);
    void barDragged(Point mouse, bool command);
    void barReleased(Point mouse, bool command);
    bool isMoving() const { return m_dragArea.isDragging(); }

    // A layout save shortly, as after a move (the end of a tear-off).
    void saveLayoutSoon() override { scheduleSave(); }

    // The window as the desk sees it.
    bool isVisible() const override { return m_window->isVisible(); }
    bool isKey() const override { return m_window->isKey(); }
    void orderFront(bool makeKey) override { m_window->orderFront(makeKey); }
    Rect frame() const override { return m_window->frame(); }
    quint32 windowNumber() const override { return m_window->windowNumber(); }

    // The state the views read, as the desk sets it.
    void setDropTargeted(bool on) override { m_state.setDropTargeted(on); }
    void setSelected(bool on) override { m_state.setSelected(on); }
    bool collapsed() const override { return m_state.collapsed(); }
    void setShareOpen(bool open) override { m_state.setShareOpen(open); }
    void setPaletteOpen(bool open) override { m_state.setPaletteOpen(open); }
    void clearSpreadOrigin() override { m_state.setSpreadOrigin(std::nullopt); }

    // Window events.
    void windowMoved();
    void windowResized();
    void windowBecameKey();
    void windowResignedKey();
    void pointerDown(Point windowPoint, Point screenPoint, bool control);
    void pointerUp(Point screenPoint);
    // Answers whether the key was taken here.
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void closeRequested();
    Q_INVOKABLE void pointerOverPill(bool over);
    // The collapse button and a double click on the bar: asks the application
    // to flip the stored flag, unless a reduced-motion crossfade runs.
    Q_INVOKABLE void toggleCollapse();
    // The capsule's colour button opens the palette row in the title bar.
    Q_INVOKABLE void openPalette();
    // The share button: opens the sticky's share popover.
    Q_INVOKABLE void openShare();
    ColorPaletteModel *palette() const { return m_palette.get(); }
    // How the palette row comes and goes: its spring, or the fade with reduced motion.
    Q_INVOKABLE int paletteMs() const;
    Q_INVOKABLE QEasingCurve paletteEasing() const;
    // The capsule's pin and author marks buttons.
    Q_INVOKABLE void togglePin();
    Q_INVOKABLE void toggleMarks();
    // The title bar's corner buttons: the sections pane's (left) or the right-hand pane's.
    Q_INVOKABLE void toggleSide(bool sections);
    QString cornerSymbol(bool sections) const;
    QString cornerLabel(bool sections) const;
    // Whether the pane the page reports open lights that corner.
    bool cornerLit(bool sections, const QString &pane) const;
    QString sectionsSymbol() const { return cornerSymbol(true); }
    QString sectionsLabel() const { return cornerLabel(true); }
    bool sectionsLit() const { return cornerLit(true, m_state.pane()); }
    QString rightSymbol() const { return cornerSymbol(false); }
    QString rightLabel() const { return cornerLabel(false); }
    bool rightLit() const { return cornerLit(false, m_state.pane()); }
    // The undo pill's button; Ctrl+Z in a pill does the same.
    Q_INVOKABLE void undoDelete();
    // "Atualizar agora" in a project sticky's header.
    Q_INVOKABLE void refreshProject();
    // The "more" button: the sticky's menu at a point of the window (Qt's item coordinates).
    Q_INVOKABLE void openMenu(double x, double y);
    // What a chosen menu entry does.
    void menuChosen(const StickyMenuEntry &entry);

    // A title-bar point: window coordinates, y up.
    bool isOnBar(Point windowPoint) const;

signals:
    void pillEnabledChanged();
    void colorsChanged();
    void cornersLitChanged();
    void paletteChanged();

private:
    struct ResizeStart {
        WindowSnap::Edges edges;
        Rect paper;
        Point mouse;
    };

    bool reduceMotion() const;
    void setProgrammaticFrame(const Rect &frame);
    void jumpCollapsed(bool collapsed, const Rect &targetFrame);
    void updatePill(std::optional<bool> collapsed = std::nullopt);
    void updateColorButtonCenter();
    // Makes or drops the palette row's model as the state says.
    void syncPalette();
    void updateAccessibleTitle(const Note &note);
    void scheduleSave();
    void cancelSave();
    void saveLayout(const Rect &paper);
    void finishDismiss(const std::function<void()> &completion);
    // The reduced-motion crossfade: out, `middle`, back in.
    void crossfade(std::function<void()> middle);
    void startPillMorph(const Rect &pillFrame);
    void finishFiling(const Rect &origin, const std::function<void()> &completion);

    QString m_noteId;
    QString m_paperHex;
    QString m_inkHex;
    QString m_accentHex;
    NoteWindowApp &m_app;
    NoteWindowDesk &m_desk;
    Clock &m_clock;
    std::shared_ptr<StickyWindowPort> m_window;
    std::shared_ptr<NotePage> m_page;
    NoteWindowState m_state;
    NoteStage m_stage;
    NoteViewModel m_view;
    FrameSpring m_spring;
    int m_saveTimer = 0;
    int m_highlightTimer = 0;
    int m_spawnTimer = 0;
    bool m_programmaticFrame = false;
    bool m_isDismissing = false;
    bool m_filedAway = false;
    bool m_isPill = false;
    bool m_isCrossfading = false;
    bool m_pillEnabled = false;
    std::optional<Rect> m_preDeleteFrame;
    // Counts the pill morphs, so that a snapshot taken for an earlier one is dropped.
    int m_pillGeneration = 0;
    std::optional<bool> m_appliedFloating;
    std::optional<bool> m_appliedTranslucent;
    std::optional<qint64> m_appliedLayoutStamp;
    bool m_hasApplied = false;
    std::optional<ResizeStart> m_resizeStart;
    WindowDragArea m_dragArea;
    QList<Guide> m_resizeGuides;
    SelectionClick m_selectionClick;
    std::unique_ptr<ColorPaletteModel, void (*)(ColorPaletteModel *)> m_palette{nullptr, nullptr};
    std::unique_ptr<SelectionPillController> m_formatting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
