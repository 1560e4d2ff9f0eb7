/*
 * Keeps a list of events per target, oldest first, and serves it in pages that run newest first. A
 * page's `next` cursor encodes the id of its last entry, and passing it back as `before` resumes
 * just below that entry. Since the cursor names an entry and not a position, events recorded
 * between two requests do not shift the pages.
 */
#include "activity_log.h"

#include <QSet>

namespace vxs {

namespace {

// The cursor names the last entry of a page; it is opaque to clients.
QString cursorFor(const ActivityEntry &entry)
{
    return QString::fromLatin1(entry.id.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace

void ActivityLog::record(const ActivityEntry &entry, const QStringList &targets)
{
    QSet<QString> done;
    for (const QString &target : targets) {
        if (!done.contains(target)) {
            done.insert(target);
            m_logs[target].append(entry);
        }
    }
}

std::optional<ActivityLog::Page> ActivityLog::page(const QString &target, const std::optional<QString> &before,
                                                   int limit) const
{
    const QList<ActivityEntry> log = m_logs.value(target);
    // Entries are kept oldest first; a page walks back from `start`.
    qsizetype start = log.size() - 1;
    if (before) {
        const QString id = QString::fromUtf8(QByteArray::fromBase64(before->toLatin1(), QByteArray::Base64UrlEncoding));
        // -2 marks a cursor not found, as -1 is a valid start: a cursor naming the oldest entry,
        // at index 0, gives an empty page.
        start = -2;
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log[i].id == id) {
                start = i - 1;
                break;
            }
        }
        if (start == -2) {
            return std::nullopt;
        }
    }
    Page page;
    qsizetype i = start;
    for (; i >= 0 && page.entries.size() < limit; --i) {
        page.entries.append(log[i]);
    }
    // With five entries and a limit of 2, the first page takes indexes 4 and 3 and stops at i = 2,
    // so a cursor follows; the third takes index 0, ends at i = -1 and has none. The second test
    // guards last() when the limit is 0.
    if (i >= 0 && !page.entries.isEmpty()) {
        page.next = cursorFor(page.entries.last());
    }
    return page;
}

} // namespace vxs
