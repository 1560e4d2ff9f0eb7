#pragma once

#include "editor/bridge_records.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

class NotesStore;

// Turns the notes store into the two lists every editor page receives, the
// account's notes ("notes") and its projects ("projects"), and answers a new
// message only when a list really changed. One instance serves every page.
// Main thread only.
class EditorNoteRefs {
public:
    // One encoded page message, ready to be posted.
    struct Message {
        QString json;
        bool operator==(const Message &) const = default;
    };

    static constexpr qsizetype kLineLength = 200;
    static constexpr int kTextLines = 3;

    // The notes, newest content first (ties: the greater id first); none when
    // the list equals the last one answered.
    std::optional<Message> update(const NotesStore &store);
    // The projects by name, as a file browser orders names (ties by id);
    // none when unchanged.
    std::optional<Message> projects(const NotesStore &store);

    // The first line and every line up to the third later line with text,
    // each cut to 200 characters.
    static QString cardPreview(const QString &text);
    // Text besides a leading task marker.
    static bool hasText(const QString &line);

private:
    struct Entry {
        QString preview;
        QString color;
        std::optional<QString> folderId;
        BridgeNote ref;
    };

    QHash<QString, Entry> m_entries;
    std::optional<QList<BridgeNote>> m_last;
    std::optional<QList<BridgeProjectRef>> m_lastProjects;
};

} // namespace vx
