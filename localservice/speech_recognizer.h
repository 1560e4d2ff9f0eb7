#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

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

// PocketSphinx with the English model Debian installs under
// /usr/share/pocketsphinx, narrowed to a JSGF grammar when one is given.
// None, with the reason in `error`, when it cannot be made (or the stand-in
// was built without PocketSphinx).
std::unique_ptr<SpeechRecognizer> makeSphinxRecognizer(const QString &grammarFile, QString *error);
// Whether this build of the stand-in has PocketSphinx.
bool sphinxAvailable();

} // namespace vxs
