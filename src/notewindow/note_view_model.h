#pragma once

#include "notewindow/note_window_state.h"
#include "notewindow/presence.h"
#include "notewindow/title_bar_layout.h"
#include "service/note.h"
#include "service/peer.h"
#include "ui/keyed_list_model.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vx {

// The project a sticky belongs to, as its title bar names it.
struct StickyProject {
    QString folderId;
    QString team;
    QString name;

    bool operator==(const StickyProject &) const = default;
};

// What a sticky's views show, worked out from the note, who is in it and the
// window's state: the title bar's pieces, the footer's texts and faces, the
// presence avatars and the paper's fade and corners. The views only bind.
class NoteViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its window controller")

    Q_PROPERTY(bool revealed READ revealed NOTIFY changed)
    Q_PROPERTY(bool corners READ corners NOTIFY changed)
    Q_PROPERTY(bool collapseButton READ collapseButton NOTIFY changed)
    Q_PROPERTY(bool collapsedTitleShown READ collapsedTitleShown NOTIFY changed)
    Q_PROPERTY(QString collapsedTitle READ collapsedTitle NOTIFY changed)
    Q_PROPERTY(double collapsedTitleOpacity READ collapsedTitleOpacity NOTIFY changed)
    Q_PROPERTY(bool statusGroup READ statusGroup NOTIFY changed)
    Q_PROPERTY(bool collapsedProgress READ collapsedProgress NOTIFY changed)
    Q_PROPERTY(bool floatingMark READ floatingMark NOTIFY changed)
    Q_PROPERTY(bool temporaryMark READ temporaryMark NOTIFY changed)
    Q_PROPERTY(bool offlineDot READ offlineDot NOTIFY changed)
    Q_PROPERTY(QString centerTitle READ centerTitle NOTIFY changed)
    Q_PROPERTY(double centerTitleOpacity READ centerTitleOpacity NOTIFY changed)
    // The footer: shown on an expanded, undeleted paper that has progress or faces.
    Q_PROPERTY(bool footerShown READ footerShown NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY changed)
    Q_PROPERTY(QString editedLabel READ editedLabel NOTIFY changed)
    // [{initials, colorHex, inkHex}] and the "+N" of the rest (empty when none).
    Q_PROPERTY(QVariantList faces READ faces NOTIFY changed)
    Q_PROPERTY(QString facesMore READ facesMore NOTIFY changed)
    Q_PROPERTY(QString facesLabel READ facesLabel NOTIFY changed)
    // The people with the note open.
    Q_PROPERTY(QVariantList avatars READ avatars NOTIFY changed)
    Q_PROPERTY(QString avatarsMore READ avatarsMore NOTIFY changed)
    Q_PROPERTY(QString avatarsLabel READ avatarsLabel NOTIFY changed)
    Q_PROPERTY(QString avatarsTooltip READ avatarsTooltip NOTIFY changed)
    // The same avatars as rows {initials, colorHex, inkHex} that keep their
    // place while the people stay, so that only those who come or go animate.
    Q_PROPERTY(QAbstractItemModel *presence READ presence CONSTANT)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    // The capsule: the share button's faces (the members without me), the
    // pin's and the author marks' on states.
    Q_PROPERTY(QVariantList shareFaces READ shareFaces NOTIFY changed)
    Q_PROPERTY(QString shareMore READ shareMore NOTIFY changed)
    Q_PROPERTY(bool pinSelected READ pinSelected NOTIFY changed)
    Q_PROPERTY(bool marksSelected READ marksSelected NOTIFY changed)
    // A project sticky's header: "Projeto", the path and "Atualizar agora".
    Q_PROPERTY(bool projectTitle READ projectTitle NOTIFY changed)
    Q_PROPERTY(bool projectActions READ projectActions NOTIFY changed)
    Q_PROPERTY(QString projectPath READ projectPath NOTIFY changed)
    // A glass paper and the white hairline's opacity along its edge.
    Q_PROPERTY(bool glass READ glass NOTIFY changed)
    Q_PROPERTY(double glassHairline READ glassHairline NOTIFY changed)
    // What the paper is filled with: the note's colour, or its glass tint.
    Q_PROPERTY(QColor paperFill READ paperFill NOTIFY changed)
    // How far the paper is expanded (0 its bar ... 1 expanded), and the
    // paper's corner radius that follows from it.
    Q_PROPERTY(double morphProgress READ morphProgress NOTIFY paperChanged)
    Q_PROPERTY(double paperRadius READ paperRadius NOTIFY paperChanged)
    // The outlines over the paper: the accent's while highlighted or a drop
    // target, the ink's while selected.
    Q_PROPERTY(double highlightOpacity READ highlightOpacity NOTIFY outlinesChanged)
    Q_PROPERTY(double selectionOpacity READ selectionOpacity NOTIFY outlinesChanged)
    // The undo pill's message: the window state's.
    Q_PROPERTY(QString undoMessage READ undoMessage NOTIFY changed)

public:
    static constexpr qsizetype kMaxFaces = 3;

    NoteViewModel(NoteWindowState &state, std::function<qint64()> wallClock, QObject *parent = nullptr);

    void setNote(const Note &note);
    void setPresence(ConnectionStatus status, const QList<Peer> &peers);
    void setMyId(const std::optional<QString> &myId);
    void setScreenReader(bool running);
    void setGlass(bool glass);
    void setShowMarks(bool shown);
    void setProject(const std::optional<StickyProject> &project);
    const std::optional<StickyProject> &project() const { return m_project; }
    // "Sticky apagado" for the owner's delete, "Você saiu do sticky" for a member leaving.
    static QString undoMessageFor(const Note &note);
    // Recomputes what depends on the time ("edited 5 min ago").
    Q_INVOKABLE void refresh();
    // The project bar's rule (compactProjectAction) for the bar's measures.
    Q_INVOKABLE bool compactProjectAction(double room, double marks, double fullAction, double badge) const
    {
        return vx::compactProjectAction({room, marks, fullAction, badge});
    }

    const TitleBarLayout &layout() const { return m_layout; }
    const Note &note() const { return m_note; }
    bool footerShown() const;
    QColor paperFill() const;
    double morphProgress() const;
    double paperRadius() const;
    double highlightOpacity() const;
    double selectionOpacity() const;
    bool revealed() const { return m_layout.revealed; }
    bool corners() const { return m_layout.corners; }
    bool collapseButton() const { return m_layout.collapseButton; }
    bool collapsedTitleShown() const { return m_layout.collapsedTitle; }
    QString collapsedTitle() const { return m_collapsedTitle; }
    double collapsedTitleOpacity() const { return m_layout.collapsedTitleOpacity; }
    bool statusGroup() const { return m_layout.statusGroup; }
    bool collapsedProgress() const { return m_layout.collapsedProgress && !m_progressLabel.isEmpty(); }
    bool floatingMark() const { return m_layout.floatingMark; }
    bool temporaryMark() const { return m_layout.temporaryMark; }
    bool offlineDot() const { return m_layout.offlineDot; }
    QString centerTitle() const { return m_layout.centerTitle.value_or(QString()); }
    double centerTitleOpacity() const { return m_layout.centerTitleOpacity; }
    QString progressLabel() const { return m_progressLabel; }
    double progressFraction() const { return m_progressFraction; }
    QString editedLabel() const { return m_editedLabel; }
    QVariantList faces() const { return m_faces; }
    QString facesMore() const { return m_facesMore; }
    QString facesLabel() const { return m_facesLabel; }
    QVariantList avatars() const { return m_avatars; }
    QString avatarsMore() const { return m_avatarsMore; }
    QString avatarsLabel() const { return m_avatarsLabel; }
    QString avatarsTooltip() const { return m_avatarsTooltip; }
    QAbstractItemModel *presence() { return &m_presence; }
    QString accessibleLabel() const { return m_accessibleLabel; }
    QVariantList shareFaces() const { return m_shareFaces; }
    QString shareMore() const { return m_shareMore; }
    bool pinSelected() const { return m_note.layout && m_note.layout->floating; }
    bool marksSelected() const { return m_showMarks; }
    QString undoMessage() const;
    bool glass() const { return m_glass; }
    bool projectTitle() const { return m_layout.projectTitle; }
    bool projectActions() const { return m_layout.projectActions; }
    QString projectPath() const;
    // "#AARRGGBB"
    QString glassTint() const { return m_glassTint; }
    double glassHairline() const { return m_glassHairline; }

signals:
    void changed();
    void paperChanged();
    void outlinesChanged();

private:
    NoteWindowState &m_state;
    std::function<qint64()> m_wallClock;
    Note m_note;
    ConnectionStatus m_status = ConnectionStatus::syncing;
    QList<Peer> m_peers;
    std::optional<QString> m_myId;
    bool m_screenReader = false;
    bool m_glass = false;
    bool m_showMarks = true;
    std::optional<StickyProject> m_project;

    TitleBarLayout m_layout;
    QString m_collapsedTitle;
    QString m_progressLabel;
    double m_progressFraction = 0;
    QString m_editedLabel;
    QVariantList m_faces;
    QString m_facesMore;
    QString m_facesLabel;
    QVariantList m_avatars;
    QString m_avatarsMore;
    QString m_avatarsLabel;
    QString m_avatarsTooltip;
    KeyedListModel<Presence::Avatar> m_presence{{
        {"initials", [](const Presence::Avatar &a) { return QVariant(a.initials); }},
        {"colorHex", [](const Presence::Avatar &a) { return QVariant(a.colorHex); }},
        {"inkHex", [](const Presence::Avatar &a) { return QVariant(a.inkHex); }},
    }};
    QString m_accessibleLabel;
    QVariantList m_shareFaces;
    QString m_shareMore;
    QString m_glassTint;
    double m_glassHairline = 0.28;
};

} // namespace vx
