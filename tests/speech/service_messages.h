#pragma once

#include <QString>
#include <QUrl>

namespace vx::test {

// The speech-to-text service's address and its end-of-session messages, as
// the tests of its clients play them.
inline const QUrl kSpeechEndpoint("wss://stt.vellumix.test/transcribe-websocket");
inline const QString kFin = QStringLiteral(R"({"tokens":[{"text":"<fin>","is_final":true}]})");
inline const QString kFinished = QStringLiteral(R"({"tokens":[],"finished":true})");

} // namespace vx::test
