/*
 * Keeps the values that a sticky's views observe and announces each real change with a signal. The
 * setters share one path: compare with the stored value, return silently if nothing changed,
 * otherwise store and then emit. Snapshots are the exception, since only a null image replacing a
 * null one counts as unchanged. No setter touches another field, so a caller that changes several
 * related values sets each one and listeners hear of them one by one, in call order.
 */
#include "notewindow/note_window_state.h"

#include <QCoreApplication>

namespace vx {

// Both heights start from the same argument, so 300 gives a paper height of 300 and an expanded
// height of 300 until a setter separates them. The default pill message is translated once, here,
// and stays in that language until setPillMessage replaces it.
NoteWindowState::NoteWindowState(QString noteId, double expandedPaperHeight, QObject *parent)
    : QObject(parent),
      m_noteId(std::move(noteId)),
      m_expandedPaperHeight(expandedPaperHeight),
      m_paperHeight(expandedPaperHeight),
      m_pillMessage(QCoreApplication::translate("NoteWindowState", "Sticky apagado"))
{
}

void NoteWindowState::setCollapsed(bool value)
{
    if (m_collapsed == value) {
        return;
    }
    // Stored before the signal because directly connected slots run inside the emit and must read
    // the new value. A slot that sets the same value again stops at the guard above, so it can't
    // loop.
    m_collapsed = value;
    emit collapsedChanged();
}

void NoteWindowState::setHovering(bool value)
{
    if (m_hovering == value) {
        return;
    }
    m_hovering = value;
    emit hoveringChanged();
}

void NoteWindowState::setPaletteOpen(bool value)
{
    if (m_paletteOpen == value) {
        return;
    }
    m_paletteOpen = value;
    emit paletteOpenChanged();
}

void NoteWindowState::setCustomColorOpen(bool value)
{
    if (m_customColorOpen == value) {
        return;
    }
    m_customColorOpen = value;
    emit customColorOpenChanged();
}

void NoteWindowState::setShareOpen(bool value)
{
    if (m_shareOpen == value) {
        return;
    }
    m_shareOpen = value;
    emit shareOpenChanged();
}

void NoteWindowState::setClaudeOpen(bool value)
{
    if (m_claudeOpen == value) {
        return;
    }
    m_claudeOpen = value;
    emit claudeOpenChanged();
}

void NoteWindowState::setSpawned(bool value)
{
    if (m_spawned == value) {
        return;
    }
    m_spawned = value;
    emit spawnedChanged();
}

void NoteWindowState::setEditorVisible(bool value)
{
    if (m_editorVisible == value) {
        return;
    }
    m_editorVisible = value;
    emit editorVisibleChanged();
}

void NoteWindowState::setSnapshotBlur(double value)
{
    if (m_snapshotBlur == value) {
        return;
    }
    m_snapshotBlur = value;
    emit snapshotBlurChanged();
}

void NoteWindowState::setSnapshot(const QImage &image)
{
    // Comparing two real images could mean walking their pixels, so any non-null image is stored
    // and signalled, even an identical one. Null after an image still emits, which lets views drop
    // the old picture.
    if (m_snapshot.isNull() && image.isNull()) {
        return;
    }
    m_snapshot = image;
    emit snapshotChanged();
}

void NoteWindowState::setSnapshotOpacity(double value)
{
    if (m_snapshotOpacity == value) {
        return;
    }
    m_snapshotOpacity = value;
    emit snapshotOpacityChanged();
}

void NoteWindowState::setMorphing(bool value)
{
    if (m_morphing == value) {
        return;
    }
    m_morphing = value;
    emit morphingChanged();
}

void NoteWindowState::setExpandedPaperHeight(double value)
{
    if (m_expandedPaperHeight == value) {
        return;
    }
    m_expandedPaperHeight = value;
    emit expandedPaperHeightChanged();
}

void NoteWindowState::setColorButtonCenter(const QPointF &value)
{
    // QPointF compares approximately, so a difference of rounding size neither moves the stored
    // point nor emits.
    if (m_colorButtonCenter == value) {
        return;
    }
    m_colorButtonCenter = value;
    emit colorButtonCenterChanged();
}

// Leaves the expanded height alone: going from 300 to 40 here still leaves 300 to return to.
void NoteWindowState::setPaperHeight(double value)
{
    if (m_paperHeight == value) {
        return;
    }
    m_paperHeight = value;
    emit paperHeightChanged();
}

void NoteWindowState::setDeleted(bool value)
{
    if (m_deleted == value) {
        return;
    }
    m_deleted = value;
    emit deletedChanged();
}

void NoteWindowState::setPillMessage(const QString &value)
{
    if (m_pillMessage == value) {
        return;
    }
    m_pillMessage = value;
    emit pillMessageChanged();
}

void NoteWindowState::setHighlighted(bool value)
{
    if (m_highlighted == value) {
        return;
    }
    m_highlighted = value;
    emit highlightedChanged();
}

void NoteWindowState::setSelected(bool value)
{
    if (m_selected == value) {
        return;
    }
    m_selected = value;
    emit selectedChanged();
}

void NoteWindowState::setDropTargeted(bool value)
{
    if (m_dropTargeted == value) {
        return;
    }
    m_dropTargeted = value;
    emit dropTargetedChanged();
}

void NoteWindowState::setTitleOffscreen(bool value)
{
    if (m_titleOffscreen == value) {
        return;
    }
    m_titleOffscreen = value;
    emit titleOffscreenChanged();
}

void NoteWindowState::setPane(const QString &value)
{
    if (m_pane == value) {
        return;
    }
    m_pane = value;
    emit paneChanged();
}

void NoteWindowState::setTaskCounts(const std::optional<TaskCounts> &counts)
{
    // An empty optional differs from counts that are all zero, so moving between the two emits.
    if (m_taskCounts == counts) {
        return;
    }
    m_taskCounts = counts;
    emit taskCountsChanged();
}

void NoteWindowState::setSpreadOrigin(const std::optional<QPointF> &origin)
{
    // Clearing an origin that is already empty is silent; going from a point to none, or back,
    // emits.
    if (origin != m_spreadOrigin) {
        m_spreadOrigin = origin;
        emit spreadOriginChanged();
    }
}

} // namespace vx
