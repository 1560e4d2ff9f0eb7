/*
 * Writes one activity item as a Portuguese sentence in a small Markdown dialect and reads such
 * Markdown back into plain and bold runs. Names and titles pass through escape() before they are
 * joined with the "**" markers, so a star somebody typed reaches runs() behind a backslash and
 * cannot switch bold. The two directions depend on each other: a character that escape() marks
 * must be one that escapable() accepts, or its backslash would show up in the text. Nothing is
 * kept between calls.
 */
#include "library/activity_text.h"

#include <QCoreApplication>

namespace vx {

namespace {

constexpr qint64 kHourMs = 3'600'000;

// Cuts to whole seconds and raises the flag from one hour on: 3,599,999 ms passes 3599 and false,
// 3,600,000 ms passes 3600 and true.
std::optional<QString> durationText(qint64 durationMs, const DateTexts &texts, const QLocale &locale)
{
    return texts.duration(durationMs / 1000, durationMs >= kHourMs, locale);
}

// Both tests are needed to cover the set in escape(): Qt counts * and _ as punctuation, but < and
// ~ as symbols.
bool escapable(QChar c)
{
    return c.unicode() < 128 && (c.isPunct() || c.isSymbol());
}

} // namespace

QString ActivityText::escape(QStringView text)
{
    // The backslash is in the set too; otherwise a typed backslash before a star would be
    // swallowed on the way back.
    static const QString special = QStringLiteral("\\*_`[]~#<>");
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (special.contains(c)) {
            escaped.append(QLatin1Char('\\'));
        }
        escaped.append(c);
    }
    return escaped;
}

QString ActivityText::sentence(const ActivityItem &item, const FolderName &folderName, const DateTexts &texts,
                               const QLocale &locale)
{
    const QString actor = item.actor.isSelf ? QCoreApplication::translate("ActivityText", "Você") : item.actor.name;
    const QString name = QStringLiteral("**") + escape(actor) + QStringLiteral("**");
    // A note's title wins over the folder's name; an item with neither gives an empty title.
    const QString title = item.note ? escape(item.note->title) : item.folder ? escape(item.folder->name) : QString();
    const QString folder = item.folder ? escape(item.folder->name) : QString();
    // Calling an empty std::function throws, so a missing lookup counts as "name not known".
    const auto lookUp = [&folderName](const QString &id) -> std::optional<QString> {
        return folderName ? folderName(id) : std::nullopt;
    };

    switch (item.kind) {
    case ActivityItem::Kind::created:
        // One arg() call with several strings fills the places in a single pass, so a "%2" inside
        // somebody's name stays text. Chained calls would replace it.
        return QCoreApplication::translate("ActivityText", "%1 criou %2", "Activity").arg(name, title);
    case ActivityItem::Kind::deleted:
        return QCoreApplication::translate("ActivityText", "%1 apagou %2", "Activity").arg(name, title);
    case ActivityItem::Kind::meeting: {
        std::optional<QString> duration;
        if (item.detail && item.detail->durationMs) {
            duration = durationText(*item.detail->durationMs, texts, locale);
        }
        if (duration) {
            return QCoreApplication::translate("ActivityText", "%1 fez uma reunião em %2 (%3)",
                                              "Activity, with the meeting's length")
                .arg(name, title, *duration);
        }
        return QCoreApplication::translate("ActivityText", "%1 fez uma reunião em %2", "Activity").arg(name, title);
    }
    case ActivityItem::Kind::scribe:
        return QCoreApplication::translate("ActivityText", "%1 arquivou a conversa em %2",
                                          "Activity: the scribe filed a conversation")
            .arg(name, title);
    case ActivityItem::Kind::claude:
        return QCoreApplication::translate("ActivityText", "%1 editou %2",
                                          "Activity: an edit by Claude")
            .arg(name, title);
    case ActivityItem::Kind::joined:
        return QCoreApplication::translate("ActivityText", "%1 entrou no projeto", "Activity").arg(name);
    case ActivityItem::Kind::filed: {
        // A target folder means the item went in, its absence that it came out. The name comes
        // from the lookup, then from the item's own folder if the ids agree, and is otherwise
        // empty.
        if (item.detail && item.detail->toFolder) {
            const QString &to = *item.detail->toFolder;
            QString destination;
            if (const auto known = lookUp(to)) {
                destination = *known;
            } else if (item.folder && item.folder->id == to) {
                destination = item.folder->name;
            }
            return QCoreApplication::translate("ActivityText", "%1 pôs %2 em %3",
                                              "Activity: a sticky went into a project")
                .arg(name, title, escape(destination));
        }
        // This fallback is escaped already, so only a looked-up name is escaped below; doing it
        // twice would leave visible backslashes.
        QString source = folder;
        if (item.detail && item.detail->fromFolder) {
            if (const auto known = lookUp(*item.detail->fromFolder)) {
                source = escape(*known);
            }
        }
        return QCoreApplication::translate("ActivityText", "%1 tirou %2 de %3",
                                          "Activity: a sticky left a project")
            .arg(name, title, source);
    }
    case ActivityItem::Kind::taskDone: {
        const QString task = escape(item.detail ? item.detail->task.value_or(QString()) : QString());
        return QCoreApplication::translate("ActivityText", "%1 concluiu %2 em %3",
                                          "Activity: a task done in a sticky")
            .arg(name, task, title);
    }
    case ActivityItem::Kind::edited:
    case ActivityItem::Kind::unknown:
        break;
    }
    return QCoreApplication::translate("ActivityText", "%1 fez edições em %2",
                                      "Activity: name in bold, then the item")
        .arg(name, title);
}

QList<TextRun> ActivityText::runs(QStringView markdown)
{
    // First pass: literal characters and the positions of "**" markers.
    struct Piece {
        QString text;
        bool marker = false;
    };
    QList<Piece> pieces;
    const auto appendText = [&pieces](QChar c) {
        if (pieces.isEmpty() || pieces.last().marker) {
            pieces.append({QString(), false});
        }
        pieces.last().text.append(c);
    };
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        const QChar c = markdown[i];
        // A backslash at the very end, or before a letter, fails this test and stays as text.
        if (c == QLatin1Char('\\') && i + 1 < markdown.size() && escapable(markdown[i + 1])) {
            appendText(markdown[++i]);
        } else if (c == QLatin1Char('*') && i + 1 < markdown.size() && markdown[i + 1] == QLatin1Char('*')) {
            pieces.append({QStringLiteral("**"), true});
            ++i;
        } else {
            appendText(c);
        }
    }
    // Markers pair up in order; one left without a partner is text.
    qsizetype markers = 0;
    // The total must be known before the second pass, which has to tell at an opening marker
    // whether a partner follows.
    for (const Piece &piece : pieces) {
        markers += piece.marker ? 1 : 0;
    }
    QList<TextRun> result;
    const auto add = [&result](const QString &text, bool bold) {
        if (text.isEmpty()) {
            return;
        }
        // Joining matters for a literal marker: "a ** b" arrives as three pieces and leaves as one
        // plain run.
        if (!result.isEmpty() && result.last().bold == bold) {
            result.last().text += text;
        } else {
            result.append({text, bold});
        }
    };
    bool bold = false;
    qsizetype seen = 0;
    for (const Piece &piece : pieces) {
        if (!piece.marker) {
            add(piece.text, bold);
            continue;
        }
        ++seen;
        // Not bold at the last marker means it has no partner. With three markers the first opens,
        // the second closes and the third is written out as "**".
        if (!bold && seen == markers) {
            add(piece.text, false);
            continue;
        }
        bold = !bold;
    }
    return result;
}

} // namespace vx
