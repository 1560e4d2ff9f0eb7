/*
 * Turns the state of the active tab into plain values that the view can bind to. Signals of the
 * main window's model lead into refresh(), which works out the row's values again from the model,
 * the store and the host, then announces them with a single signal. The actions go the other way:
 * they change the model or pass a request to the host's note actions, and leave the row's own
 * values to the next refresh(). The colour card has its own path, readColoring(), because it is an
 * object with a lifetime rather than a value.
 */
#include "mainwindow/navigation_row_model.h"

#include "mainwindow/item_menu.h"
#include "mainwindow/item_menu_host.h"
#include "mainwindow/main_frame_port.h"
#include "mainwindow/main_window_model.h"
#include "mainwindow/renaming.h"
#include "notewindow/note_footer_info.h"
#include "notewindow/presence.h"
#include "service/peer.h"
#include "stores/notes_store.h"
#include "style/palette.h"

namespace vx {

NavigationRowModel::NavigationRowModel(MainFramePort &port, ItemMenuHost &host, QObject *parent)
    : QObject(parent), m_port(port), m_host(host)
{
    MainWindowModel &model = m_port.frameControls().model();
    // The store is not among the sources connected here, so a changed note shows in the row only
    // after one of these signals or a direct call of refresh().
    for (auto signal : {&MainWindowModel::tabsChanged, &MainWindowModel::renamingChanged,
                        &MainWindowModel::renamingRowChanged, &MainWindowModel::titleOffscreenChanged,
                        &MainWindowModel::sharingChanged}) {
        connect(&model, signal, this, &NavigationRowModel::refresh);
    }
    // The card is exchanged first, so the refresh that follows notifies the new card and not the
    // one on its way out.
    connect(&model, &MainWindowModel::coloringChanged, this, [this] {
        readColoring();
        refresh();
    });
    refresh();
    readColoring();
}

NavigationRowModel::~NavigationRowModel() = default;

std::optional<QString> NavigationRowModel::paper(const TabItem &item, const NotesStore &store)
{
    switch (item.kind) {
    case TabItem::Kind::sticky:
        return store.note(item.id) ? std::optional(item.id) : std::nullopt;
    case TabItem::Kind::project: {
        const auto folder = store.folders().constFind(item.id);
        // A project may have no sticky of its own, or name one the store does not hold; either way
        // there is no paper, so callers can look up the id they get.
        if (folder == store.folders().cend() || !folder->motherNoteId || !store.note(*folder->motherNoteId)) {
            return std::nullopt;
        }
        return folder->motherNoteId;
    }
    case TabItem::Kind::board:
        break;
    }
    return std::nullopt;
}

QList<Member> NavigationRowModel::faces(const TabItem &item, const NotesStore &store,
                                        const std::optional<QString> &me)
{
    // paper() gives nothing for a board, so it is asked only for projects; boards and stickies
    // carry their members under their own id.
    const std::optional<QString> noteId =
        item.kind == TabItem::Kind::project ? paper(item, store) : std::optional(item.id);
    const std::optional<Note> note = noteId ? store.note(*noteId) : std::nullopt;
    QList<Member> others;
    if (!note) {
        return others;
    }
    for (const Member &member : note->members) {
        // With no signed-in user nobody is left out.
        if (!me || member.userId != *me) {
            others << member;
        }
    }
    return others;
}

bool NavigationRowModel::fadesTitle(const std::optional<TabItem> &item, bool pageTitleOffscreen, bool renamingHere)
{
    return item && item->kind == TabItem::Kind::sticky && !pageTitleOffscreen && !renamingHere;
}

// The order matters: the item comes first, m_renamingHere before the initial text and the fading
// that depend on it, and m_paper before the selection and the swatch. The signal comes last, so
// the view reads one consistent set.
void NavigationRowModel::refresh()
{
    const MainWindowModel &model = m_port.frameControls().model();
    const NotesStore &store = m_host.noteActions().store();
    const MainTab active = model.tabs().active();
    m_item = active.current();
    // Positions count from zero. With three entries and position 1, both directions are open; at
    // position 2, forward closes because 3 < 3 is false.
    m_back = !active.history.isEmpty() && active.position >= 1;
    m_forward = active.position + 1 < active.history.size();
    m_title = m_port.frameControls().title(m_item);
    m_canRename = m_item && Renaming::allowed(*m_item, store);
    // A rename that runs in a row has renamingRow set, and must not open a second field up here.
    m_renamingHere = m_item && model.renaming() == m_item && !model.renamingRow();
    m_renameInitial = m_renamingHere ? Renaming::current(*m_item, store) : QString();
    m_faded = fadesTitle(m_item, model.titleOffscreen().contains(active.id), m_renamingHere);
    m_shareEnabled = m_item && m_host.sharingAvailable();
    m_shareOpen = m_item && model.sharing() == m_item;

    // Emptied before the test, so an empty tab keeps nothing of the item shown before it.
    m_faces.clear();
    m_facesMore.clear();
    m_paper.reset();
    if (m_item) {
        const FacesRow row = FacesRow::of(faces(*m_item, store, m_host.signedInUserId()), kMaxFaces);
        for (const Member &member : row.shown) {
            m_faces << Presence::badge(member.name, Peer::cursorColor(member.userId));
        }
        m_facesMore = row.more > 0 ? moreLabel(row.more) : QString();
        m_paper = paper(*m_item, store);
    }
    // Two empty optionals compare equal: without the first test, an item with no paper would count
    // as selected while no card is open.
    m_colorSelected = m_paper && model.coloring() == m_paper;
    const std::optional<Note> paperNote = m_paper ? store.note(*m_paper) : std::nullopt;
    m_swatch = paperNote ? QColor(Palette::hex(paperNote->color)) : QColor();
    // The card follows the model's coloring(), which may name another note than the active tab's
    // paper, so it is told on every refresh.
    if (m_colorCard) {
        m_colorCard->noteChanged();
    }
    emit changed();
}

void NavigationRowModel::readColoring()
{
    const std::optional<QString> &noteId = m_port.frameControls().model().coloring();
    // The card for this note is already open; making it anew would lose its state.
    if (noteId && m_colorCard && m_colorCard->noteId() == *noteId) {
        return;
    }
    // The view lets go of the old card before it goes.
    std::unique_ptr<ColorCardModel> old = std::move(m_colorCard);
    if (noteId) {
        // ColorCardHost is a private base, so the conversion is only allowed inside this class;
        // make_unique could not do it from the outside.
        ColorCardHost &colors = *this;
        m_colorCard = std::make_unique<ColorCardModel>(*noteId, colors, m_host.noteActions().recentColors());
    }
    emit colorCardChanged();
    // Deletion waits for the event loop, since a call from the old card itself may have led here
    // and still be on the stack.
    if (old) {
        old.release()->deleteLater();
    }
}

void NavigationRowModel::back()
{
    m_port.frameControls().model().editTabs([](MainTabs &tabs) { tabs.back(); });
}

void NavigationRowModel::forward()
{
    m_port.frameControls().model().editTabs([](MainTabs &tabs) { tabs.forward(); });
}

void NavigationRowModel::startRename()
{
    // The store is asked again because it may have changed since m_canRename was worked out.
    if (!m_item || !Renaming::allowed(*m_item, m_host.noteActions().store())) {
        return;
    }
    MainWindowModel &model = m_port.frameControls().model();
    // The row is cleared first: a refresh set off by the next line would otherwise still find it
    // set and leave m_renamingHere false.
    model.setRenamingRow(std::nullopt);
    model.setRenaming(m_item);
}

void NavigationRowModel::commitRename(const QString &itemKey, const QString &text)
{
    const std::optional<TabItem> item = TabItem::fromDragString(itemKey);
    MainWindowModel &model = m_port.frameControls().model();
    // If the field of one item ends after the rename of another has begun, the two differ here and
    // the newer rename goes on undisturbed.
    if (!item || model.renaming() != item) {
        return;
    }
    // Ended before the name is passed on, so a second commit from the same field fails the test
    // above and renames nothing twice.
    model.setRenaming(std::nullopt);
    model.setRenamingRow(std::nullopt);
    if (text == Renaming::current(*item, m_host.noteActions().store())) {
        return;
    }
    // Passed on as typed: the application cleans the name.
    if (item->kind == TabItem::Kind::project) {
        m_host.noteActions().renameFolder(item->id, text);
    } else {
        m_host.noteActions().renameNote(item->id, text);
    }
}

void NavigationRowModel::cancelRename()
{
    m_port.frameControls().model().setRenaming(std::nullopt);
}

void NavigationRowModel::share()
{
    if (m_item && m_shareEnabled) {
        m_port.frameControls().model().setSharing(m_item);
    }
}

void NavigationRowModel::toggleColor()
{
    if (!m_paper) {
        return;
    }
    MainWindowModel &model = m_port.frameControls().model();
    // When the card is open for another note, this moves it to the current paper instead of
    // closing it. The card itself is made or dropped in readColoring().
    model.setColoring(model.coloring() == m_paper ? std::nullopt : m_paper);
}

void NavigationRowModel::closeColorCard()
{
    m_port.frameControls().model().setColoring(std::nullopt);
}

void NavigationRowModel::showMore(double screenX, double screenY)
{
    if (m_item) {
        ItemMenu::popup(ItemMenu::entries(m_host, *m_item, true), QPoint(qRound(screenX), qRound(screenY)), this);
    }
}

std::optional<QString> NavigationRowModel::noteColor(const QString &noteId) const
{
    const std::optional<Note> note = m_host.noteActions().store().note(noteId);
    return note ? std::optional(note->color) : std::nullopt;
}

void NavigationRowModel::setColor(const QString &noteId, const QString &color, bool live)
{
    m_host.noteActions().setColor(noteId, color, live);
}

} // namespace vx
