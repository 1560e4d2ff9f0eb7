#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

// One token as the aggregator takes it.
struct STTToken {
    QString text;
    bool isFinal = false;
    std::optional<QString> speaker;
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;

    bool operator==(const STTToken &) const = default;
};

// One piece of final transcript, by speaker ("eu" when the service named
// none), with its position in the session's audio.
struct Segment {
    QString speaker;
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;

    QJsonObject toJson() const;
    // All four keys are required.
    static Segment fromJson(const QJsonObject &object);
    bool operator==(const Segment &) const = default;
};

size_t qHash(const Segment &segment, size_t seed = 0);

// What one ingestion tells.
struct AggregatedUpdate {
    QString displayText;
    QString stableText;
    bool didEndUtterance = false;
    bool didFinalize = false;
    // Trimmed, without the segments that are empty once trimmed.
    QList<Segment> segments;

    bool operator==(const AggregatedUpdate &) const = default;
};

// The transcript as the rest of the application sees it.
struct LiveTranscript {
    QString stable;
    QString provisional;
    QList<Segment> segments;

    // What a finished dictation delivers: the stable text when there is one,
    // else the provisional text, trimmed.
    QString committed() const;
    static LiveTranscript empty() { return {}; }
    // The transcript an update shows.
    static LiveTranscript from(const AggregatedUpdate &update);

    bool operator==(const LiveTranscript &) const = default;
};

// Folds the tokens of each response of one session into the stable text, the
// provisional tail and speaker segments. Segments are cut at a change of
// speaker, a pause of more than kMaxPauseMs, an utterance end, and by length
// (at a sentence end from kSentenceCutLength characters, at any word start
// from kWordCutLength, never longer than kMaxSegmentLength).
class TokenAggregator {
public:
    static constexpr qint64 kMaxPauseMs = 1500;
    static constexpr qsizetype kSentenceCutLength = 1200;
    static constexpr qsizetype kWordCutLength = 1450;
    static constexpr qsizetype kMaxSegmentLength = 1500;
    static inline const QString kDefaultSpeaker = QStringLiteral("eu");
    static inline const QString kEndMarker = QStringLiteral("<end>");
    static inline const QString kFinMarker = QStringLiteral("<fin>");

    AggregatedUpdate ingest(const QList<STTToken> &tokens);

    const QString &stable() const { return m_stable; }
    const QString &provisional() const { return m_provisional; }
    const QList<Segment> &segments() const { return m_segments; }
    bool segmentEnded() const { return m_segmentEnded; }

private:
    void append(const STTToken &token);
    bool closes(const Segment &last, const STTToken &token) const;
    AggregatedUpdate update(bool didEnd, bool didFin) const;

    QString m_stable;
    QString m_provisional;
    QList<Segment> m_segments;
    bool m_segmentEnded = false;
};

} // namespace vx
