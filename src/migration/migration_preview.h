#pragma once

#include <QList>
#include <QString>

namespace vx {

// The text of a proposed project's sticky as the review shows it: a small
// fixed subset of markdown read line by line, with the references to
// stickies inside a line turned into chips. Pure functions.
namespace MigrationPreview {

struct Block {
    enum class Kind { title, heading, line };
    Kind kind = Kind::line;
    QString text;
    bool operator==(const Block &) const = default;
};

// A piece of a line: plain text, or a sticky's chip.
struct Run {
    QString text;
    bool chip = false;
    bool operator==(const Run &) const = default;
};

// The lines worth showing, classified; rules and comments are dropped, task
// marks and bullets rewritten.
QList<Block> blocks(const QString &markdown);
// A line's runs: "{{nota:id|title}}" becomes the title's chip, "{{@name}}"
// the name, "{{key:value}}" the value; any other reference disappears.
QList<Run> attributed(const QString &line);
// The runs as rich text for a text item: plain runs escaped, chips in the
// chip's font on a pale background, white space kept.
QString richText(const QList<Run> &runs);

} // namespace MigrationPreview

} // namespace vx
