/*
 * Derives what a sticky's window shows from the note, the window state, the people present and a
 * few settings. The setters store their input and call refresh(), which rebuilds the cached texts,
 * faces and title bar layout and then emits changed(). Paper and outline values are not cached:
 * their getters read the state when asked, and separate signals announce them, so an animated
 * height does not trigger a full rebuild. Nothing is computed at construction; the cached values
 * are filled by the first refresh().
 */
#include "notewindow/note_view_model.h"

#include "notewindow/glass_tint.h"
#include "notewindow/note_footer_info.h"
#include "notewindow/note_morph.h"
#include "notewindow/presence.h"
#include "service/preview_line.h"
#include "style/palette.h"
#include "style/rgb.h"

#include <QColor>
#include <QCoreApplication>

namespace vx {

NoteViewModel::NoteViewModel(NoteWindowState &state, std::function<qint64()> wallClock, QObject *parent)
    : QObject(parent), m_state(state), m_wallClock(std::move(wallClock))
{
    // refresh() does not read `deleted` or the pill message itself. They are listed for the
    // changed() it emits, since footerShown() and undoMessage() take them straight from the state.
    for (auto signal : {&NoteWindowState::collapsedChanged, &NoteWindowState::hoveringChanged,
                        &NoteWindowState::paletteOpenChanged, &NoteWindowState::shareOpenChanged,
                        &NoteWindowState::claudeOpenChanged, &NoteWindowState::titleOffscreenChanged,
                        &NoteWindowState::taskCountsChanged, &NoteWindowState::pillMessageChanged,
                        &NoteWindowState::deletedChanged}) {
        connect(&m_state, signal, this, &NoteViewModel::refresh);
    }
    // These feed the morph progress and the corner radius. The signal is forwarded without a
    // refresh() because both are computed on demand.
    for (auto signal : {&NoteWindowState::deletedChanged, &NoteWindowState::collapsedChanged,
                        &NoteWindowState::morphingChanged, &NoteWindowState::expandedPaperHeightChanged,
                        &NoteWindowState::paperHeightChanged}) {
        connect(&m_state, signal, this, &NoteViewModel::paperChanged);
    }
    for (auto signal : {&NoteWindowState::highlightedChanged, &NoteWindowState::dropTargetedChanged,
                        &NoteWindowState::selectedChanged, &NoteWindowState::deletedChanged}) {
        connect(&m_state, signal, this, &NoteViewModel::outlinesChanged);
    }
}

bool NoteViewModel::footerShown() const
{
    // The edited label alone does not bring up the footer; it takes tasks or at least one face.
    // Both are as of the last refresh().
    return !m_state.deleted() && !m_state.collapsed() && (!m_progressLabel.isEmpty() || !m_faces.isEmpty());
}

QColor NoteViewModel::paperFill() const
{
    // The glass tint is an #AARRGGBB string, so its transparency comes along.
    return QColor(m_glass ? m_glassTint : Palette::hex(m_note.color));
}

double NoteViewModel::morphProgress() const
{
    return NoteMorph::progress(m_state.expandedPaperHeight(), m_state.collapsed(), m_state.morphing(),
                               m_state.paperHeight());
}

double NoteViewModel::paperRadius() const
{
    return NoteMorph::cornerRadius(m_state.deleted(), m_glass, morphProgress());
}

double NoteViewModel::highlightOpacity() const
{
    return m_state.highlighted() || m_state.dropTargeted() ? 1 : 0;
}

double NoteViewModel::selectionOpacity() const
{
    return m_state.selected() && !m_state.deleted() ? 0.5 : 0;
}

void NoteViewModel::setNote(const Note &note)
{
    m_note = note;
    refresh();
}

void NoteViewModel::setPresence(ConnectionStatus status, const QList<Peer> &peers)
{
    m_status = status;
    m_peers = peers;
    refresh();
}

void NoteViewModel::setMyId(const std::optional<QString> &myId)
{
    m_myId = myId;
    refresh();
}

void NoteViewModel::setScreenReader(bool running)
{
    m_screenReader = running;
    refresh();
}

void NoteViewModel::setGlass(bool glass)
{
    m_glass = glass;
    refresh();
    // The corner radius also depends on the glass setting, and refresh() emits only changed().
    emit paperChanged();
}

void NoteViewModel::setShowMarks(bool shown)
{
    m_showMarks = shown;
    refresh();
}

void NoteViewModel::setProject(const std::optional<StickyProject> &project)
{
    m_project = project;
    refresh();
}

QString NoteViewModel::projectPath() const
{
    //: Project sticky's path: team / project
    return m_project ? QCoreApplication::translate("NoteView", "%1 / %2").arg(m_project->team, m_project->name)
                     : QString();
}

QString NoteViewModel::undoMessageFor(const Note &note)
{
    // Only an owner's removal deletes the sticky; for other roles it means leaving it, and the
    // message says so.
    return note.role == QStringLiteral("owner") ? QCoreApplication::translate("NoteView", "Sticky apagado")
                                                : QCoreApplication::translate("NoteView", "Você saiu do sticky");
}

QString NoteViewModel::undoMessage() const
{
    return m_state.pillMessage();
}

// Rebuilds all cached values from the stored inputs, so the order in which the setters are called
// does not matter.
void NoteViewModel::refresh()
{
    const auto lines = PreviewLine::parse(m_note.preview);
    const QString firstLine = lines.isEmpty() ? QString() : lines.first().text;

    TitleBarInputs in;
    in.collapsed = m_state.collapsed();
    in.hovering = m_state.hovering();
    in.paletteOpen = m_state.paletteOpen();
    in.shareOpen = m_state.shareOpen();
    in.claudeOpen = m_state.claudeOpen();
    in.screenReader = m_screenReader;
    in.titleOffscreen = m_state.titleOffscreen();
    // A note without a layout counts as not floating.
    in.floating = m_note.layout && m_note.layout->floating;
    in.temporary = m_note.temporary;
    in.glass = m_glass;
    in.projectSticky = m_project.has_value();
    in.status = m_status;
    in.firstLine = firstLine;
    m_layout = TitleBarLayout::of(in);
    const QString empty = QCoreApplication::translate("NoteView", "Sticky vazio");
    m_collapsedTitle = firstLine.isEmpty() ? empty : firstLine;
    m_accessibleLabel = firstLine.isEmpty() ? empty
                                            : QCoreApplication::translate("NoteView", "Sticky: %1").arg(firstLine);

    // Without a clock the time is 0, which puts any positive edit time in the future, so the label
    // reads as edited just now. The age moves on only with the next refresh().
    const auto info = NoteFooterInfo::make(m_note, m_state.taskCounts(), m_myId, m_wallClock ? m_wallClock() : 0);
    m_progressLabel = info.progressLabel().value_or(QString());
    // Stays 0 without tasks, avoiding a division by zero; 3 of 4 gives 0.75.
    m_progressFraction = info.total > 0 ? static_cast<double>(info.done) / static_cast<double>(info.total) : 0;
    m_editedLabel = info.editedLabel();
    const FacesRow row = FacesRow::of(info.faces, kMaxFaces);
    // The list is a member and is appended to below, so the faces of the last refresh must go
    // first.
    m_faces.clear();
    for (const auto &member : row.shown) {
        // The colour comes from the user id, so a rename does not change it.
        m_faces << Presence::badge(member.name, Peer::cursorColor(member.userId));
    }
    m_facesMore = row.more > 0 ? moreLabel(row.more) : QString();
    m_facesLabel = row.accessibleLabel;

    const NoteGlassLook look = NoteGlassLook::of(Palette::hex(m_note.color));
    QColor tint = QColor::fromRgbF(static_cast<float>(look.tint.color.red), static_cast<float>(look.tint.color.green),
                                   static_cast<float>(look.tint.color.blue), static_cast<float>(look.tint.alpha));
    // Alpha comes first: pure red at half opacity becomes "#80FF0000".
    m_glassTint = tint.name(QColor::HexArgb).toUpper();
    m_glassHairline = look.hairlineOpacity;

    // The share faces leave out the signed-in user as the footer does, but take the members alone,
    // so Claude's edits add no face here.
    QList<Member> others;
    for (const auto &member : m_note.members) {
        if (!m_myId || member.userId != *m_myId) {
            others << member;
        }
    }
    const FacesRow shareRow = FacesRow::of(others, kMaxFaces);
    m_shareFaces.clear();
    for (const auto &member : shareRow.shown) {
        m_shareFaces << Presence::badge(member.name, Peer::cursorColor(member.userId));
    }
    m_shareMore = shareRow.more > 0 ? moreLabel(shareRow.more) : QString();

    m_avatars.clear();
    for (const auto &peer : m_peers.mid(0, Presence::kMaxShown)) {
        m_avatars << Presence::badge(peer.name, peer.color);
    }
    // The peers beyond the cap: with 7 present and a cap of 3, it is 4. It is 0 when all fit, and
    // the "+N" text is then empty.
    const qsizetype hidden = m_peers.size() - std::min(m_peers.size(), Presence::kMaxShown);
    m_avatarsMore = hidden > 0 ? moreLabel(hidden) : QString();
    // The label, the tooltip and the rows are built from the full peer list, not from the capped
    // one.
    m_avatarsLabel = Presence::spokenLabel(m_peers);
    m_avatarsTooltip = Presence::tooltip(m_peers);
    m_presence.setRows(Presence::avatars(m_peers));
    // Emitted once, after every value is set, so a listener does not read a mix of old and new.
    emit changed();
}

} // namespace vx
