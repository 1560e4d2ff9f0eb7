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

QByteArray NotesCache::encode(NoteBytes *kept) const
{
    NotesCacheEncoder encoder(account, notes.size(), kept);
    for (const Note &note : notes) {
        encoder.note(note);
    }
    return encoder.finish(outbox, folders);
}

std::optional<NotesCache> NotesCache::decode(const QByteArray &bytes, NoteBytes *kept)
{
    if (kept) {
        kept->clear();
    }
    try {
        const json::ObjectView root = json::ObjectView::document(bytes);
        NotesCache cache;
        cache.account = json::optional<QString>(root, "account");
        const json::ArrayView notes = json::required<json::ArrayView>(root, "notes");
        cache.notes.reserve(notes.size());
        for (const json::ValueView &element : notes) {
            if (!element.isObject()) {
                json::fail("notes", "holds something that is not an object");
            }
            cache.notes.append(Note::fromJson(element.toObject()));
            if (kept) {
                const QByteArrayView span = element.bytes();
                kept->keep(cache.notes.constLast(), bytes, span.data() - bytes.constData(), span.size());
            }
        }
        cache.outbox = readOutbox(json::required<json::ObjectView>(root, "outbox"));
        cache.folders = json::optionalList<Folder>(root, "folders").value_or(QList<Folder>());
        if (kept) {
            // The next encoding is a new round: the notes it appends are
            // told apart from the ones read here.
            ++kept->m_generation;
            kept->m_lastSize = bytes.size();
        }
        return cache;
    } catch (const json::DecodeError &) {
        if (kept) {
            kept->clear();
        }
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

void NoteBytes::keep(const Note &note, const QByteArray &buffer, qsizetype offset, qsizetype size)
{
    m_kept.insert(note.id, Kept{note, buffer, offset, size, m_generation});
}

void NoteBytes::append(json::Writer &writer, QByteArray &out, const Note &note)
{
    auto found = m_kept.find(note.id);
    if (found != m_kept.end() && found->generation == m_generation) {
        // The same id twice in one encoding: the first one keeps the bytes.
        json::writeRecord(writer, note);
        return;
    }
    if (found != m_kept.end() && found->note == note) {
        writer.raw(QByteArrayView(found->buffer.constData() + found->offset, found->size));
        found->offset = out.size() - found->size;
        found->generation = m_generation;
        // The bytes now live in `out` too; the buffer follows in keepAppended.
        return;
    }
    const qsizetype before = out.size();
    json::writeRecord(writer, note);
    const qsizetype start = out.at(before) == ',' ? before + 1 : before;
    if (found != m_kept.end()) {
        *found = Kept{note, {}, start, out.size() - start, m_generation};
    } else {
        m_kept.insert(note.id, Kept{note, {}, start, out.size() - start, m_generation});
    }
}

void NoteBytes::keepAppended(const QByteArray &out)
{
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->generation != m_generation) {
            it = m_kept.erase(it);
            continue;
        }
        it->buffer = out;
        ++it;
    }
    ++m_generation;
    m_lastSize = out.size();
}

// --- Encoder -----------------------------------------------------------------

NotesCacheEncoder::NotesCacheEncoder(const std::optional<QString> &account, qsizetype noteCount, NoteBytes *kept)
    : m_kept(kept)
{
    const qsizetype last = kept ? kept->lastSize() : 0;
    m_out.reserve(last > 0 ? last + last / 8 + 4096 : (noteCount + 1) * kBytesPerNote);
    m_writer = std::make_unique<json::Writer>(m_out);
    m_writer->beginObject();
    json::put(*m_writer, "account", account);
    m_writer->key("notes");
    m_writer->beginArray();
}

NotesCacheEncoder::~NotesCacheEncoder() = default;

void NotesCacheEncoder::note(const Note &note)
{
    if (m_kept) {
        m_kept->append(*m_writer, m_out, note);
    } else {
        json::writeRecord(*m_writer, note);
    }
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
    if (m_kept) {
        m_kept->keepAppended(m_out);
    }
    return std::move(m_out);
}

} // namespace vx
