#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vxs {

// Turns one session's audio (16 kHz mono s16le) into the service's token
// messages.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // Takes a chunk of audio; the messages to send now: provisional tokens
    // while an utterance goes on, its final tokens and "<end>" when it ends.
    virtual QList<QJsonObject> feed(const QByteArray &pcm) = 0;
    // The final tokens of the utterance heard so far, which then ends.
    virtual QJsonArray finalize() = 0;
};

// Where sessions get their recognizers. Loading a model takes seconds, so it
// happens away from the main thread, and recognizers are handed out when
// ready and taken back for the next session when their session ends.
class RecognizerSource : public QObject {
    Q_OBJECT
public:
    using Deliver = std::function<void(std::unique_ptr<SpeechRecognizer> recognizer, const QString &error)>;

    using QObject::QObject;

    // Whether a recognizer is ready to be handed out at once.
    virtual bool ready() const = 0;
    // Calls `deliver` on the main thread, with a recognizer or the reason
    // none can be had, unless `receiver` is gone by then.
    virtual void take(QObject *receiver, Deliver deliver) = 0;

signals:
    void readyChanged(bool ready);
};

// PocketSphinx with the English model Debian installs under
// /usr/share/pocketsphinx, narrowed to a JSGF grammar when one is given; it
// starts loading its first decoder at once. None, with the reason in
// `error`, when the model is missing or the stand-in was built without
// PocketSphinx.
std::unique_ptr<RecognizerSource> makeSphinxSource(const QString &grammarFile, QString *error);

} // namespace vxs
