#pragma once

#include "platform/date_texts.h"
#include "service/activity_records.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace vx {

// A stretch of a sentence in one weight.
struct TextRun {
    QString text;
    bool bold = false;
    bool operator==(const TextRun &) const = default;
};

// The sentence of an activity row: written as Markdown with every outside
// value escaped, and read back into plain and bold runs by the one small
// reader below, so that no rich-text engine ever interprets what other
// people typed.
namespace ActivityText {

// A project's display name by id, or none when it is not known.
using FolderName = std::function<std::optional<QString>(const QString &folderId)>;

// `text` with a backslash before each of \ * _ ` [ ] ~ # < >: literal text
// inside Markdown.
QString escape(QStringView text);

// The item as a sentence, the actor's name in bold ("**Ana** criou Plano");
// a meeting's length is written by `texts` in `locale`.
QString sentence(const ActivityItem &item, const FolderName &folderName, const DateTexts &texts,
                 const QLocale &locale);

// Markdown of the kind `sentence` writes back into runs: "**" opens and
// closes bold (an opening without its closing stays literal), a backslash
// before an ASCII punctuation character keeps that character literally.
// Neighbouring runs of one weight are joined; no run is empty.
QList<TextRun> runs(QStringView markdown);

} // namespace ActivityText

} // namespace vx
