/*
 * Drives one sticky's window: it maps the stored note to frame, level, colours and page theme, and
 * turns input back into requests to the application. Data comes in through apply(), which compares
 * it with what was applied last. Moves and resizes come in from the window and go out through a
 * delayed save. The pill, filed and dismissing flags are shared by nearly all paths and decide
 * whether a change may touch the window, so they are set before the steps that read them.
 * Animations finish later, so their callbacks check that the controller still lives and that their
 * change still holds.
 */
#include "notewindow/note_window_controller.h"

#include "notewindow/sticky_geometry.h"
#include "style/motion_tokens.h"
#include "style/palette.h"

#include <QCoreApplication>

#include <algorithm>

namespace vx {

namespace {

using namespace StickyGeometry;

// The terms add up to 66, so on a paper 300 wide the colour button's centre lies at x = 234.
constexpr double kColorButtonInset = 5 + 24 + 4 + 22 + 11; // from the paper's right edge
constexpr double kColorButtonY = 16;
const QString kWhite = QStringLiteral("#FFFFFF");

// A layout holds a usable place when all four numbers are set; with one of them absent the result
// is nullopt, not a rectangle padded with zeros.
std::optional<Rect> layoutRect(const Layout &layout)
{
    if (!layout.x || !layout.y || !layout.w || !layout.h) {
        return std::nullopt;
    }
    return Rect{*layout.x, *layout.y, *layout.w, *layout.h};
}

} // namespace

// Modifiers must match exactly, keypad aside: Ctrl+G is next and Ctrl+Shift+G is previous, while
// Ctrl+Shift+F gives nullopt and is left to whoever handles the key next.
std::optional<FindAction> findActionFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag says where the key is, not how it was meant.
    const auto mods = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_F && mods == Qt::ControlModifier) {
        return FindAction::open;
    }
    if (key == Qt::Key_G && mods == Qt::ControlModifier) {
        return FindAction::next;
    }
    if (key == Qt::Key_G && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return FindAction::previous;
    }
    return std::nullopt;
}

// Ctrl+Z alone counts. Ctrl+Shift+Z fails the equality test, so a redo chord is not taken for an
// undo.
bool isUndoShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_Z && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The state's collapsed flag and the opening frame are set before the closing apply(), so that
// call finds the collapsed state already in place and starts no morph. The paper passed in decides
// the opening place; apply() looks at the stored one from its second run on.
NoteWindowController::NoteWindowController(const Note &note, const Rect &paper,
                                           std::shared_ptr<StickyWindowPort> window, std::shared_ptr<NotePage> page,
                                           NoteWindowApp &app, NoteWindowDesk &desk, Clock &clock, QObject *parent)
    : QObject(parent),
      m_noteId(note.id),
      m_app(app),
      m_desk(desk),
      m_clock(clock),
      m_window(std::move(window)),
      m_page(std::move(page)),
      m_state(note.id, paper.height),
      m_stage(clock),
      m_view(m_state, [&clock] { return clock.wallMillis(); }),
      m_spring(clock),
      m_dragArea(m_window, DragFeedback{[&desk](const QList<Guide> &guides) { desk.showGuides(guides); },
                                        [&desk] { desk.alignmentFeedback(); }}),
      m_formatting(
          std::make_unique<SelectionPillController>(clock, app.recentColors(), [this] { return reduceMotion(); }))
{
    connect(&m_state, &NoteWindowState::paneChanged, this, &NoteWindowController::cornersLitChanged);
    connect(&m_state, &NoteWindowState::paletteOpenChanged, this, &NoteWindowController::syncPalette);
    // The palette model exists only while the palette is open, so the flag may change with no
    // model to tell; syncPalette() hands the flag over when it creates one.
    connect(&m_state, &NoteWindowState::customColorOpenChanged, this, [this] {
        if (m_palette) {
            m_palette->setCustomOpen(m_state.customColorOpen());
        }
    });
    m_formatting->onFormat = [this](const FormatCommand &command) {
        if (m_page) {
            m_page->format(command);
        }
    };
    connect(&m_view, &NoteViewModel::changed, this, [this] { m_formatting->model()->setGlass(m_view.glass()); });
    // The connection reports later changes only, so the present value is passed on once by hand.
    m_formatting->model()->setGlass(m_view.glass());
    // A double click takes the same path as the collapse command, through the application, so it
    // also obeys the crossfade guard in toggleCollapse().
    m_dragArea.onDoubleClick = [this] { toggleCollapse(); };
    m_dragArea.snapTargets = [this] { return m_desk.paperFrames(m_noteId); };
    m_dragArea.filing = [this](NoteDragTracker &tracker) { m_desk.prepareFiling(tracker, m_noteId); };
    // The drop may be answered after this controller went; the application stays.
    m_dragArea.onFile = [id = m_noteId, &app](const DropTarget &into, const Rect &origin) {
        app.fileNote(id, into, origin);
    };
    m_dragArea.onDragEnd = [&desk] { desk.dropEnded(); };
    // A note without a layout opens expanded.
    const bool collapsed = note.layout && note.layout->collapsed;
    m_state.setCollapsed(collapsed);
    m_state.setEditorVisible(!collapsed);
    // A collapsed sticky opens as its bar, where the paper's top edge is.
    const Rect opening = collapsed ? Rect{paper.x, paper.maxY() - kTitleBarHeight, paper.width, kTitleBarHeight} : paper;
    // The minimum goes first: a bar is lower than an expanded paper may be, and its frame has to
    // fit the minimum in force when it is set.
    m_window->setMinimumSize(minWindowSize(collapsed));
    setProgrammaticFrame(frameOf(opening));
    updateAccessibleTitle(note);
    updateColorButtonCenter();
    apply(note, false);
}

// The timers' callbacks hold a bare pointer to this controller, so they must be unscheduled here.
// A layout save still waiting is dropped, not written. Callbacks of stage animations hold a weak
// pointer to m_alive instead and find it expired.
NoteWindowController::~NoteWindowController()
{
    *m_alive = false;
    m_window->detach();
    cancelSave();
    for (const int timer : {m_highlightTimer, m_spawnTimer}) {
        if (timer) {
            m_clock.unschedule(timer);
        }
    }
    m_spring.stop();
}

bool NoteWindowController::reduceMotion() const
{
    return m_desk.reduceMotion();
}

int NoteWindowController::pillMorphMs() const
{
    return springDurationMs(kPillSpring);
}

QEasingCurve NoteWindowController::pillMorphEasing() const
{
    return springEasing(kPillSpring);
}

// Uses the remembered expanded height, not the window's present one, so a collapsed sticky still
// yields its full paper. That is what saveLayout() stores and what apply() compares a stored place
// with.
Rect NoteWindowController::expandedPaperFrame() const
{
    return expandedPaper(m_window->frame(), m_state.expandedPaperHeight());
}

// While the flag is up, windowMoved() and windowResized() called from within setFrame() schedule
// no save and report no move to the desk. Without it, a place taken from the store would be
// written back as if the user had chosen it.
void NoteWindowController::setProgrammaticFrame(const Rect &frame)
{
    m_programmaticFrame = true;
    m_window->setFrame(frame);
    m_programmaticFrame = false;
}

// The title is the first line of the preview. An empty preview and an empty first line both fall
// back to the translated "Nota", so the window is not left without a name.
void NoteWindowController::updateAccessibleTitle(const Note &note)
{
    const auto lines = PreviewLine::parse(note.preview);
    const QString first = lines.isEmpty() ? QString() : lines.first().text;
    m_window->setAccessibleTitle(first.isEmpty() ? QCoreApplication::translate("NoteWindow", "Nota", "Note window title")
                                                 : first);
}

// Brings the window in line with the stored note and may be called any number of times: colours,
// level, alpha, shape and place are each compared with the last applied value. Content, theme and
// members go through even for a pill; level, shape and place wait while the window is frozen.
void NoteWindowController::apply(const Note &note, bool animated)
{
    const QString paper = Palette::hex(note.color);
    // Ink and accent are derived from the paper colour, so the three change together and
    // colorsChanged is emitted once, after all of them are set.
    if (paper != m_paperHex) {
        m_paperHex = paper;
        m_inkHex = Palette::textColor(paper);
        m_accentHex = Palette::accent(paper);
        m_formatting->model()->setPaperHex(paper);
        emit colorsChanged();
    }
    m_view.setNote(note);
    if (m_palette) {
        m_palette->setCurrent(note.color);
    }
    if (!m_state.deleted()) {
        // A shown pill keeps what it says; otherwise it says what deleting would do.
        m_state.setPillMessage(NoteViewModel::undoMessageFor(note));
    }
    m_view.setShowMarks(m_app.showMarks());
    m_view.setProject(m_app.project(m_noteId));
    {
        Theme theme = m_app.theme(note);
        theme.view = QStringLiteral("text");
        if (m_page) {
            m_page->applyTheme(theme);
        }
        // A theme that says nothing about glass counts as no glass.
        m_view.setGlass(theme.glass.value_or(false));
        // The window's appearance follows the theme's foreground: white text means a dark paper.
        // The comparison is with the exact upper-case "#FFFFFF".
        const bool dark = theme.fg == kWhite;
        if (m_window->darkAppearance() != dark) {
            m_window->setDarkAppearance(dark);
        }
    }
    if (m_page) {
        m_page->applyMembers(note.members);
    }
    updateAccessibleTitle(note);

    // A window showing the undo pill, filed into a project or on its way out
    // keeps its place, level and shape whatever the store says meanwhile.
    const bool frozen = m_isPill || m_filedAway || m_isDismissing;

    const bool floating = note.layout && note.layout->floating;
    // m_appliedFloating starts without a value, which differs from both true and false, so the
    // first apply sets the level in either case. It is left alone while frozen: morphBack() reads
    // the level to restore from it, and the next apply afterwards picks up a change made
    // meanwhile.
    if (!frozen && m_appliedFloating != floating) {
        m_window->setFloating(floating);
        if (animated && floating) {
            m_stage.hop(reduceMotion());
        }
        m_appliedFloating = floating;
    }

    // Translucency is not held back by the frozen state, unlike level, shape and place.
    if (m_appliedTranslucent != note.translucent) {
        m_window->setAlpha(note.translucent ? kTranslucentAlpha : 1.0, animated ? kAlphaFade : 0);
        m_appliedTranslucent = note.translucent;
    }

    const bool collapse = note.layout && note.layout->collapsed;
    if (!frozen && collapse != m_state.collapsed()) {
        setCollapsed(collapse, animated);
    }

    // A stored place is considered when its updatedAt differs from the last one seen, so repeated
    // applies of the same layout don't pull back a window that has been moved but not yet saved.
    // The first apply is left out because the constructor has just placed the window.
    if (!frozen && m_hasApplied && note.layout &&
        (!m_appliedLayoutStamp || note.layout->updatedAt != *m_appliedLayoutStamp)) {
        const auto rect = layoutRect(*note.layout);
        const bool mouseDown = m_desk.mouseButtonDown();
        const QList<Rect> screens = m_desk.visibleFrames();
        // The stored place gives way to a running animation and to a held mouse button, since
        // moving the window then would fight the user. A place that is practically the present
        // one, or that lies off the visible screens, is passed over too.
        if (rect && !m_spring.isRunning() && !mouseDown && !close(*rect, expandedPaperFrame()) &&
            isOnScreen(*rect, screens)) {
            m_state.setExpandedPaperHeight(rect->height);
            // The stored rectangle is the expanded paper, so a collapsed sticky takes the strip at
            // its top. Y grows upwards: with y = 100, a height of 300 and a bar of 40, the bar
            // sits at y = 360 and ends at 400 like the full paper.
            const Rect paper = collapse
                ? Rect{rect->x, rect->y + rect->height - kTitleBarHeight, rect->width, kTitleBarHeight}
                : *rect;
            setProgrammaticFrame(frameOf(paper));
        }
    }
    // Recorded even if the place was passed over above, so a later apply with the same stamp does
    // not try it again.
    m_appliedLayoutStamp = note.layout ? std::optional<qint64>(note.layout->updatedAt) : std::nullopt;
    m_hasApplied = true;
}

// Brings the window on screen, with or without the spawn animation and the keyboard focus. A note
// that has no stored place yet gets one from here through the delayed save.
void NoteWindowController::show(bool spawn, bool focus)
{
    if (spawn) {
        m_state.setSpawned(false);
        m_stage.spawn(reduceMotion());
        if (m_spawnTimer) {
            m_clock.unschedule(m_spawnTimer);
        }
        // The zero delay puts the switch to true in a later run of the clock, so the views first
        // see spawned as false and have a change to animate. A timer left from an earlier show is
        // cancelled first, or it would end the new spawn early.
        m_spawnTimer = m_clock.schedule(Millis(0), [this] {
            m_spawnTimer = 0;
            m_state.setSpawned(true);
        });
    } else {
        m_stage.reset();
    }
    if (focus) {
        m_window->orderFront(true);
        if (m_page) {
            m_page->focus();
        }
    } else {
        m_window->orderFront(false);
    }
    const auto note = m_app.note(m_noteId);
    if (!note || !note->layout || !note->layout->x) {
        scheduleSave();
    }
}

// Calling it again while highlighted restarts the time, so the outline lasts kHighlightTime from
// the latest call.
void NoteWindowController::highlight(bool bump)
{
    if (m_highlightTimer) {
        m_clock.unschedule(m_highlightTimer);
    }
    m_state.setHighlighted(true);
    if (bump && !reduceMotion()) {
        // The bump is two springs in a row: up to kBumpScale, then back to 1 once the first has
        // ended.
        m_stage.animate(kBumpScale, 0, kBumpSpring, [this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock()) {
                m_stage.animate(1, 0, kBumpReturnSpring);
            }
        });
    }
    m_highlightTimer = m_clock.schedule(kHighlightTime, [this] {
        m_highlightTimer = 0;
        m_state.setHighlighted(false);
    });
}

// Starts the way out, once: further calls return at once and their completion is not run. The flag
// is raised before updatePill(), which reads it to switch the formatting pill off, and it also
// keeps any later save from being scheduled.
void NoteWindowController::dismiss(bool crumple, std::function<void()> completion)
{
    if (m_isDismissing) {
        return;
    }
    m_isDismissing = true;
    updatePill();
    cancelSave();
    m_spring.stop();
    m_state.setPaletteOpen(false);
    m_state.setCustomColorOpen(false);
    m_state.setShareOpen(false);
    // If the controller is destroyed before the animation ends, neither the window is touched nor
    // the completion called.
    auto finish = [this, alive = std::weak_ptr<bool>(m_alive), completion = std::move(completion)] {
        if (alive.lock()) {
            finishDismiss(completion);
        }
    };
    if (m_isPill) {
        m_stage.vanish(reduceMotion(), std::move(finish));
    } else if (crumple) {
        m_stage.crumple(reduceMotion(), std::move(finish));
    } else {
        m_stage.animateOpacity(0, kAlphaFade, std::move(finish));
    }
}

// The window is hidden before its page is torn down, so an emptied page is not seen. The
// completion comes last, when both are done.
void NoteWindowController::finishDismiss(const std::function<void()> &completion)
{
    m_window->orderOut();
    if (m_page) {
        m_page->tearDown();
    }
    if (completion) {
        completion();
    }
}

// Changes between bar and paper with the top edge fixed, unless the caller gives its own target: a
// paper from y = 100 to 400 collapses to a bar that also ends at 400. The width stays. A call for
// the state already set returns early, but not while a spring runs, as the window may then still
// be on its way elsewhere.
void NoteWindowController::setCollapsed(bool collapsed, bool animated, std::optional<Rect> to)
{
    if (collapsed == m_state.collapsed() && !m_spring.isRunning()) {
        return;
    }
    if (collapsed) {
        m_state.setPaletteOpen(false);
    }
    const Rect paper = paperOf(m_window->frame());
    const double height = collapsed ? kTitleBarHeight : m_state.expandedPaperHeight();
    const Rect target = to.value_or(Rect{paper.minX(), paper.maxY() - height, paper.width, height});
    m_state.setPaletteOpen(false);
    m_state.setCustomColorOpen(false);
    // The new state is passed in because m_state still holds the old one here; without it, the
    // formatting pill would be judged by the shape being left.
    updatePill(collapsed);
    m_window->setMinimumSize(minWindowSize(collapsed));
    const Rect targetFrame = frameOf(target);

    if (!animated) {
        jumpCollapsed(collapsed, targetFrame);
        return;
    }
    if (reduceMotion()) {
        crossfade([this, collapsed, targetFrame] { jumpCollapsed(collapsed, targetFrame); });
        return;
    }
    // The editor is visible in both directions while the paper morphs, and is hidden only once a
    // collapse has ended.
    m_state.setEditorVisible(true);
    m_state.setMorphing(true);
    m_state.setCollapsed(collapsed);
    m_spring.animate(m_window, targetFrame, kCollapseSpring, [this, collapsed] {
        // The sticky may have been toggled back during the morph; then the newer morph owns these
        // flags and this callback must not clear them.
        if (m_state.collapsed() == collapsed) {
            m_state.setMorphing(false);
            m_state.setEditorVisible(!collapsed);
        }
        // Moves reported during the spring schedule no save, so the result is saved from here.
        scheduleSave();
    });
}

// Replaces movement when motion is reduced: fade out, run the middle step while nothing is
// visible, fade in. m_isCrossfading stays up until the second half ends, and toggleCollapse()
// ignores requests until then. The middle step runs without further checks, so callers whose
// change may be overtaken test that themselves.
void NoteWindowController::crossfade(std::function<void()> middle)
{
    m_isCrossfading = true;
    const std::weak_ptr<bool> alive = m_alive;
    m_stage.animateOpacity(0, kCrossfadeHalf, [this, alive, middle = std::move(middle)] {
        if (!alive.lock()) {
            return;
        }
        middle();
        m_stage.animateOpacity(1, kCrossfadeHalf, [this, alive] {
            if (alive.lock()) {
                m_isCrossfading = false;
            }
        });
    });
}

// Turns the sticky into the undo pill. m_isPill is set at once, while the deleted state follows
// when the morph begins, because a snapshot of the page may have to arrive first. The present
// frame is kept for morphBack(), and a waiting save is cancelled so that the pill's small frame is
// not stored as the note's place.
void NoteWindowController::morphToPill(const QString &message)
{
    if (m_isPill || m_isDismissing) {
        return;
    }
    m_state.setPaletteOpen(false);
    m_isPill = true;
    const Rect frame = m_window->frame();
    m_preDeleteFrame = frame;
    cancelSave();
    m_state.setPaletteOpen(false);
    m_state.setCustomColorOpen(false);
    m_state.setShareOpen(false);
    const Rect pillFrame = frameOf(pillPaper(paperOf(frame)));
    // Lowered before the morph, since the pill is smaller than the paper's minimum would allow.
    m_window->setMinimumSize(pillWindowSize());
    updatePill();
    if (m_window->isKey()) {
        m_window->dropKeyboardFocus();
    }
    m_state.setPillMessage(message);
    // The pill is the one way back for the sticky while it lasts: it comes
    // up above every other sticky, whatever level the sticky had.
    m_window->setFloating(true);
    m_window->orderFront(false);
    // An undo followed by a second delete makes m_isPill true again, so that flag alone could not
    // tell an old callback from a new one. If the first delete had generation 1 and the second has
    // 2, a snapshot still due from the first is dropped.
    const int generation = ++m_pillGeneration;
    // Each step checks that this is still the morph under way: an undo, a
    // dismissal or a second delete may have come in between.
    const auto current = [this, alive = std::weak_ptr<bool>(m_alive), generation] {
        return alive.lock() && m_isPill && !m_isDismissing && generation == m_pillGeneration;
    };

    if (reduceMotion()) {
        crossfade([this, current, pillFrame] {
            if (current()) {
                m_state.setDeleted(true);
                m_state.setEditorVisible(false);
                setProgrammaticFrame(pillFrame);
            }
        });
        return;
    }
    // With the editor hidden, as in a collapsed sticky, there is no page to picture and the morph
    // can start at once.
    if (!m_state.editorVisible()) {
        startPillMorph(pillFrame);
        return;
    }
    m_window->snapshotPage([this, current, pillFrame](const QImage &image) {
        if (!current() || m_state.deleted()) {
            return;
        }
        // The picture is put up sharp and opaque before the editor goes, so it takes the page's
        // place without a gap; startPillMorph() then blurs and fades it.
        m_state.setSnapshot(image);
        m_state.setSnapshotBlur(0);
        m_state.setSnapshotOpacity(1);
        m_state.setEditorVisible(false);
        startPillMorph(pillFrame);
    });
}

// Deleted is set before the spring starts, which keeps scheduleSave() from storing the frames on
// the way to the pill.
void NoteWindowController::startPillMorph(const Rect &pillFrame)
{
    m_state.setDeleted(true);
    m_state.setSnapshotBlur(kPillSnapshotBlur);
    m_state.setSnapshotOpacity(0);
    m_spring.animate(m_window, pillFrame, kPillSpring);
}

// Takes the pill back to the frame kept by morphToPill(). Clearing m_isPill first has two effects:
// updatePill() can enable formatting again, and steps of the delete still pending find themselves
// out of date.
void NoteWindowController::morphBack()
{
    if (!m_isPill || !m_preDeleteFrame) {
        return;
    }
    m_isPill = false;
    updatePill();
    m_formatting->setLast(std::nullopt);
    const bool collapsed = m_state.collapsed();
    // A window manager may enlarge a window below its minimum at once: the
    // pill's small frame keeps a minimum it fits until the frame is back.
    const Size full = minWindowSize(collapsed);
    const Size pill = m_window->frame().size();
    // Each side takes the smaller value. With a full minimum of 160 by 120 and a pill of 220 by
    // 36, the minimum is 160 by 36 until the frame is back.
    m_window->setMinimumSize({std::min(full.width, pill.width), std::min(full.height, pill.height)});
    const Rect back = *m_preDeleteFrame;
    // A second delete during the return sets m_isPill again, and the rest of the return is then
    // skipped: it would bring the editor back and raise the minimum on a pill.
    const auto stillBack = [this, alive = std::weak_ptr<bool>(m_alive)] { return alive.lock() && !m_isPill; };

    if (reduceMotion()) {
        crossfade([this, stillBack, collapsed, back, full] {
            if (stillBack()) {
                m_state.setDeleted(false);
                m_state.setEditorVisible(!collapsed);
                m_state.setSnapshot(QImage());
                setProgrammaticFrame(back);
                m_window->setMinimumSize(full);
            }
        });
    } else {
        m_state.setDeleted(false);
        // If there is a picture of the page, it sharpens and fades in while the window grows, and
        // the editor replaces it at the end. Without one, for example when the undo came before
        // the snapshot, the editor is shown straight away so the paper is not blank.
        if (m_state.hasSnapshot() && !collapsed) {
            m_state.setSnapshotBlur(0);
            m_state.setSnapshotOpacity(1);
        } else if (!collapsed) {
            m_state.setEditorVisible(true);
        }
        m_spring.animate(m_window, back, kPillSpring, [this, stillBack, collapsed, full] {
            if (stillBack()) {
                m_state.setEditorVisible(!collapsed);
                m_state.setSnapshot(QImage());
                m_window->setMinimumSize(full);
            }
        });
    }
    // morphToPill() put the window above the others; this restores the level last applied from the
    // note.
    m_window->setFloating(m_appliedFloating.value_or(false));
    m_window->orderFront(true);
    if (!collapsed && m_page) {
        m_page->takeKeyboardFocus();
    }
}

// Sends the sticky flying into the place it was dropped on. m_filedAway is set first and blocks
// delayed saves and layout changes from apply(), so the flight itself is not recorded; the place
// is written directly through saveLayout() instead.
void NoteWindowController::fileAway(Point into, const Rect &origin, std::function<void()> completion)
{
    if (m_isPill || m_isDismissing) {
        return;
    }
    m_filedAway = true;
    cancelSave();
    // The stored place is where the sticky was before the drag, whatever
    // becomes of the flight.
    saveLayout(expandedPaper(origin, m_state.expandedPaperHeight()));
    m_state.setPaletteOpen(false);
    m_state.setShareOpen(false);

    auto finish = [this, alive = std::weak_ptr<bool>(m_alive), origin, completion = std::move(completion)] {
        if (alive.lock()) {
            finishFiling(origin, completion);
        }
    };
    if (reduceMotion()) {
        m_stage.animateOpacity(0, kReducedFilingFade, std::move(finish));
        return;
    }
    const Rect frame = m_window->frame();
    const Rect paper = paperOf(frame);
    // The frame is shifted so that the paper's centre lands on the target: from a centre of (300,
    // 400) to (500, 450) it moves by 200 and 50. The end of the fade, not of this spring, finishes
    // the filing.
    m_spring.animate(m_window, frame.moved(into.x - paper.midX(), into.y - paper.midY()), kFilingSpring);
    m_stage.animate(kFilingScale, 0, kFilingSpring);
    m_stage.animateOpacity(0, kFilingFade, std::move(finish));
}

// If comeBack() has cleared m_filedAway during the flight, the window is left as it is, but the
// completion still runs. Otherwise the spring is stopped before the hidden window returns to its
// origin, or it would carry it off again.
void NoteWindowController::finishFiling(const Rect &origin, const std::function<void()> &completion)
{
    if (m_filedAway) {
        m_spring.stop();
        m_window->orderOut();
        setProgrammaticFrame(origin);
        m_stage.reset(0);
    }
    if (completion) {
        completion();
    }
}

// Shows a filed sticky again at the given frame, without taking the focus. The flag is cleared
// first, so a filing still under way no longer hides the window when it finishes. The place is
// saved at once, not after the usual delay.
void NoteWindowController::comeBack(const Rect &frame)
{
    // A window on its way out never shows again.
    if (m_isDismissing) {
        return;
    }
    m_filedAway = false;
    m_spring.stop();
    cancelSave();
    setProgrammaticFrame(frame);
    show(true, false);
    saveLayout(expandedPaper(frame, m_state.expandedPaperHeight()));
}

// Shrinks and fades the sticky while it hovers over a place to be filed in, and undoes both when
// off. With reduced motion the scale is left alone and the fade alone gives the hint.
void NoteWindowController::setFilingPreview(bool on)
{
    if (m_isPill || m_isDismissing || m_filedAway) {
        return;
    }
    if (!reduceMotion()) {
        m_stage.animate(on ? kPreviewScale : 1.0, 0, kPreviewSpring);
    }
    m_stage.animateOpacity(on ? kPreviewOpacity : 1.0, kPreviewFade);
}

// Brings the window to the given paper rectangle without giving it the keyboard. On the animated
// path the save is scheduled at the end, as moves during a spring are not saved.
void NoteWindowController::comeToCursor(const Rect &paper)
{
    if (m_isDismissing) {
        return;
    }
    m_window->orderFront(false);
    const Rect target = frameOf(paper);
    if (reduceMotion()) {
        setProgrammaticFrame(target);
        return;
    }
    m_spring.animate(m_window, target, kTearOffSpring, [this] { scheduleSave(); });
}

// Takes only the position from the given frame and keeps the window's own size. If a spring is
// still running, it is aimed at the new place instead of setting the frame directly, which the
// spring's next step would override.
void NoteWindowController::follow(const Rect &frame)
{
    if (m_isDismissing) {
        return;
    }
    const Rect current = m_window->frame();
    const Rect moved{frame.x, frame.y, current.width, current.height};
    if (!m_spring.isRunning()) {
        m_window->setFrameFollowingUser(moved);
        return;
    }
    m_spring.animate(m_window, moved, kTearOffSpring, [this] { scheduleSave(); });
}

// The unanimated change of shape. The spring is stopped first, since a running one would pull the
// window on towards its old target, and the morphing flag it may have left up is cleared here.
void NoteWindowController::jumpCollapsed(bool collapsed, const Rect &targetFrame)
{
    m_spring.stop();
    m_state.setMorphing(false);
    m_state.setCollapsed(collapsed);
    m_state.setEditorVisible(!collapsed);
    setProgrammaticFrame(targetFrame);
}

std::optional<WindowSnap::Edges> NoteWindowController::resizeEdgesAt(Point windowPoint) const
{
    if (m_isPill || m_isDismissing) {
        return std::nullopt;
    }
    const Rect frame = m_window->frame();
    return resizeEdges(windowPoint, paperInWindow(frame.size()), m_state.collapsed());
}

// A collapsed bar has a fixed height, so a grip that includes its top or bottom edge starts
// nothing, corners included; dragResize() then finds no start and returns.
void NoteWindowController::beginResize(WindowSnap::Edges edges, Point mouse)
{
    if (m_state.collapsed() && (edges & (WindowSnap::top | WindowSnap::bottom))) {
        return;
    }
    m_spring.stop();
    m_resizeStart = ResizeStart{edges, paperOf(m_window->frame()), mouse};
    m_resizeGuides.clear();
}

void NoteWindowController::dragResize(Point mouse, bool snapping)
{
    if (!m_resizeStart) {
        return;
    }
    const bool collapsed = m_state.collapsed();
    const auto &start = *m_resizeStart;
    // Worked out from the paper and mouse at the start, not from the previous step. If the mouse
    // went from 500 to 530, the edge has moved by 30 however earlier steps were snapped or
    // limited, so the edge can leave a guide again.
    Rect rect = resizedPaper(start.paper, start.edges, mouse.x - start.mouse.x, mouse.y - start.mouse.y, collapsed);
    if (snapping) {
        const QList<Rect> others = m_desk.paperFrames(m_noteId);
        const auto snapped = WindowSnap::snapResize(rect, start.edges, others, m_window->screenVisibleFrame(),
                                                    minPaperSize(collapsed), WindowSnap::kThreshold);
        // Feedback is given when a guide appears that the previous step did not show; holding an
        // edge on the same guide stays quiet.
        const bool fresh = std::any_of(snapped.guides.begin(), snapped.guides.end(),
                                       [&](const Guide &g) { return !m_resizeGuides.contains(g); });
        if (fresh) {
            m_desk.alignmentFeedback();
        }
        rect = snapped.rect;
        m_resizeGuides = snapped.guides;
        m_desk.showGuides(m_resizeGuides);
    } else {
        m_resizeGuides.clear();
        m_desk.showGuides(QList<Guide>{});
    }
    m_window->setFrameFollowingUser(frameOf(rect));
}

// Clears the shared guides as well as the start, after which windowMoved() reports moves to the
// desk again.
void NoteWindowController::endResize()
{
    m_resizeStart.reset();
    m_resizeGuides.clear();
    m_desk.showGuides(QList<Guide>{});
}

// Grabbing the bar stops a running spring, so the window does not slide away under the pointer.
void NoteWindowController::barPressed(int clicks, Point mouse)
{
    if (m_isPill || m_isDismissing) {
        return;
    }
    m_spring.stop();
    m_dragArea.pointerDown(clicks, mouse);
}

void NoteWindowController::barDragged(Point mouse, bool command)
{
    m_dragArea.pointerDragged(mouse, command);
}

void NoteWindowController::barReleased(Point mouse, bool command)
{
    m_dragArea.pointerUp(mouse, command);
}

// Each call replaces the waiting save, so a long drag leads to one write, kSaveDelay after its
// last move. It refuses in the states where the frame is not a place the user chose: set by the
// program, animated, leaving, filed or a pill.
void NoteWindowController::scheduleSave()
{
    if (m_programmaticFrame || m_spring.isRunning() || m_isDismissing || m_filedAway || m_state.deleted()) {
        return;
    }
    cancelSave();
    m_saveTimer = m_clock.schedule(kSaveDelay, [this] {
        m_saveTimer = 0;
        // The frame is read when the timer fires, not when the save was scheduled, so the latest
        // place is stored.
        saveLayout(expandedPaperFrame());
    });
}

void NoteWindowController::cancelSave()
{
    if (m_saveTimer) {
        m_clock.unschedule(m_saveTimer);
        m_saveTimer = 0;
    }
}

// Stores the expanded paper together with the collapsed flag, so a bar keeps its full height in
// the store. A note that no longer exists is skipped.
void NoteWindowController::saveLayout(const Rect &paper)
{
    const auto note = m_app.note(m_noteId);
    if (!note) {
        return;
    }
    Layout layout = note->layout.value_or(Layout{m_noteId, {}, {}, {}, {}, false, false, true, 0});
    // An unchanged place is not written. An unset coordinate is unequal to any number, so a layout
    // without a place does get written.
    const bool same = layout.x == paper.x && layout.y == paper.y && layout.w == paper.width &&
                      layout.h == paper.height && layout.collapsed == m_state.collapsed();
    if (same) {
        return;
    }
    layout.noteId = m_noteId;
    layout.x = paper.x;
    layout.y = paper.y;
    layout.w = paper.width;
    layout.h = paper.height;
    layout.collapsed = m_state.collapsed();
    layout.open = true;
    m_app.updateLayout(m_noteId, layout);
}

void NoteWindowController::windowMoved()
{
    if (!m_state.deleted()) {
        scheduleSave();
    }
    // Resizing by the left or bottom edge also shifts the window's origin, which is why a resize
    // under way is not reported to the desk as a move.
    if (m_programmaticFrame || m_spring.isRunning() || m_resizeStart) {
        return;
    }
    m_desk.stickyMoved(m_noteId);
}

// Keeps the expanded height up to date for later collapsing and saving. Bars and frames in the
// middle of a spring are left out, as their heights are not one the user gave the paper. The last
// selection is dropped because its position belonged to the old size.
void NoteWindowController::windowResized()
{
    // A pill's shape is not the paper's: the expanded height waits for its return.
    if (!m_state.collapsed() && !m_spring.isRunning() && !m_isPill) {
        m_state.setExpandedPaperHeight(paperOf(m_window->frame()).height);
    }
    updateColorButtonCenter();
    scheduleSave();
    m_formatting->setLast(std::nullopt);
}

void NoteWindowController::windowBecameKey()
{
    updatePill();
    m_desk.becameKey(m_noteId);
    if (!m_state.collapsed() && m_page) {
        m_page->takeKeyboardFocus();
    }
}

// Losing the focus closes the palette, except while its custom colour part is open.
void NoteWindowController::windowResignedKey()
{
    updatePill();
    m_desk.resignedKey(m_noteId);
    if (m_state.paletteOpen() && !m_state.customColorOpen()) {
        m_state.setPaletteOpen(false);
    }
}

// Formatting is offered in the key window, on an expanded paper that is neither a pill nor on its
// way out. The argument stands in for the state's collapsed flag when a change is about to happen.
// Nothing is emitted while the result stays the same.
void NoteWindowController::updatePill(std::optional<bool> collapsed)
{
    const bool enabled =
        m_window->isKey() && !collapsed.value_or(m_state.collapsed()) && !m_isPill && !m_isDismissing;
    if (enabled != m_pillEnabled) {
        m_pillEnabled = enabled;
        m_formatting->setEnabled(enabled);
        emit pillEnabledChanged();
    }
}

void NoteWindowController::selectionReported(const std::optional<EditorSelection> &selection)
{
    m_formatting->setLast(selection);
}

// The button keeps its distance from the right edge, so its centre has to be recomputed whenever
// the width changes.
void NoteWindowController::updateColorButtonCenter()
{
    const double width = paperOf(m_window->frame()).width;
    m_state.setColorButtonCenter(QPointF(width - kColorButtonInset, kColorButtonY));
}

bool NoteWindowController::isOnBar(Point p) const
{
    const Size size = m_window->frame().size();
    return titleBar(paperInWindow(size)).contains(p);
}

// The press is recorded in m_selectionClick and judged again in pointerUp(), so that the toggle
// comes with the release. Whether the sticky is selected is read first, before the selection may
// be cleared.
void NoteWindowController::pointerDown(Point windowPoint, Point screenPoint, bool control)
{
    if (m_isPill || m_isDismissing) {
        return;
    }
    const bool inSelection = m_desk.isSelected(m_noteId);
    if (m_selectionClick.pressed(screenPoint, control, isOnBar(windowPoint), inSelection) ==
        SelectionClick::Press::clearSelection) {
        m_desk.clearSelection();
    }
    m_desk.pointerDown(m_noteId);
}

// The sticky may have become a pill or begun to leave since the press; the release is then passed
// on as cancelled. The group drag is cleared in either case.
void NoteWindowController::pointerUp(Point screenPoint)
{
    if (m_selectionClick.released(screenPoint, m_isPill || m_isDismissing)) {
        m_desk.toggleSelected(m_noteId);
    }
    m_desk.clearGroupDrag();
}

// The result says whether the key was used up. Escape acts on one thing at a time: an open palette
// first, and the desk's selection only when no palette is open.
bool NoteWindowController::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        if (m_state.paletteOpen()) {
            m_state.setPaletteOpen(false);
            return true;
        }
        return m_desk.clearSelection();
    }
    // The find keys count as handled even when the sticky is a pill or has no page, so they do not
    // go on to another handler.
    if (const auto action = findActionFor(key, modifiers)) {
        if (!m_isPill && m_page) {
            m_page->find(*action);
        }
        return true;
    }
    // m_isPill is tested too because deleted is set later, while the page's snapshot is awaited.
    // In an ordinary sticky Ctrl+Z is reported as not handled here.
    if ((m_isPill || m_state.deleted()) && isUndoShortcut(key, modifiers)) {
        undoDelete();
        return true;
    }
    return false;
}

// Closing a pill goes to the desk and not to closeNote(), since the note it stands for is already
// being deleted.
void NoteWindowController::closeRequested()
{
    if (m_isPill) {
        m_desk.closePill(m_noteId);
    } else {
        m_app.closeNote(m_noteId);
    }
}

// Asks the application for the change and alters nothing itself. During a crossfade the request is
// dropped, because a second one would start while the first has not yet become visible.
void NoteWindowController::toggleCollapse()
{
    if (!m_isCrossfading) {
        m_app.toggleCollapse(m_noteId);
    }
}

void NoteWindowController::openPalette()
{
    if (!m_state.collapsed() && !m_isPill && !m_isDismissing) {
        m_state.setPaletteOpen(true);
    }
}

void NoteWindowController::openShare()
{
    if (!m_isPill && !m_isDismissing) {
        m_state.setShareOpen(true);
    }
}

int NoteWindowController::paletteMs() const
{
    return reduceMotion() ? Motion::fade().durationMs() : springDurationMs(kPaletteSpring);
}

QEasingCurve NoteWindowController::paletteEasing() const
{
    return reduceMotion() ? easingCurveOf(Motion::fade()) : springEasing(kPaletteSpring);
}

// Keeps the palette model in step with the open flag: created when it turns true, released when it
// turns false. The first test makes a repeated signal harmless.
void NoteWindowController::syncPalette()
{
    if (m_state.paletteOpen() == static_cast<bool>(m_palette)) {
        return;
    }
    if (!m_state.paletteOpen()) {
        // The row's views may still read it during this turn of the event loop.
        m_palette.reset();
        emit paletteChanged();
        return;
    }
    ColorPaletteModel::Hooks hooks;
    // The origin is set before the colour, so it is in place when the new colour arrives. Picking
    // closes the palette, while a custom colour leaves it open for further tries.
    hooks.pick = [this](const QString &key, QPointF centre) {
        m_state.setSpreadOrigin(centre);
        m_app.setColor(m_noteId, key, false);
        m_state.setPaletteOpen(false);
    };
    hooks.customColor = [this](const QString &hex) { m_app.setColor(m_noteId, hex, true); };
    hooks.close = [this] { m_state.setPaletteOpen(false); };
    hooks.setCustomOpen = [this](bool open) { m_state.setCustomColorOpen(open); };
    const QString current = m_view.note().color;
    // Closing from inside a hook releases the model while its own call is still running, so the
    // deleter must postpone the deletion.
    m_palette = {new ColorPaletteModel(current, m_app.recentColors(), std::move(hooks)),
                 [](ColorPaletteModel *model) { model->deleteLater(); }};
    m_palette->setCustomOpen(m_state.customColorOpen());
    emit paletteChanged();
}

void NoteWindowController::togglePin()
{
    m_app.toggleFloating(m_noteId);
}

namespace {

StickyChrome::Corner cornerOf(bool sections)
{
    return sections ? StickyChrome::Corner::sections : StickyChrome::Corner::right;
}

} // namespace

void NoteWindowController::toggleSide(bool sections)
{
    m_app.toggleSide(m_noteId, cornerOf(sections));
}

// Any ink other than white counts as dark, in either letter case: "#ffffff" gives false.
bool NoteWindowController::darkInk() const
{
    return m_inkHex.compare(QLatin1String("#FFFFFF"), Qt::CaseInsensitive) != 0;
}

QString NoteWindowController::cornerSymbol(bool sections) const
{
    return StickyChrome::symbol(cornerOf(sections));
}

QString NoteWindowController::cornerLabel(bool sections) const
{
    return StickyChrome::label(cornerOf(sections));
}

// Views pass a plain string, so an empty one stands for no open pane.
bool NoteWindowController::cornerLit(bool sections, const QString &pane) const
{
    return StickyChrome::isLit(cornerOf(sections), pane.isEmpty() ? std::nullopt : std::optional(pane));
}

// The marks setting belongs to the application, not to this note: it is stored there, shown in
// this view at once, and reconcile() is called afterwards.
void NoteWindowController::toggleMarks()
{
    const bool shown = !m_app.showMarks();
    m_app.setShowMarks(shown);
    m_view.setShowMarks(shown);
    m_app.reconcile();
}

void NoteWindowController::undoDelete()
{
    m_app.undoDelete(m_noteId);
}

void NoteWindowController::refreshProject()
{
    if (const auto &project = m_view.project()) {
        m_app.refreshProject(project->folderId);
    }
}

// Entries whose command is unavailable are filtered out before the menu is shown. The click comes
// in item coordinates and needs the window's height to become a window point. Closing the menu
// without a choice does nothing.
void NoteWindowController::openMenu(double x, double y)
{
    const auto entries =
        StickyMenu::restricted(StickyMenu::entries(m_view.note(), m_state.listSort(), m_view.editedLabel()),
                               [this](StickyMenuEntry::Command command) { return m_app.available(command); });
    const Point at = fromItem(QPointF(x, y), m_window->frame().height);
    if (const auto chosen = m_window->showMenu(entries, at)) {
        menuChosen(*chosen);
    }
}

// Availability is asked again here, as it may have changed while the menu was open. Two commands
// are handled on the spot; the rest go to the application with the entry's value.
void NoteWindowController::menuChosen(const StickyMenuEntry &entry)
{
    using Command = StickyMenuEntry::Command;
    if (entry.command != Command::none && !m_app.available(entry.command)) {
        return;
    }
    switch (entry.command) {
    case Command::none:
        return;
    case Command::sendToClaude:
        m_state.setClaudeOpen(true);
        return;
    case Command::close:
        m_app.closeNote(m_noteId);
        return;
    default:
        m_app.menuCommand(m_noteId, entry.command, entry.value);
    }
}

void NoteWindowController::pointerOverPill(bool over)
{
    if (m_page) {
        m_page->setPointerOverPill(over);
    }
}

} // namespace vx
