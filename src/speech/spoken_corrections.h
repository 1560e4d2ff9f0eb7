#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

// Carries out the self-corrections people speak while dictating ("vou na
// terça, quer dizer, na quarta", "scratch that"): the misspoken words and the
// marker go, the correction stays. Knows Portuguese, English and Spanish
// markers and relies on the recogniser's punctuation: a replacement marker
// counts only between commas, and sentences end at their closing marks.
namespace SpokenCorrections {

// At most this many corrections are made in one text.
inline constexpr int kMaxPasses = 12;

// The corrected text; the text itself (spacing included) when nothing
// applies, or when the corrections would leave no words.
QString apply(const QString &text);

// One pass over the words: the list with the first correction found made,
// or none.
std::optional<QStringList> applyFirst(const QStringList &words);

// The word lower-cased and trimmed of punctuation and symbols at both ends.
QString bare(const QString &word);

} // namespace SpokenCorrections

} // namespace vx
