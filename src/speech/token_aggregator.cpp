/*
 * Turns a stream of recognised tokens into growing final text, a replaceable tail and segments.
 * ingest() sorts each batch: final text is appended to m_stable and, through append(), to
 * m_segments, while non-final text replaces m_provisional. closes() decides whether a token from
 * the same speaker starts a new segment, and update() builds the snapshot handed out. Batches must
 * arrive in order, because final text is never revised.
 */
#include "speech/token_aggregator.h"

#include "platform/characters.h"
#include "platform/json.h"

#include <QHashFunctions>

namespace vx {

QJsonObject Segment::toJson() const
{
    return QJsonObject{
        {QStringLiteral("speaker"), speaker},
        {QStringLiteral("startMs"), startMs},
        {QStringLiteral("endMs"), endMs},
        {QStringLiteral("text"), text},
    };
}

// Filled by position, so the order here must follow the order of the fields in Segment.
Segment Segment::fromJson(const QJsonObject &object)
{
    return Segment{
        json::required<QString>(object, "speaker"),
        json::required<qint64>(object, "startMs"),
        json::required<qint64>(object, "endMs"),
        json::required<QString>(object, "text"),
    };
}

// Covers the same fields as operator==, so equal segments hash alike; a field added to one belongs
// in the other.
size_t qHash(const Segment &segment, size_t seed)
{
    return qHashMulti(seed, segment.speaker, segment.startMs, segment.endMs, segment.text);
}

QString LiveTranscript::committed() const
{
    return (stable.isEmpty() ? provisional : stable).trimmed();
}

LiveTranscript LiveTranscript::from(const AggregatedUpdate &update)
{
    // Relies on displayText beginning with stableText, as update() builds it; the rest is the
    // provisional tail.
    return LiveTranscript{update.stableText, update.displayText.mid(update.stableText.size()), update.segments};
}

AggregatedUpdate TokenAggregator::ingest(const QList<STTToken> &tokens)
{
    // An empty batch leaves the provisional text standing, whereas a batch holding just final
    // tokens clears it.
    if (tokens.isEmpty()) {
        return update(false, false);
    }
    bool didEnd = false;
    bool didFin = false;
    QString finalPart;
    QString provisionalPart;
    for (const STTToken &token : tokens) {
        if (token.isFinal && token.text == kEndMarker) {
            // Takes effect at the next final token, even within this batch: "a", "<end>", "b"
            // gives two segments. append() then resets it.
            m_segmentEnded = true;
            didEnd = true;
        } else if (token.isFinal && token.text == kFinMarker) {
            didFin = true;
        } else if (token.isFinal) {
            finalPart += token.text;
            append(token);
        } else {
            provisionalPart += token.text;
        }
    }
    m_stable += finalPart;
    m_provisional = provisionalPart;
    return update(didEnd, didFin);
}

void TokenAggregator::append(const STTToken &token)
{
    const QString speaker = token.speaker.value_or(kDefaultSpeaker);
    if (!m_segments.isEmpty() && m_segments.last().speaker == speaker && !closes(m_segments.last(), token)) {
        Segment &last = m_segments.last();
        last.text += token.text;
        if (token.endMs) {
            last.endMs = *token.endMs;
        }
    } else {
        // Without times, the start falls back to 0 and the end to the start.
        const qint64 start = token.startMs.value_or(0);
        m_segments.append(Segment{speaker, start, token.endMs.value_or(start), token.text});
    }
    m_segmentEnded = false;
}

bool TokenAggregator::closes(const Segment &last, const STTToken &token) const
{
    if (m_segmentEnded) {
        return true;
    }
    // With the last end at 2400, a start at 3900 continues the segment and one at 3901 cuts it.
    if (token.startMs && *token.startMs - last.endMs > kMaxPauseMs) {
        return true;
    }
    const qsizetype lastLength = Characters::count(last.text);
    // The hard limit, which may cut inside a word: 1495 characters plus 6 would make 1501.
    if (lastLength + Characters::count(token.text) > kMaxSegmentLength) {
        return true;
    }
    // A token without a leading space continues the current word, so the softer cuts below wait
    // for the next one.
    if (token.text.isEmpty() || !token.text.front().isSpace()) {
        return false;
    }
    if (lastLength >= kWordCutLength) {
        return true;
    }
    if (lastLength < kSentenceCutLength) {
        return false;
    }
    const QString trimmed = last.text.trimmed();
    return trimmed.endsWith(u'.') || trimmed.endsWith(u'?') || trimmed.endsWith(u'!') || trimmed.endsWith(QChar(0x2026));
}

AggregatedUpdate TokenAggregator::update(bool didEnd, bool didFin) const
{
    AggregatedUpdate result;
    result.displayText = m_stable + m_provisional;
    result.stableText = m_stable;
    result.didEndUtterance = didEnd;
    result.didFinalize = didFin;
    for (const Segment &segment : m_segments) {
        // Trims a copy: the stored segments keep their spaces, which the tokens still to be
        // appended rely on.
        const QString text = segment.text.trimmed();
        if (!text.isEmpty()) {
            result.segments.append(Segment{segment.speaker, segment.startMs, segment.endMs, text});
        }
    }
    return result;
}

} // namespace vx
