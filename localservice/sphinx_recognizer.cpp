#include "speech_recognizer.h"

#include <QFile>

#ifdef VXS_HAVE_POCKETSPHINX
#include <pocketsphinx.h>
#endif

namespace vxs {

#ifdef VXS_HAVE_POCKETSPHINX

namespace {

const char *const kModelDirectory = "/usr/share/pocketsphinx/model/en-us";
constexpr qint64 kSamplesPerMs = 16;
constexpr qint64 kMsPerFrame = 10;

QJsonObject token(const QString &text, bool isFinal)
{
    return QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("is_final"), isFinal}};
}

// A word of the decoder's result as the service would spell it, or empty
// for silences, fillers, sentence marks and a grammar's empty steps ("<s>",
// "<sil>", "[NOISE]", "(NULL)").
QString spoken(const char *word)
{
    QString text = QString::fromUtf8(word);
    if (text.isEmpty() || text.startsWith(u'<') || text.startsWith(u'[') || text.startsWith(u'(')) {
        return {};
    }
    // Alternative pronunciations are numbered: "two(2)".
    const qsizetype variant = text.indexOf(u'(');
    return variant > 0 ? text.left(variant) : text;
}

class SphinxRecognizer final : public SpeechRecognizer {
public:
    SphinxRecognizer(cmd_ln_t *config, ps_decoder_t *decoder) : m_config(config), m_decoder(decoder)
    {
        ps_start_utt(m_decoder);
    }

    ~SphinxRecognizer() override
    {
        ps_end_utt(m_decoder);
        ps_free(m_decoder);
        cmd_ln_free_r(m_config);
    }

    QList<QJsonObject> feed(const QByteArray &pcm) override
    {
        QList<QJsonObject> messages;
        m_carry += pcm;
        const qsizetype samples = m_carry.size() / 2;
        if (samples == 0) {
            return messages;
        }
        ps_process_raw(m_decoder, reinterpret_cast<const int16 *>(m_carry.constData()), static_cast<size_t>(samples), FALSE,
            FALSE);
        m_samples += samples;
        m_carry.remove(0, samples * 2);

        const bool inSpeech = ps_get_in_speech(m_decoder) != 0;
        if (inSpeech && !m_inUtterance) {
            m_inUtterance = true;
        }
        if (m_inUtterance && inSpeech) {
            int32 score = 0;
            const char *hypothesis = ps_get_hyp(m_decoder, &score);
            const QString text = hypothesis ? QString::fromUtf8(hypothesis) : QString();
            if (!text.isEmpty() && text != m_lastPartial) {
                m_lastPartial = text;
                QJsonArray tokens;
                for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
                    tokens.append(token(spacedWord(word, tokens.isEmpty()), false));
                }
                messages.append(QJsonObject{{QStringLiteral("tokens"), tokens}});
            }
        } else if (m_inUtterance && !inSpeech) {
            QJsonArray tokens = endUtterance();
            tokens.append(token(QStringLiteral("<end>"), true));
            messages.append(QJsonObject{{QStringLiteral("tokens"), tokens}});
        }
        return messages;
    }

    QJsonArray finalize() override
    {
        if (!m_inUtterance) {
            return {};
        }
        return endUtterance();
    }

private:
    QString spacedWord(const QString &word, bool firstOfBatch) const
    {
        return (m_wordsSoFar == 0 && firstOfBatch) ? word : QStringLiteral(" ") + word;
    }

    // Ends the utterance and starts the next; its words as final tokens.
    QJsonArray endUtterance()
    {
        ps_end_utt(m_decoder);
        QJsonArray tokens;
        const qint64 offsetMs = m_utteranceStart / kSamplesPerMs;
        for (ps_seg_t *segment = ps_seg_iter(m_decoder); segment; segment = ps_seg_next(segment)) {
            const QString word = spoken(ps_seg_word(segment));
            if (word.isEmpty()) {
                continue;
            }
            int startFrame = 0;
            int endFrame = 0;
            ps_seg_frames(segment, &startFrame, &endFrame);
            QJsonObject final = token(spacedWord(word, tokens.isEmpty()), true);
            final.insert(QStringLiteral("start_ms"), offsetMs + startFrame * kMsPerFrame);
            final.insert(QStringLiteral("end_ms"), offsetMs + (endFrame + 1) * kMsPerFrame);
            tokens.append(final);
        }
        m_wordsSoFar += tokens.size();
        m_inUtterance = false;
        m_lastPartial.clear();
        m_utteranceStart = m_samples;
        ps_start_utt(m_decoder);
        return tokens;
    }

    cmd_ln_t *m_config;
    ps_decoder_t *m_decoder;
    QByteArray m_carry;
    qint64 m_samples = 0;
    qint64 m_utteranceStart = 0;
    qint64 m_wordsSoFar = 0;
    bool m_inUtterance = false;
    QString m_lastPartial;
};

} // namespace

bool sphinxAvailable()
{
    return true;
}

std::unique_ptr<SpeechRecognizer> makeSphinxRecognizer(const QString &grammarFile, QString *error)
{
    const QByteArray directory(kModelDirectory);
    const QByteArray acoustic = directory + "/en-us";
    const QByteArray dictionary = directory + "/cmudict-en-us.dict";
    const QByteArray language = directory + "/en-us.lm.bin";
    if (!QFile::exists(QString::fromUtf8(acoustic)) || !QFile::exists(QString::fromUtf8(dictionary))) {
        *error = QStringLiteral("no English model in %1 (Debian's pocketsphinx-en-us)").arg(QString::fromUtf8(directory));
        return nullptr;
    }
    if (!grammarFile.isEmpty() && !QFile::exists(grammarFile)) {
        *error = QStringLiteral("no grammar file %1").arg(grammarFile);
        return nullptr;
    }
    const QByteArray grammar = QFile::encodeName(grammarFile);
    cmd_ln_t *config = grammarFile.isEmpty()
        ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-dict", dictionary.constData(), "-lm",
              language.constData(), "-logfn", "/dev/null", nullptr)
        : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-dict", dictionary.constData(), "-jsgf",
              grammar.constData(), "-logfn", "/dev/null", nullptr);
    if (!config) {
        *error = QStringLiteral("PocketSphinx refused its configuration");
        return nullptr;
    }
    ps_decoder_t *decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        *error = QStringLiteral("PocketSphinx could not load its model");
        return nullptr;
    }
    return std::make_unique<SphinxRecognizer>(config, decoder);
}

#else

bool sphinxAvailable()
{
    return false;
}

std::unique_ptr<SpeechRecognizer> makeSphinxRecognizer(const QString &, QString *error)
{
    *error = QStringLiteral("this stand-in was built without PocketSphinx (Debian's libpocketsphinx-dev)");
    return nullptr;
}

#endif

} // namespace vxs
