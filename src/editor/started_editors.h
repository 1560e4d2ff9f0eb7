#pragma once

#include <QList>
#include <QString>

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

private:
    QList<std::pair<QString, EditorHost *>> m_hosts;
};

} // namespace vx
