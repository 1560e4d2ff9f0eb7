/*
 * Keeps the user's terms and context texts in memory, mirrors them to the defaults, and applies
 * them to recognition. The constructor loads the values, and each change goes through memory
 * first, then persist(), then the signal, so a listener finds both already updated. Re-spelling is
 * a static function on the list it is given and reads no stored state.
 */
#include "speech/vocabulary_store.h"

#include "platform/defaults.h"

#include <QRegularExpression>

namespace vx {

// Fallbacks apply only to keys without a value; the default domain reaches the defaults with the
// first persist().
VocabularyStore::VocabularyStore(Defaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_terms(defaults.stringListValue(kTermsKey).value_or(QStringList())),
      m_domain(defaults.stringValue(kDomainKey).value_or(kDefaultDomain)),
      m_topic(defaults.stringValue(kTopicKey).value_or(QString())),
      m_contextText(defaults.stringValue(kContextTextKey).value_or(QString()))
{
}

// Writes the defaults even for an equal value, but signals only a difference, which has to be
// determined before the field is overwritten.
template <typename T>
void VocabularyStore::assign(T &field, const T &value, void (VocabularyStore::*changed)())
{
    const bool differs = field != value;
    field = value;
    persist();
    if (differs) {
        emit(this->*changed)();
    }
}

void VocabularyStore::setTerms(const QStringList &terms)
{
    assign(m_terms, terms, &VocabularyStore::termsChanged);
}

void VocabularyStore::setDomain(const QString &domain)
{
    assign(m_domain, domain, &VocabularyStore::domainChanged);
}

void VocabularyStore::setTopic(const QString &topic)
{
    assign(m_topic, topic, &VocabularyStore::topicChanged);
}

void VocabularyStore::setContextText(const QString &text)
{
    assign(m_contextText, text, &VocabularyStore::contextTextChanged);
}

bool VocabularyStore::add(const QString &term)
{
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    // Lower case serves the comparison only; the term is stored in the spelling given. With "Qt"
    // stored, " qt " is refused.
    const QString folded = trimmed.toLower();
    for (const QString &stored : std::as_const(m_terms)) {
        if (stored.toLower() == folded) {
            return false;
        }
    }
    // The list can be longer than the limit after setTerms(), hence not a test for equality.
    if (m_terms.size() >= kMaxTerms) {
        return false;
    }
    m_terms.append(trimmed);
    persist();
    emit termsChanged();
    return true;
}

void VocabularyStore::remove(const QString &term)
{
    const QString folded = term.toLower();
    m_terms.removeIf([&folded](const QString &stored) { return stored.toLower() == folded; });
    persist();
    emit termsChanged();
}

SonioxContextPayload VocabularyStore::contextPayload() const
{
    return SonioxContextBuilder::build(m_domain, m_topic, m_terms, m_contextText);
}

QString VocabularyStore::respell(const QString &text, const QStringList &terms)
{
    QString result = text;
    // Each term works on the result of the terms before it, so a later term can re-spell text that
    // an earlier one inserted.
    for (const QString &term : terms) {
        // An empty term would match between characters and has nothing to insert.
        if (term.isEmpty()) {
            continue;
        }
        // Not touched by a letter or a digit on either side: a whole word or
        // phrase.
        const QRegularExpression pattern(
            QStringLiteral("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(term) + QStringLiteral("(?![\\p{L}\\p{N}])"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        if (!pattern.isValid()) {
            continue;
        }
        // Replaced piece by piece: the term goes in as it is, without the
        // replacement syntax of "\1" or "$".
        QString rebuilt;
        qsizetype from = 0;
        bool matched = false;
        // `result` must stay unchanged while its matches are read, as `from` and the captured
        // positions refer to it. For the term "Qt", "qt and qts" becomes "Qt" plus the rest from
        // position 2, " and qts"; "qts" fails the look-ahead.
        QRegularExpressionMatchIterator matches = pattern.globalMatch(result);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            rebuilt += QStringView(result).mid(from, match.capturedStart() - from);
            rebuilt += term;
            from = match.capturedEnd();
            matched = true;
        }
        if (!matched) {
            continue;
        }
        rebuilt += QStringView(result).mid(from);
        result = rebuilt;
    }
    return result;
}

void VocabularyStore::persist()
{
    m_defaults.setStringList(kTermsKey, m_terms);
    m_defaults.setString(kDomainKey, m_domain);
    m_defaults.setString(kTopicKey, m_topic);
    m_defaults.setString(kContextTextKey, m_contextText);
}

} // namespace vx
