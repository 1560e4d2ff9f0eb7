#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace vx {

class Defaults;

// The newest texts of hold-a-key dictation, newest first, kept in the user
// defaults for the menu's "Copiar último ditado". The list belongs to the
// user it was dictated by: another user signing in here starts with an empty
// one. Main thread only.
class DictationHistory : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kLimit = 20;
    static inline const QString kDefaultsKey = QStringLiteral("tolvar.voice.history");
    static inline const QString kUserKey = QStringLiteral("tolvar.voice.historyUser");

    struct Entry {
        QUuid id;
        // Trimmed, never empty.
        QString text;
        QDateTime date;
        qint64 durationMs = 0;

        bool operator==(const Entry &) const = default;
    };

    // Reads the stored list: an empty one when there is none or it does not
    // decode (the stored value then stays until the next append).
    // `defaults` must outlive the history.
    explicit DictationHistory(Defaults &defaults, QObject *parent = nullptr);

    const QList<Entry> &entries() const { return m_entries; }

    // Adds one dictation at the front, trimmed; a text that is blank once
    // trimmed adds nothing. The oldest beyond kLimit go.
    void append(const QString &text, qint64 durationMs, const QDateTime &date);

    // The signed-in user: a history kept for another user is emptied, in
    // memory and in the defaults; the same user's is kept.
    void useUser(const QString &userId);

    // The stored form: a JSON array, dates in seconds since 2001-01-01 UTC.
    static QByteArray encode(const QList<Entry> &entries);
    // None when any element misses a key or has one of the wrong type.
    static std::optional<QList<Entry>> decode(const QByteArray &json);

signals:
    void entriesChanged();

private:
    Defaults &m_defaults;
    QList<Entry> m_entries;
};

} // namespace vx
