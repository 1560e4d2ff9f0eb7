/*
 * Turns the store's notes and folders into JSON messages for the editor pages, and answers none
 * when the new list equals the last one sent. Notes pass through a cache of finished records, so a
 * preview is parsed and shortened again only after the note's preview, color or folder changed.
 * Both lists follow the same path: build, compare with the remembered list, encode, and only then
 * remember.
 */
#include "editor/editor_note_refs.h"

#include "editor/bridge_in.h"
#include "service/preview_line.h"
#include "stores/notes_store.h"
#include "style/palette.h"

#include <algorithm>

namespace vx {

std::optional<EditorNoteRefs::Message> EditorNoteRefs::update(const NotesStore &store)
{
    // Built afresh on each call and swapped in below, so notes that left the store or are being
    // deleted drop out of the cache too.
    QHash<QString, Entry> entries;
    QList<std::pair<qint64, QString>> order;
    for (auto it = store.notes().constBegin(); it != store.notes().constEnd(); ++it) {
        const NotesStore::NoteState &state = it.value();
        if (state.isDeleting) {
            continue;
        }
        const Note &note = state.note;
        const auto kept = m_entries.constFind(note.id);
        // These three fields and the id are all that the record is made from. A further field in
        // the record must be compared here as well, or its changes would never reach the pages.
        if (kept != m_entries.constEnd() && kept->preview == note.preview && kept->color == note.color
            && kept->folderId == note.folderId) {
            entries.insert(note.id, *kept);
        } else {
            const QList<PreviewLine> lines = PreviewLine::parse(note.preview);
            BridgeNote ref;
            ref.id = note.id;
            ref.title = lines.isEmpty() ? QString() : lines.first().text;
            ref.preview = cardPreview(note.preview);
            ref.color = Palette::hex(note.color);
            ref.folderId = note.folderId;
            entries.insert(note.id, Entry{note.preview, note.color, note.folderId, ref});
        }
        order.append({note.contentUpdatedAt, note.id});
    }
    m_entries = std::move(entries);
    // The hash yields notes in no fixed order. The id as second key makes the order of equal times
    // repeatable, so that an unchanged store compares equal to the last list.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first) {
            return a.first > b.first;
        }
        return a.second > b.second;
    });
    QList<BridgeNote> list;
    list.reserve(order.size());
    for (const auto &[time, id] : order) {
        list.append(m_entries.value(id).ref);
    }
    if (m_last && *m_last == list) {
        return std::nullopt;
    }
    const auto json = BridgeIn(BridgeIn::Notes{list}).json();
    // The list is not remembered when encoding fails, so the next call tries it again.
    if (!json) {
        return std::nullopt;
    }
    m_last = std::move(list);
    return Message{*json};
}

std::optional<EditorNoteRefs::Message> EditorNoteRefs::projects(const NotesStore &store)
{
    QList<BridgeProjectRef> list;
    for (const Folder &folder : store.sortedFolders()) {
        BridgeProjectRef ref;
        ref.folderId = folder.id;
        ref.name = folder.name;
        if (folder.motherNoteId) {
            if (const auto note = store.note(*folder.motherNoteId)) {
                ref.color = Palette::hex(note->color);
            }
        }
        list.append(ref);
    }
    if (m_lastProjects && *m_lastProjects == list) {
        return std::nullopt;
    }
    const auto json = BridgeIn(BridgeIn::Projects{list}).json();
    if (!json) {
        return std::nullopt;
    }
    m_lastProjects = std::move(list);
    return Message{*json};
}

QString EditorNoteRefs::cardPreview(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList taken;
    int counted = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        taken.append(line.left(kLineLength));
        // The first line is taken but not counted. For "T", "a", "", "b", "c", "d" the result ends
        // after "c", the third later line with text; the blank line is kept.
        if (i == 0) {
            continue;
        }
        if (hasText(line) && ++counted == kTextLines) {
            break;
        }
    }
    return taken.join(QLatin1Char('\n'));
}

bool EditorNoteRefs::hasText(const QString &line)
{
    // At most one marker is dropped, and only at the very start: "[x]  " has no text, "[ ] milk"
    // has.
    QStringView rest(line);
    static const QStringList markers = {QStringLiteral("[ ]"), QStringLiteral("[/]"), QStringLiteral("[x]"),
                                        QStringLiteral("[X]")};
    for (const QString &marker : markers) {
        if (rest.startsWith(marker)) {
            rest = rest.mid(marker.size());
            break;
        }
    }
    return std::any_of(rest.begin(), rest.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace vx
