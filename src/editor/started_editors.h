#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace vx {

class EditorHost;

// The editor hosts whose page has started, by note, in the order they
// started: every page of a note (its sticky window, its tabs) hears what
// concerns the note. Hosts add themselves when their page starts and leave
// when it stops, is torn down or goes. Main thread only.
class StartedEditors {
public:
    void add(const QString &noteId, EditorHost *host)
    {
        remove(host);
        m_hosts.append({noteId, host});
    }
    void remove(const EditorHost *host)
    {
        m_hosts.removeIf([host](const auto &entry) { return entry.second == host; });
    }
    QList<EditorHost *> of(const QString &noteId) const
    {
        QList<EditorHost *> hosts;
        for (const auto &[note, host] : m_hosts) {
            if (note == noteId) {
                hosts.append(host);
            }
        }
        return hosts;
    }

    // Every started host, whatever its note.
    QList<EditorHost *> all() const
    {
        QList<EditorHost *> hosts;
        for (const auto &entry : m_hosts) {
            hosts.append(entry.second);
        }
        return hosts;
    }

    // What every page of a note that starts from now on hears at its start,
    // for as long as it holds (a meeting's live transcript so far): one
    // message per kind, the last one kept.
    void keep(const QString &noteId, const QString &kind, const QString &json)
    {
        m_kept[noteId].insert(kind, json);
    }
    void forget(const QString &noteId, const QString &kind)
    {
        const auto found = m_kept.find(noteId);
        if (found == m_kept.end()) {
            return;
        }
        found->remove(kind);
        if (found->isEmpty()) {
            m_kept.erase(found);
        }
    }
    QStringList kept(const QString &noteId) const
    {
        const auto found = m_kept.constFind(noteId);
        return found == m_kept.constEnd() ? QStringList() : found->values();
    }

private:
    QList<std::pair<QString, EditorHost *>> m_hosts;
    QHash<QString, QHash<QString, QString>> m_kept;
};

} // namespace vx
