/*
 * Rewrites a word list so that a spoken slip and the phrase announcing its correction disappear.
 * apply() splits the text at spaces and feeds applyFirst() its own result until nothing matches or
 * the pass limit is reached. applyFirst() keeps two lists with the same indexes: the words as
 * written, whose punctuation shows where clauses and sentences end, and their bare forms, which
 * are compared with the markers. A marker found there goes to deleteSentence() or replace();
 * either may decline, and then the scan goes on.
 */
#include "speech/spoken_corrections.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace vx::SpokenCorrections {

namespace {

using Marker = QStringList;
using Table = std::vector<Marker>;

// Marker tables, tried in order.
const Table &deleteMarkers()
{
    static const Table table{{"scratch", "that"}, {"esquece", "o", "que", "eu", "disse"}};
    return table;
}

const Table &strongMarkers()
{
    static const Table table{{"quer", "dizer"}, {"ou", "melhor"}, {"digo"},      {"corrigindo"}, {"i", "mean"},
                             {"i", "meant"},    {"or", "rather"}, {"no", "wait"}, {"mejor", "dicho"}};
    return table;
}

const Table &weakMarkers()
{
    // "no" is also a Portuguese preposition (see equivalents()), so it counts as a marker only
    // through the commas replace() demands. Weak markers also get no one-word swap: "yes, no,
    // maybe" stays as it is.
    static const Table table{{QStringLiteral("não")}, {"no"}};
    return table;
}

// Small words that count as the same word when a correction restarts a
// phrase: articles and prepositions with their contractions.
const std::vector<QSet<QString>> &equivalents()
{
    // Entries must be in bare form, lower-case and without outer punctuation, because sameWord()
    // is given bare words.
    static const std::vector<QSet<QString>> classes{
        {"o", "a", "os", "as", "um", "uma", "uns", "umas", "the", "an", "el", "la", "los", "las", "un", "una"},
        {"no", "na", "nos", "nas", "em", "in", "on", "at", "en"},
        {"do", "da", "dos", "das", "de", "of", "from", "del"},
        {"ao", QStringLiteral("à"), "aos", QStringLiteral("às"), "to"},
        {"pelo", "pela", "pelos", "pelas", "por", "para", "pra", "pro", "for"},
    };
    return classes;
}

bool endsWithAny(const QString &word, QStringView marks)
{
    return !word.isEmpty() && marks.contains(word.back());
}

bool endsClause(const QString &word)
{
    return endsWithAny(word, u",;:\u2014.!?\u2026");
}

bool endsSentence(const QString &word)
{
    return endsWithAny(word, u".!?\u2026");
}

bool trimmable(QChar c)
{
    return c.isPunct() || c.isSymbol();
}

bool sameWord(const QString &a, const QString &b)
{
    if (a == b) {
        return true;
    }
    return std::any_of(equivalents().begin(), equivalents().end(),
                       [&](const QSet<QString> &members) { return members.contains(a) && members.contains(b); });
}

// The word count of the first marker of `table` that starts at `index`.
std::optional<qsizetype> match(const Table &table, const QStringList &bareWords, qsizetype index)
{
    for (const Marker &marker : table) {
        // A marker that would run past the last word is skipped, which also keeps the at() calls
        // below in range.
        if (index + marker.size() > bareWords.size()) {
            continue;
        }
        bool all = true;
        for (qsizetype k = 0; k < marker.size() && all; ++k) {
            all = bareWords.at(index + k) == marker.at(k);
        }
        if (all) {
            return marker.size();
        }
    }
    return std::nullopt;
}

// Where the sentence holding the word before `before` begins.
qsizetype startOfSentence(const QStringList &words, qsizetype before)
{
    // The word at before - 1 is tested first, never the one at `before`: that one may carry the
    // full stop of the very sentence whose start is wanted.
    for (qsizetype i = before - 1; i >= 0; --i) {
        if (endsSentence(words.at(i))) {
            return i + 1;
        }
    }
    return 0;
}

QString capitalised(const QString &word)
{
    if (word.isEmpty()) {
        return word;
    }
    return word.left(1).toUpper() + word.mid(1);
}

// The last of the (at most 8) misspoken words that the fix restarts with.
std::optional<qsizetype> restartIndex(const QString &first, const QStringList &bareWords, qsizetype lower, qsizetype upper)
{
    constexpr qsizetype kLookBack = 8;
    // Searches backwards, so the nearest match wins and the fewest words are cut; `lower` keeps
    // the search inside the sentence.
    for (qsizetype i = upper - 1; i >= std::max(lower, upper - kLookBack); --i) {
        if (sameWord(bareWords.at(i), first)) {
            return i;
        }
    }
    return std::nullopt;
}

// The fix repeats the ending of the misspoken clause: cut as many words
// before the marker as the fix's first clause has.
std::optional<qsizetype> sharedEndingCut(const QStringList &fix, const QStringList &bareWords, qsizetype lower,
                                         qsizetype marker)
{
    qsizetype taken = fix.size();
    for (qsizetype k = 0; k < fix.size(); ++k) {
        if (endsClause(fix.at(k))) {
            taken = k + 1;
            break;
        }
    }
    // A one-word clause is left to oneWordSwap(), since a single equal word would replace nothing.
    if (taken < 2 || marker < 1) {
        return std::nullopt;
    }
    if (bare(fix.at(taken - 1)) != bareWords.at(marker - 1)) {
        return std::nullopt;
    }
    return std::max(lower, marker - taken);
}

std::optional<qsizetype> oneWordSwap(const QStringList &fix, qsizetype marker, bool strong)
{
    if (!strong || fix.isEmpty()) {
        return std::nullopt;
    }
    if (fix.size() == 1 || endsClause(fix.first())) {
        return marker - 1;
    }
    return std::nullopt;
}

std::optional<QStringList> replace(const QStringList &words, const QStringList &bareWords, qsizetype marker,
                                   qsizetype length, bool strong)
{
    const qsizetype after = marker + length;
    // Needs marker >= 1, which applyFirst() ensures. The first test must come first: it rejects a
    // marker with no correction after it.
    if (after >= words.size() || !words.at(marker - 1).endsWith(u',') || !words.at(after - 1).endsWith(u',')) {
        return std::nullopt;
    }
    const qsizetype start = startOfSentence(words, marker - 1);
    const QStringList fix = words.mid(after);
    const QString first = bareWords.at(after);
    // From the surest evidence to the weakest. In "vou na terça, quer dizer, na quarta" the fix
    // starts with "na", found again at 1, so "vou" is kept and "na quarta" follows.
    std::optional<qsizetype> cut = restartIndex(first, bareWords, start, marker);
    if (!cut) {
        cut = sharedEndingCut(fix, bareWords, start, marker);
    }
    if (!cut) {
        cut = oneWordSwap(fix, marker, strong);
    }
    if (!cut) {
        return std::nullopt;
    }
    QStringList result = words.mid(0, *cut);
    QStringList tail = fix;
    // The fix now opens the sentence, so it takes over the capital.
    if (*cut == start) {
        tail.first() = capitalised(tail.first());
    }
    result += tail;
    return result;
}

std::optional<QStringList> deleteSentence(const QStringList &words, qsizetype marker, qsizetype length)
{
    if (marker == 0) {
        return std::nullopt;
    }
    const qsizetype after = marker + length;
    // The marker must stand as a clause of its own, so "scratch that itch" is left alone; at the
    // end of the text no closing mark is needed.
    if (after < words.size() && !endsClause(words.at(after - 1))) {
        return std::nullopt;
    }
    if (!endsClause(words.at(marker - 1))) {
        return std::nullopt;
    }
    const qsizetype start = startOfSentence(words, marker - 1);
    QStringList result = words.mid(0, start);
    QStringList tail = words.mid(after);
    if (!tail.isEmpty()) {
        tail.first() = capitalised(tail.first());
    }
    result += tail;
    return result;
}

} // namespace

QString bare(const QString &word)
{
    const QString lower = word.toLower();
    qsizetype begin = 0;
    qsizetype end = lower.size();
    while (begin < end && trimmable(lower.at(begin))) {
        ++begin;
    }
    while (end > begin && trimmable(lower.at(end - 1))) {
        --end;
    }
    return lower.mid(begin, end - begin);
}

std::optional<QStringList> applyFirst(const QStringList &words)
{
    if (words.isEmpty()) {
        return std::nullopt;
    }
    QStringList bareWords;
    bareWords.reserve(words.size());
    for (const QString &word : words) {
        bareWords.append(bare(word));
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (const auto length = match(deleteMarkers(), bareWords, i)) {
            if (auto result = deleteSentence(words, i, *length)) {
                return result;
            }
        }
        // replace() reads the word before the marker, so the first word can't start a replacement.
        if (i < 1) {
            continue;
        }
        // Strong comes before weak so that "no, wait," is taken as one marker before "no," is
        // tried alone.
        if (const auto length = match(strongMarkers(), bareWords, i)) {
            if (auto result = replace(words, bareWords, i, *length, true)) {
                return result;
            }
        }
        if (const auto length = match(weakMarkers(), bareWords, i)) {
            if (auto result = replace(words, bareWords, i, *length, false)) {
                return result;
            }
        }
    }
    return std::nullopt;
}

QString apply(const QString &text)
{
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // The shortest correction takes three words: a slip, a one-word marker and its fix, or one
    // word and a two-word delete marker.
    if (words.size() < 3) {
        return text;
    }
    bool changed = false;
    // Starting over lets corrections chain: "na terça, quer dizer, na quarta, quer dizer, na
    // quinta" becomes "Na quarta, quer dizer, na quinta", then "Na quinta".
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        std::optional<QStringList> corrected = applyFirst(words);
        if (!corrected) {
            break;
        }
        words = std::move(*corrected);
        changed = true;
    }
    if (!changed || words.isEmpty()) {
        return text;
    }
    return words.join(u' ');
}

} // namespace vx::SpokenCorrections
