/*
 * Turns session audio into token messages with PocketSphinx and pools the decoders that do it. The
 * source loads decoders on a worker thread, gets them back on the application's thread by a queued
 * call, and wraps an idle one in a recognizer for the session at the head of the queue. The
 * recognizer reports partial and final words; its destructor hands the decoder back, which may
 * serve the next waiter at once. Without PocketSphinx the factory just reports an error.
 */
#include "speech_recognizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

#include <deque>
#include <vector>

#ifdef VXS_HAVE_POCKETSPHINX
#include <pocketsphinx.h>
#endif

namespace vxs {

#ifdef VXS_HAVE_POCKETSPHINX

namespace {

Q_LOGGING_CATEGORY(lcSphinx, "dev.tarno.vellumix.localservice.speech")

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

// One loaded decoder and its configuration.
class Decoder {
public:
    Decoder(cmd_ln_t *config, ps_decoder_t *decoder) : m_config(config), m_decoder(decoder) {}
    ~Decoder()
    {
        ps_free(m_decoder);
        cmd_ln_free_r(m_config);
    }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    ps_decoder_t *get() const { return m_decoder; }

private:
    cmd_ln_t *m_config;
    ps_decoder_t *m_decoder;
};

// Loads a decoder; runs on a worker thread.
std::shared_ptr<Decoder> loadDecoder(const QByteArray &grammar, QString *error)
{
    const QByteArray directory(kModelDirectory);
    const QByteArray acoustic = directory + "/en-us";
    const QByteArray dictionary = directory + "/cmudict-en-us.dict";
    const QByteArray language = directory + "/en-us.lm.bin";
    // A grammar takes the place of the language model: either -jsgf or -lm is passed, not both.
    // The closing nullptr ends the variable argument list.
    cmd_ln_t *config = grammar.isEmpty()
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
        // No Decoder owns the configuration yet, so it has to be released here.
        cmd_ln_free_r(config);
        *error = QStringLiteral("PocketSphinx could not load its model");
        return nullptr;
    }
    return std::make_shared<Decoder>(config, decoder);
}

class SphinxRecognizer final : public SpeechRecognizer {
public:
    using GiveBack = std::function<void(std::shared_ptr<Decoder>)>;

    // m_decoder is read from m_owned, so m_owned must stay declared first. An utterance is open
    // from here until the destructor, apart from the moment endUtterance swaps it for the next.
    SphinxRecognizer(std::shared_ptr<Decoder> decoder, GiveBack giveBack)
        : m_owned(std::move(decoder)), m_decoder(m_owned->get()), m_giveBack(std::move(giveBack))
    {
        ps_start_utt(m_decoder);
    }

    ~SphinxRecognizer() override
    {
        // The utterance must end before the decoder is given back: giveBack may pass it straight
        // to a waiting session, whose recognizer starts an utterance of its own.
        ps_end_utt(m_decoder);
        m_giveBack(std::move(m_owned));
    }

    QList<QJsonObject> feed(const QByteArray &pcm) override
    {
        QList<QJsonObject> messages;
        // A chunk may split a 16-bit sample, so the odd byte waits here for the next one: 321
        // bytes give 160 samples and leave 1 byte, and a following 319 bytes make another 160.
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
            // A partial is sent when the hypothesis differs from the last one, and it repeats all
            // words of the utterance so far, not just the new ones.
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
        // Before speech starts there is nothing to finalise. Unlike the pause in feed, this adds
        // no "<end>", and as endUtterance clears m_inUtterance, silence that follows does not send
        // one either.
        if (!m_inUtterance) {
            return {};
        }
        return endUtterance();
    }

private:
    QString spacedWord(const QString &word, bool firstOfBatch) const
    {
        // Words carry their own leading space so that joined tokens read as a sentence: "turn", "
        // on", then " stop" in the next utterance. m_wordsSoFar counts final words, so repeated
        // partials of the first utterance each begin without a space.
        return (m_wordsSoFar == 0 && firstOfBatch) ? word : QStringLiteral(" ") + word;
    }

    // Ends the utterance and starts the next; its words as final tokens.
    QJsonArray endUtterance()
    {
        ps_end_utt(m_decoder);
        QJsonArray tokens;
        const qint64 offsetMs = m_utteranceStart / kSamplesPerMs;
        // ps_seg_next frees the iterator when it runs out, so leaving this loop early would need
        // ps_seg_free.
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
            // The end frame is inclusive, hence the + 1. In an utterance that began at sample
            // 32000 the offset is 2000 ms, and frames 30 to 49 become 2300 to 2500 ms.
            final.insert(QStringLiteral("end_ms"), offsetMs + (endFrame + 1) * kMsPerFrame);
            tokens.append(final);
        }
        m_wordsSoFar += tokens.size();
        m_inUtterance = false;
        m_lastPartial.clear();
        // The next utterance is timed from the samples fed so far, and it opens at once so that
        // feed and the destructor find one running.
        m_utteranceStart = m_samples;
        ps_start_utt(m_decoder);
        return tokens;
    }

    std::shared_ptr<Decoder> m_owned;
    ps_decoder_t *m_decoder;
    GiveBack m_giveBack;
    QByteArray m_carry;
    qint64 m_samples = 0;
    qint64 m_utteranceStart = 0;
    qint64 m_wordsSoFar = 0;
    bool m_inUtterance = false;
    QString m_lastPartial;
};

// Idle decoders for the next sessions; one more is loaded whenever a
// session asks and none is idle.
class SphinxSource final : public RecognizerSource {
public:
    explicit SphinxSource(QByteArray grammar) : m_grammar(std::move(grammar)) { load(); }

    ~SphinxSource() override { *m_alive = false; }

    bool ready() const override { return !m_idle.empty(); }

    void take(QObject *receiver, Deliver deliver) override
    {
        m_waiting.push_back({QPointer<QObject>(receiver), std::move(deliver)});
        serve();
        // Loads already under way are counted against the queue: with the first load running, one
        // waiter starts no other, and a second waiter does.
        if (!m_waiting.empty() && m_loading < static_cast<int>(m_waiting.size())) {
            load();
        }
    }

private:
    struct Waiter {
        QPointer<QObject> receiver;
        Deliver deliver;
    };

    void load()
    {
        ++m_loading;
        // The worker gets copies and does not touch this object, which may be gone by the time
        // loading ends; self is tested back on the application's thread.
        const QByteArray grammar = m_grammar;
        QPointer<SphinxSource> self(this);
        QThreadPool::globalInstance()->start([self, grammar] {
            QString error;
            std::shared_ptr<Decoder> decoder = loadDecoder(grammar, &error);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, decoder, error] {
                    if (self) {
                        self->loaded(decoder, error);
                    }
                },
                Qt::QueuedConnection);
        });
    }

    void loaded(std::shared_ptr<Decoder> decoder, const QString &error)
    {
        --m_loading;
        if (!decoder) {
            qCWarning(lcSphinx).noquote() << "PocketSphinx:" << error;
            // The queue is emptied first, so a take() made from inside deliver joins a fresh queue
            // instead of changing the one being walked.
            auto waiting = std::exchange(m_waiting, {});
            for (Waiter &waiter : waiting) {
                if (waiter.receiver) {
                    waiter.deliver(nullptr, error);
                }
            }
            return;
        }
        giveBack(std::move(decoder));
    }

    void giveBack(std::shared_ptr<Decoder> decoder)
    {
        const bool wasReady = ready();
        m_idle.push_back(std::move(decoder));
        serve();
        if (ready() != wasReady) {
            emit readyChanged(ready());
        }
    }

    void serve()
    {
        const bool wasReady = ready();
        while (!m_idle.empty() && !m_waiting.empty()) {
            Waiter waiter = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (!waiter.receiver) {
                continue;
            }
            std::shared_ptr<Decoder> decoder = std::move(m_idle.back());
            m_idle.pop_back();
            const auto alive = m_alive;
            QPointer<SphinxSource> self(this);
            // The recognizer may outlive the source; its decoder is then not pooled but freed with
            // the last shared pointer.
            auto recognizer = std::make_unique<SphinxRecognizer>(std::move(decoder), [self](std::shared_ptr<Decoder> back) {
                if (self) {
                    self->giveBack(std::move(back));
                }
            });
            waiter.deliver(std::move(recognizer), QString());
            // deliver runs the caller's code, which may destroy this source. The local copy of the
            // flag survives that, so the loop can stop before it touches m_idle again.
            if (!*alive) {
                return;
            }
        }
        if (ready() != wasReady) {
            emit readyChanged(ready());
        }
    }

    QByteArray m_grammar;
    std::vector<std::shared_ptr<Decoder>> m_idle;
    std::deque<Waiter> m_waiting;
    int m_loading = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<RecognizerSource> makeSphinxSource(const QString &grammarFile, QString *error)
{
    const QString directory = QString::fromUtf8(kModelDirectory);
    // Just quick checks for existence are made here; a model or grammar that is there but fails to
    // load is reported later, by loaded().
    if (!QFile::exists(directory + QStringLiteral("/en-us")) || !QFile::exists(directory + QStringLiteral("/cmudict-en-us.dict"))) {
        *error = QStringLiteral("no English model in %1 (Debian's pocketsphinx-en-us)").arg(directory);
        return nullptr;
    }
    if (!grammarFile.isEmpty() && !QFile::exists(grammarFile)) {
        *error = QStringLiteral("no grammar file %1").arg(grammarFile);
        return nullptr;
    }
    return std::make_unique<SphinxSource>(grammarFile.isEmpty() ? QByteArray() : QFile::encodeName(grammarFile));
}

#else

std::unique_ptr<RecognizerSource> makeSphinxSource(const QString &, QString *error)
{
    *error = QStringLiteral("this stand-in was built without PocketSphinx (Debian's libpocketsphinx-dev)");
    return nullptr;
}

#endif

} // namespace vxs
