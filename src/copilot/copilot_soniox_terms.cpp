/*
 * Cleans a project's name and people into recognition terms and joins them to the user's context.
 * The slot's terms and the vocabulary are read anew at each call of the source, so a source made
 * once follows later changes.
 */
#include "copilot/copilot_soniox_terms.h"

#include "platform/characters.h"
#include "speech/vocabulary_store.h"

namespace vx {

namespace CopilotSonioxTerms {

namespace {

QString generalValue(const SonioxContextPayload &payload, QLatin1String key)
{
    for (const ContextKV &entry : payload.general) {
        if (entry.key == key) {
            return entry.value;
        }
    }
    return {};
}

} // namespace

QStringList projectTerms(const std::optional<QString> &name, const QStringList &people)
{
    // An absent name becomes an empty string, which the check in the loop drops.
    QStringList candidates{name.value_or(QString())};
    candidates += people;
    QStringList terms;
    QSet<QString> seen;
    for (const QString &candidate : candidates) {
        if (terms.size() == kMaxTerms) {
            break;
        }
        const QString trimmed = candidate.trimmed();
        if (trimmed.isEmpty() || Characters::count(trimmed) > kMaxTermCharacters) {
            continue;
        }
        // The folded form serves for comparison only: "Ana" and then " ANA " give the one term
        // "Ana".
        const QString folded = trimmed.toLower();
        if (seen.contains(folded)) {
            continue;
        }
        seen.insert(folded);
        terms.append(trimmed);
    }
    return terms;
}

SonioxContextPayload context(const SonioxContextPayload &vocabulary, const QStringList &projectTerms)
{
    // Only domain and topic are taken from the general entries; a missing one goes in as an empty
    // string.
    return SonioxContextBuilder::build(generalValue(vocabulary, QLatin1String("domain")),
                                       generalValue(vocabulary, QLatin1String("topic")),
                                       vocabulary.terms + projectTerms, vocabulary.text);
}

std::function<SonioxContextPayload()> contextSource(const VocabularyStore &vocabulary,
                                                    std::shared_ptr<const CopilotTermsSlot> slot)
{
    // The source co-owns the slot but holds the store by reference.
    return [&vocabulary, slot = std::move(slot)] { return context(vocabulary.contextPayload(), slot->terms); };
}

} // namespace CopilotSonioxTerms

} // namespace vx
