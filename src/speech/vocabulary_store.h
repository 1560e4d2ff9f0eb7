#pragma once

#include "speech/soniox_config.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vx {

class Defaults;

// The user's own words and context for speech recognition: terms (names,
// jargon) and three free texts. It gives the recogniser its context before a
// session and re-spells dictated text afterwards so that every term reads as
// the user stored it. Every assignment writes the four defaults keys at once;
// observers hear only real changes. Main thread only.
class VocabularyStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList terms READ terms WRITE setTerms NOTIFY termsChanged)
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY domainChanged)
    Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY topicChanged)
    Q_PROPERTY(QString contextText READ contextText WRITE setContextText NOTIFY contextTextChanged)
public:
    static constexpr qsizetype kMaxTerms = 500;
    static inline const QString kTermsKey = QStringLiteral("tolvar.vocab.terms");
    static inline const QString kDomainKey = QStringLiteral("tolvar.vocab.domain");
    static inline const QString kTopicKey = QStringLiteral("tolvar.vocab.topic");
    static inline const QString kContextTextKey = QStringLiteral("tolvar.vocab.contextText");
    static inline const QString kDefaultDomain = QStringLiteral("General dictation");

    // Reads the four keys; writes nothing. `defaults` must outlive the store.
    explicit VocabularyStore(Defaults &defaults, QObject *parent = nullptr);

    const QStringList &terms() const { return m_terms; }
    const QString &domain() const { return m_domain; }
    const QString &topic() const { return m_topic; }
    const QString &contextText() const { return m_contextText; }

    // A list assigned whole is stored as it is (the limit is add()'s).
    void setTerms(const QStringList &terms);
    void setDomain(const QString &domain);
    void setTopic(const QString &topic);
    void setContextText(const QString &text);

    // Adds the trimmed term unless it is empty, already stored (ignoring
    // case) or the list is full; whether it was added.
    Q_INVOKABLE bool add(const QString &term);
    // Removes every stored term equal to `term` ignoring case.
    Q_INVOKABLE void remove(const QString &term);

    // The recogniser's context from what is stored now.
    SonioxContextPayload contextPayload() const;

    // Writes every whole-word occurrence of each term, in list order, as the
    // term is spelled; the text is matched ignoring case and the term is
    // inserted literally.
    static QString respell(const QString &text, const QStringList &terms);

signals:
    void termsChanged();
    void domainChanged();
    void topicChanged();
    void contextTextChanged();

private:
    template <typename T>
    void assign(T &field, const T &value, void (VocabularyStore::*changed)());
    void persist();

    Defaults &m_defaults;
    QStringList m_terms;
    QString m_domain;
    QString m_topic;
    QString m_contextText;
};

} // namespace vx
