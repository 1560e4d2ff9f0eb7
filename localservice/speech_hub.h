#pragma once

#include <QObject>
#include <QString>

class QWebSocket;

namespace vxs {

class RecognizerSource;
class SpeechState;

// The realtime speech-to-text socket "/transcribe-websocket", standing in
// for the outside speech service: the first frame is the session message,
// checked strictly and opened only with a key that "voice/token" issued;
// binary frames are audio; "finalize" and the empty text end the session.
// Answers come from the user's script, else from the recognizers when
// there are any, else nothing is recognised.
class SpeechHub final : public QObject {
    Q_OBJECT
public:
    SpeechHub(SpeechState &state, RecognizerSource *recognizers, QObject *parent = nullptr);

    static bool isSpeechPath(const QString &path);
    // Takes over a connection the HTTP server upgraded on the speech path.
    void adopt(QWebSocket *socket);

private:
    class Session;

    SpeechState &m_state;
    RecognizerSource *m_recognizers;
};

} // namespace vxs
