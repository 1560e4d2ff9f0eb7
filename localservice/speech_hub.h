#pragma once

#include <QObject>
#include <QString>

class QWebSocket;

namespace vxs {

class SpeechState;

// The realtime speech-to-text socket "/transcribe-websocket", standing in
// for the outside speech service: the first frame is the session message,
// checked strictly and opened only with a key that "voice/token" issued;
// binary frames are audio; "finalize" and the empty text end the session.
// Answers come from the user's script, else from PocketSphinx in the
// sphinx mode, else nothing is recognised.
class SpeechHub final : public QObject {
    Q_OBJECT
public:
    enum class Mode { none, sphinx };

    SpeechHub(SpeechState &state, Mode mode, QString grammarFile, QObject *parent = nullptr);

    static bool isSpeechPath(const QString &path);
    // Takes over a connection the HTTP server upgraded on the speech path.
    void adopt(QWebSocket *socket);

private:
    class Session;

    SpeechState &m_state;
    Mode m_mode;
    QString m_grammarFile;
};

} // namespace vxs
