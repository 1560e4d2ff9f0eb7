#pragma once

#include <QList>
#include <QString>

namespace vx {

// A named colour: a note's paper or an ink.
struct PaletteColor {
    QString key;
    QString name;
    QString hex;

    bool operator==(const PaletteColor &) const = default;
};

// A highlighter colour, with its value for light and for dark appearance.
struct HighlightSwatch {
    QString key;
    QString name;
    QString light;
    QString dark;

    bool operator==(const HighlightSwatch &) const = default;
};

// A highlighter gradient from one colour to another.
struct GradientSwatch {
    QString key;
    QString name;
    QString from;
    QString to;

    bool operator==(const GradientSwatch &) const = default;
};

// The fixed colour tables and the rules that derive readable colours from a
// background. A colour string is either a paper key ("yellow") or "#RRGGBB".
class Palette {
public:
    // The paper colours of notes.
    static const QList<PaletteColor> &all();
    static const QList<HighlightSwatch> &highlights();
    static const QList<GradientSwatch> &highlightGradients();
    // Dark text colours for light paper.
    static const QList<PaletteColor> &inks();

    // The normalised "#RRGGBB" of a paper key or colour; the yellow paper for
    // anything else.
    static QString hex(const QString &color);
    // The text colour to use on a background: the house near-black where it
    // reads well, otherwise white or black, whichever contrasts more.
    static QString textColor(const QString &background);
    // A deeper tone on light backgrounds, a paler one on dark backgrounds.
    static QString accent(const QString &background);
    // The text colours offered on a background: the inks on light paper, the
    // light papers lifted until they read well on a dark one.
    static QList<PaletteColor> textSwatches(const QString &background);
};

} // namespace vx
