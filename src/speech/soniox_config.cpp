/*
 * Prepares what a recognition session is opened with. The builder cleans the user's domain, topic,
 * terms and text and cuts them to size, standard() combines that context with the application's
 * fixed settings, and makeSessionMessage() writes both out as JSON. The size limits are applied in
 * the builder alone, so a payload filled in by hand goes out as it is.
 */
#include "speech/soniox_config.h"

#include "platform/characters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace vx {

QJsonObject ContextKV::toJson() const
{
    return QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

QJsonObject SonioxContextPayload::toJson() const
{
    QJsonArray generalJson;
    for (const ContextKV &entry : general) {
        generalJson.append(entry.toJson());
    }
    QJsonObject object{
        {QStringLiteral("general"), generalJson},
        {QStringLiteral("terms"), QJsonArray::fromStringList(terms)},
    };
    if (text && !text->isEmpty()) {
        object.insert(QStringLiteral("text"), *text);
    }
    return object;
}

SonioxContextPayload SonioxContextBuilder::build(const QString &domain, const QString &topic, const QStringList &terms,
                                                 const std::optional<QString> &text)
{
    SonioxContextPayload payload;
    const QString trimmedDomain = domain.trimmed();
    // A blank domain or topic gets no entry at all, so the general list may be empty.
    if (!trimmedDomain.isEmpty()) {
        payload.general.append({QStringLiteral("domain"), trimmedDomain});
    }
    const QString trimmedTopic = topic.trimmed();
    if (!trimmedTopic.isEmpty()) {
        payload.general.append({QStringLiteral("topic"), trimmedTopic});
    }

    QSet<QString> seen;
    QList<qsizetype> lengths;
    for (const QString &term : terms) {
        // The limit counts the terms kept so far, so blanks and duplicates do not use up places.
        if (payload.terms.size() >= kMaxTerms) {
            break;
        }
        const QString trimmed = term.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        // The lower-case form serves the comparison alone; the term is stored as the user spelled
        // it.
        const QString folded = trimmed.toLower();
        if (seen.contains(folded)) {
            continue;
        }
        seen.insert(folded);
        payload.terms.append(trimmed);
        // Stays in step with payload.terms, one length per term, so that the trimming below can
        // drop both from the end together.
        lengths.append(Characters::count(trimmed));
    }

    QString trimmedText = text ? text->trimmed() : QString();
    // Only the text and terms count towards the budget; domain and topic do not.
    qsizetype total = Characters::count(trimmedText);
    for (const qsizetype length : lengths) {
        total += length;
    }
    // With a text of 9400 characters and terms of 60 and 70 the total is 9530; dropping the last
    // term gives 9460, which fits, and the first term stays.
    while (total > kCharacterBudget) {
        if (!payload.terms.isEmpty()) {
            payload.terms.removeLast();
            total -= lengths.takeLast();
        } else {
            // No terms are left here, so the text alone exceeds the budget and one cut is enough.
            trimmedText = Characters::left(trimmedText, kCharacterBudget);
            break;
        }
    }
    // A text that is absent or blank leaves payload.text unset, and toJson() then omits the key.
    if (!trimmedText.isEmpty()) {
        payload.text = trimmedText;
    }
    return payload;
}

SonioxConfig SonioxConfig::standard(QString apiKey, SonioxContextPayload context, bool diarization)
{
    SonioxConfig config;
    config.apiKey = std::move(apiKey);
    config.model = QStringLiteral("stt-rt-v5");
    config.languageHints = {QStringLiteral("pt"), QStringLiteral("en")};
    config.context = std::move(context);
    config.enableEndpointDetection = true;
    config.endpointLatencyAdjustmentLevel = 1;
    config.maxEndpointDelayMs = 1500;
    config.enableSpeakerDiarization = diarization;
    return config;
}

QByteArray SonioxConfig::makeSessionMessage() const
{
    // QJsonObject keeps its keys sorted, nested objects too, so its compact
    // form is the sorted form the service expects.
    QJsonObject message{
        {QStringLiteral("api_key"), apiKey},
        {QStringLiteral("audio_format"), QStringLiteral("pcm_s16le")},
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("enable_endpoint_detection"), enableEndpointDetection},
        {QStringLiteral("endpoint_latency_adjustment_level"), endpointLatencyAdjustmentLevel},
        {QStringLiteral("language_hints"), QJsonArray::fromStringList(languageHints)},
        {QStringLiteral("max_endpoint_delay_ms"), maxEndpointDelayMs},
        {QStringLiteral("model"), model},
        {QStringLiteral("num_channels"), 1},
        {QStringLiteral("sample_rate"), 16000},
    };
    // When diarization is off the key is left out, not sent as false.
    if (enableSpeakerDiarization) {
        message.insert(QStringLiteral("enable_speaker_diarization"), true);
    }
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

} // namespace vx
