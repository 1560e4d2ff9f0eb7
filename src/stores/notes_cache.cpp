/*
 * Turns an account's notes, folders and outbox into JSON bytes and back, reusing the bytes of
 * unchanged notes from one encoding to the next. Decoding, or an earlier encoding, leaves in
 * NoteBytes a buffer and one slice per note, ordered by id. The encoder takes these over, copies
 * the slices of unchanged notes, writes the others afresh and hands the new buffer back in finish.
 * The calls go in order: construct, note for each note by ascending id, then finish once. Reuse
 * stops once ids are found out of order, though the encoding still completes.
 */
#include "stores/notes_cache.h"

#include "platform/json.h"
#include "platform/json_stream.h"
#include "platform/paths.h"

#include <QFile>

namespace vx {

namespace {

const char *const kCreates = "creates";
const char *const kAppearance = "appearance";
const char *const kLayouts = "layouts";
const char *const kDeletes = "deletes";
// Room for a note when nothing tells the size of the last encoding.
constexpr qsizetype kBytesPerNote = 640;

template <typename Object>
NotesOutbox::IdSet readIds(const Object &object, const char *key)
{
    const QStringList ids = json::required<QStringList>(object, key);
    return NotesOutbox::IdSet(ids.cbegin(), ids.cend());
}

template <typename Object>
NotesOutbox readOutbox(const Object &object)
{
    NotesOutbox outbox;
    outbox.creates = readIds(object, kCreates);
    outbox.appearance = readIds(object, kAppearance);
    outbox.layouts = readIds(object, kLayouts);
    outbox.deletes = readIds(object, kDeletes);
    return outbox;
}

QStringList idList(const NotesOutbox::IdSet &ids)
{
    return QStringList(ids.cbegin(), ids.cend());
}

template <typename Sink>
void writeOutbox(const NotesOutbox &outbox, Sink &sink)
{
    json::put(sink, kCreates, idList(outbox.creates));
    json::put(sink, kAppearance, idList(outbox.appearance));
    json::put(sink, kLayouts, idList(outbox.layouts));
    json::put(sink, kDeletes, idList(outbox.deletes));
}

} // namespace

NotesCache NotesCache::fromJson(const QJsonObject &object)
{
    NotesCache cache;
    cache.account = json::optional<QString>(object, "account");
    cache.notes = json::requiredList<Note>(object, "notes");
    cache.outbox = readOutbox(json::required<QJsonObject>(object, "outbox"));
    // A cache without folders is still accepted and gets an empty list, whereas notes and outbox
    // are required.
    cache.folders = json::optionalList<Folder>(object, "folders").value_or(QList<Folder>());
    return cache;
}

QJsonObject NotesCache::toJson() const
{
    QJsonObject object;
    json::put(object, "account", account);
    json::putList(object, "notes", notes);
    QJsonObject outboxObject;
    writeOutbox(outbox, outboxObject);
    object.insert(QLatin1String("outbox"), outboxObject);
    json::putList(object, "folders", folders);
    return object;
}

QByteArray NotesCache::encode() const
{
    NotesCacheEncoder encoder(account, notes.size());
    for (const Note &note : notes) {
        encoder.note(note);
    }
    return encoder.finish(outbox, folders);
}

std::optional<NotesCache> NotesCache::decode(const QByteArray &bytes, NoteBytes *kept)
{
    // Cleared first, so that a failed or unordered decode leaves no slices that belong to other
    // bytes.
    if (kept) {
        kept->clear();
    }
    try {
        const json::ObjectView root = json::ObjectView::document(bytes);
        NotesCache cache;
        cache.account = json::optional<QString>(root, "account");
        const json::ArrayView notes = json::required<json::ArrayView>(root, "notes");
        cache.notes.reserve(notes.size());
        std::vector<NoteBytes::Slice> slices;
        if (kept) {
            slices.reserve(notes.size());
        }
        // Only a file whose notes are in the order of their ids, each once (as
        // this version writes it), lends its bytes to the next encoding.
        bool inOrder = true;
        for (const json::ValueView &element : notes) {
            if (!element.isObject()) {
                json::fail("notes", "holds something that is not an object");
            }
            cache.notes.append(Note::fromJson(element.toObject()));
            if (kept && inOrder) {
                const QString &id = cache.notes.constLast().id;
                // Strictly less, so a repeated id also ends the keeping. Ids a, c, b turn this
                // false at b, and the notes after it record no slice.
                inOrder = slices.empty() || slices.back().id < id;
                const QByteArrayView span = element.bytes();
                slices.push_back({id, span.data() - bytes.constData(), span.size()});
            }
        }
        cache.outbox = readOutbox(json::required<json::ObjectView>(root, "outbox"));
        cache.folders = json::optionalList<Folder>(root, "folders").value_or(QList<Folder>());
        if (kept && inOrder) {
            // Slices hold offsets rather than pointers, so they stay valid with this shared copy
            // of the bytes.
            kept->m_buffer = bytes;
            kept->m_slices = std::move(slices);
        }
        return cache;
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

std::optional<NotesCache> NotesCache::read(const QString &path, NoteBytes *kept)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return decode(file.readAll(), kept);
}

bool NotesCache::write(const QString &path) const
{
    return writeFileAtomically(path, encode());
}

// --- Kept bytes --------------------------------------------------------------

void NoteBytes::clear()
{
    m_buffer.clear();
    m_slices.clear();
    m_spare.clear();
}

// --- Encoder -----------------------------------------------------------------

NotesCacheEncoder::NotesCacheEncoder(const std::optional<QString> &account, qsizetype noteCount, NoteBytes *kept)
    : m_kept(kept)
{
    if (kept) {
        m_previousBuffer = std::move(kept->m_buffer);
        m_previous = std::move(kept->m_slices);
        QByteArray spare = std::move(kept->m_spare);
        // Stays empty until finish refills it, so an encoder that is abandoned or meets ids out of
        // order makes the next encoding start afresh.
        kept->clear();
        m_slices.reserve(noteCount);
        // Reused only when nobody else still shares the array, such as a caller holding the bytes
        // that finish returned; otherwise writing would have to copy it first. Resizing to 0 keeps
        // its capacity.
        if (spare.isDetached()) {
            m_out = std::move(spare);
            m_out.resize(0);
        }
    }
    const qsizetype last = m_previousBuffer.size();
    // After an encoding of 80000 bytes this reserves 80000 + 10000 + 4096 = 94096; with no earlier
    // one, 9 notes get 10 * 640 = 6400.
    m_out.reserve(last > 0 ? last + last / 8 + 4096 : (noteCount + 1) * kBytesPerNote);
    m_writer = std::make_unique<json::Writer>(m_out);
    m_writer->beginObject();
    json::put(*m_writer, "account", account);
    m_writer->key("notes");
    m_writer->beginArray();
}

NotesCacheEncoder::~NotesCacheEncoder() = default;

namespace {

// Ids of one note are mostly the very same string: that is told first.
bool sameId(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

const NoteBytes::Slice *NotesCacheEncoder::keptSlice(const QString &id)
{
    // The kept slices are ordered by id like the notes: those before this
    // note's id belong to notes that have gone. The same note's id is mostly
    // the very same string, which spares reading it.
    while (m_nextPrevious < m_previous.size() && !sameId(m_previous[m_nextPrevious].id, id)
           && m_previous[m_nextPrevious].id < id) {
        ++m_nextPrevious;
    }
    // With slices a, c, d kept, asking for b passes a, stops at c and returns null, leaving c in
    // place for its own note. The index only moves forward, so a whole encoding walks the slices
    // once.
    if (m_nextPrevious == m_previous.size() || !sameId(m_previous[m_nextPrevious].id, id)) {
        return nullptr;
    }
    return &m_previous[m_nextPrevious++];
}

void NotesCacheEncoder::keepInOrder(const QString &id, bool copied)
{
    // Copied slices follow each other in the order they were kept in; only
    // where a note was encoded afresh is the order checked.
    if (m_inOrder && !m_slices.empty() && !(copied && m_lastCopied) && !(m_slices.back().id < id)) {
        m_inOrder = false;
    }
    m_lastCopied = copied;
}

void NotesCacheEncoder::note(const Note &note, bool changed)
{
    if (!m_kept) {
        json::writeRecord(*m_writer, note);
        return;
    }
    // Looked up even for a changed note, so that its old slice is consumed and the next search
    // starts behind it.
    const NoteBytes::Slice *slice = keptSlice(note.id);
    const bool copy = slice && !changed && m_inOrder;
    keepInOrder(note.id, copy);
    if (copy) {
        m_writer->raw(QByteArrayView(m_previousBuffer.constData() + slice->offset, slice->size));
        // The copied bytes end the buffer, so their new offset is counted back from its end,
        // whether or not a comma was written before them.
        m_slices.push_back({slice->id, m_out.size() - slice->size, slice->size});
        return;
    }
    const qsizetype before = m_out.size();
    json::writeRecord(*m_writer, note);
    // The writer may put the separating comma before the record, and a slice must not include it:
    // with before at 100 and a comma there, the slice starts at 101.
    const qsizetype start = m_out.at(before) == ',' ? before + 1 : before;
    m_slices.push_back({note.id, start, m_out.size() - start});
}

QByteArray NotesCacheEncoder::finish(const NotesOutbox &outbox, const QList<Folder> &folders)
{
    m_writer->endArray();
    m_writer->key("outbox");
    m_writer->beginObject();
    writeOutbox(outbox, *m_writer);
    m_writer->endObject();
    json::putList(*m_writer, "folders", folders);
    m_writer->endObject();
    if (m_kept && m_inOrder) {
        // Shares the array with the returned value instead of copying the bytes. The previous
        // buffer becomes the spare, so successive encodings can alternate between two allocations.
        m_kept->m_buffer = m_out;
        m_kept->m_slices = std::move(m_slices);
        m_kept->m_spare = std::move(m_previousBuffer);
    }
    return std::move(m_out);
}

} // namespace vx
