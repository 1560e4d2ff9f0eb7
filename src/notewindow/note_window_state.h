#pragma once

#include "editor/editor_selection.h"
#include "service/preview_line.h"

#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <QString>

#include <optional>

namespace vx {

// The interface state of one sticky window: the controller and its
// collaborators write it, the views bind to it. A setter given the value
// already held does not notify.
class NoteWindowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its window controller")
    Q_PROPERTY(QString noteId READ noteId CONSTANT)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY paletteOpenChanged)
    Q_PROPERTY(bool customColorOpen READ customColorOpen WRITE setCustomColorOpen NOTIFY customColorOpenChanged)
    Q_PROPERTY(bool shareOpen READ shareOpen WRITE setShareOpen NOTIFY shareOpenChanged)
    Q_PROPERTY(bool claudeOpen READ claudeOpen WRITE setClaudeOpen NOTIFY claudeOpenChanged)
    Q_PROPERTY(bool spawned READ spawned WRITE setSpawned NOTIFY spawnedChanged)
    Q_PROPERTY(bool editorVisible READ editorVisible WRITE setEditorVisible NOTIFY editorVisibleChanged)
    Q_PROPERTY(QImage snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
    Q_PROPERTY(double snapshotBlur READ snapshotBlur WRITE setSnapshotBlur NOTIFY snapshotBlurChanged)
    Q_PROPERTY(double snapshotOpacity READ snapshotOpacity WRITE setSnapshotOpacity NOTIFY snapshotOpacityChanged)
    Q_PROPERTY(bool morphing READ morphing WRITE setMorphing NOTIFY morphingChanged)
    Q_PROPERTY(double expandedPaperHeight READ expandedPaperHeight WRITE setExpandedPaperHeight NOTIFY expandedPaperHeightChanged)
    Q_PROPERTY(double paperHeight READ paperHeight NOTIFY paperHeightChanged)
    Q_PROPERTY(QPointF colorButtonCenter READ colorButtonCenter WRITE setColorButtonCenter NOTIFY colorButtonCenterChanged)
    Q_PROPERTY(QPointF spreadOrigin READ spreadOriginPoint NOTIFY spreadOriginChanged)
    Q_PROPERTY(bool hasSpreadOrigin READ hasSpreadOrigin NOTIFY spreadOriginChanged)
    Q_PROPERTY(bool deleted READ deleted WRITE setDeleted NOTIFY deletedChanged)
    Q_PROPERTY(QString pillMessage READ pillMessage WRITE setPillMessage NOTIFY pillMessageChanged)
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool dropTargeted READ dropTargeted WRITE setDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(bool titleOffscreen READ titleOffscreen WRITE setTitleOffscreen NOTIFY titleOffscreenChanged)
    Q_PROPERTY(QString pane READ pane WRITE setPane NOTIFY paneChanged)

public:
    NoteWindowState(QString noteId, double expandedPaperHeight, QObject *parent = nullptr);

    QString noteId() const { return m_noteId; }

    // Only the title bar shows
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool value);
    // The pointer is over the sticky
    bool hovering() const { return m_hovering; }
    void setHovering(bool value);
    // The colour palette is open
    bool paletteOpen() const { return m_paletteOpen; }
    void setPaletteOpen(bool value);
    // The custom colour editor is open
    bool customColorOpen() const { return m_customColorOpen; }
    void setCustomColorOpen(bool value);
    // The share popover is open
    bool shareOpen() const { return m_shareOpen; }
    void setShareOpen(bool value);
    // The popover handing the tasks to Claude is open
    bool claudeOpen() const { return m_claudeOpen; }
    void setClaudeOpen(bool value);
    // False from the start of a spawn to the next turn of the event loop
    bool spawned() const { return m_spawned; }
    void setSpawned(bool value);
    // The live editor page shows
    bool editorVisible() const { return m_editorVisible; }
    void setEditorVisible(bool value);
    // A still image of the editor page, standing in for it while the sticky
    // turns into its undo pill; none outside that morph or when the page
    // could not be captured
    QImage snapshot() const { return m_snapshot; }
    bool hasSnapshot() const { return !m_snapshot.isNull(); }
    void setSnapshot(const QImage &image);
    // Blur radius of the still image standing in for the editor
    double snapshotBlur() const { return m_snapshotBlur; }
    void setSnapshotBlur(double value);
    // Opacity of that image
    double snapshotOpacity() const { return m_snapshotOpacity; }
    void setSnapshotOpacity(double value);
    // An animated collapse or expansion runs
    bool morphing() const { return m_morphing; }
    void setMorphing(bool value);
    // Height of the paper when expanded, kept while collapsed
    double expandedPaperHeight() const { return m_expandedPaperHeight; }
    void setExpandedPaperHeight(double value);
    // Height of the paper as the window shows it now, also mid-animation
    double paperHeight() const { return m_paperHeight; }
    void setPaperHeight(double value);
    // Centre of the colour button from the paper's top left
    QPointF colorButtonCenter() const { return m_colorButtonCenter; }
    void setColorButtonCenter(const QPointF &value);
    // Where the next colour spread starts, from the paper's top left: the
    // centre of the palette swatch last picked; none starts it at the
    // colour button.
    std::optional<QPointF> spreadOrigin() const { return m_spreadOrigin; }
    QPointF spreadOriginPoint() const { return m_spreadOrigin.value_or(QPointF()); }
    bool hasSpreadOrigin() const { return m_spreadOrigin.has_value(); }
    void setSpreadOrigin(const std::optional<QPointF> &origin);
    // The undo pill shows instead of the paper
    bool deleted() const { return m_deleted; }
    void setDeleted(bool value);
    // The undo pill's text
    QString pillMessage() const { return m_pillMessage; }
    void setPillMessage(const QString &value);
    // Highlighted for a moment
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool value);
    // In the group selection
    bool selected() const { return m_selected; }
    void setSelected(bool value);
    // A dragged sticky hovers this one as a drop target
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool value);
    // The page reports that the note's title scrolled out of view
    bool titleOffscreen() const { return m_titleOffscreen; }
    void setTitleOffscreen(bool value);
    // The side pane the page shows: "sections", "authorship" or empty
    QString pane() const { return m_pane; }
    void setPane(const QString &value);

    // The task tallies the open page reports, when it has.
    std::optional<TaskCounts> taskCounts() const { return m_taskCounts; }
    void setTaskCounts(const std::optional<TaskCounts> &counts);
    // The task-list sort the open page reports, when it has.
    std::optional<ListSort> listSort() const { return m_listSort; }
    void setListSort(const std::optional<ListSort> &sort) { m_listSort = sort; }

signals:
    void collapsedChanged();
    void hoveringChanged();
    void paletteOpenChanged();
    void customColorOpenChanged();
    void shareOpenChanged();
    void claudeOpenChanged();
    void spawnedChanged();
    void editorVisibleChanged();
    void snapshotChanged();
    void snapshotBlurChanged();
    void snapshotOpacityChanged();
    void morphingChanged();
    void expandedPaperHeightChanged();
    void paperHeightChanged();
    void colorButtonCenterChanged();
    void spreadOriginChanged();
    void deletedChanged();
    void pillMessageChanged();
    void highlightedChanged();
    void selectedChanged();
    void dropTargetedChanged();
    void titleOffscreenChanged();
    void paneChanged();
    void taskCountsChanged();

private:
    QString m_noteId;
    bool m_collapsed = false;
    bool m_hovering = false;
    bool m_paletteOpen = false;
    bool m_customColorOpen = false;
    bool m_shareOpen = false;
    bool m_claudeOpen = false;
    bool m_spawned = true;
    bool m_editorVisible = true;
    QImage m_snapshot;
    double m_snapshotBlur = 0;
    double m_snapshotOpacity = 1;
    bool m_morphing = false;
    double m_expandedPaperHeight;
    double m_paperHeight;
    QPointF m_colorButtonCenter = QPointF(200, 16);
    std::optional<QPointF> m_spreadOrigin;
    bool m_deleted = false;
    QString m_pillMessage;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_dropTargeted = false;
    bool m_titleOffscreen = false;
    QString m_pane = QString();
    std::optional<TaskCounts> m_taskCounts;
    std::optional<ListSort> m_listSort;
};

} // namespace vx
