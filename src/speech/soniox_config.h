#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

// One entry of the recognition context's "general" list.
struct ContextKV {
    QString key;
    QString value;

    QJsonObject toJson() const;
    bool operator==(const ContextKV &) const = default;
};

// What biases recognition: domain and topic, the user's terms and free text.
struct SonioxContextPayload {
    QList<ContextKV> general;
    QStringList terms;
    std::optional<QString> text;

    // "general" and "terms" always; "text" only when present and not empty.
    QJsonObject toJson() const;
    bool operator==(const SonioxContextPayload &) const = default;
};

// Builds the context from what the user set: trimmed, terms unique without
// regard to case (the first spelling wins), at most kMaxTerms of them, and
// terms plus text within kCharacterBudget user-perceived characters (terms
// go from the end before the text is cut).
namespace SonioxContextBuilder {

inline constexpr qsizetype kMaxTerms = 200;
inline constexpr qsizetype kCharacterBudget = 9500;

SonioxContextPayload build(const QString &domain, const QString &topic, const QStringList &terms,
                           const std::optional<QString> &text);

} // namespace SonioxContextBuilder

// The configuration of one recognition session. `apiKey` is a run-time
// credential: it goes into the session message and nowhere else.
struct SonioxConfig {
    QString apiKey;
    QString model;
    QStringList languageHints;
    SonioxContextPayload context;
    bool enableEndpointDetection = true;
    int endpointLatencyAdjustmentLevel = 1;
    int maxEndpointDelayMs = 1500;
    bool enableSpeakerDiarization = false;

    // What every session of the application uses: model "stt-rt-v5",
    // languages "pt" then "en", endpoint detection on, latency level 1, at
    // most 1500 ms before an endpoint.
    static SonioxConfig standard(QString apiKey, SonioxContextPayload context, bool diarization);

    // The first message of a session: compact UTF-8 JSON, keys sorted.
    QByteArray makeSessionMessage() const;
};

} // namespace vx
