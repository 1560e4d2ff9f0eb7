/*
 * Checks how one JSON message from the server becomes a response, a protocol error or a parser
 * failure. The decode helper turns the return value and the two kinds of exception into one
 * variant, so that a table can name each outcome as a plain value. An error in the message is
 * looked at before its tokens. Optional fields of the wrong type count as absent, but a token
 * without its text or final flag fails the whole message.
 */
#include "platform/json.h"
#include "speech/server_response.h"
#include "speech/soniox_error.h"

#include <gtest/gtest.h>

#include <variant>

using namespace vx;

namespace {

using Token = ServerResponse::WireToken;

Token token(const QString &text, bool isFinal)
{
    Token t;
    t.text = text;
    t.isFinal = isFinal;
    return t;
}

// Takes the token by value and returns the changed copy, so a table row can build it in one
// expression.
Token withSpeaker(Token t, std::optional<QString> speaker)
{
    t.speaker = std::move(speaker);
    return t;
}

// Carries no detail: the table asks whether the parser failed, not with which text.
struct ParseFailure {};

using Outcome = std::variant<ServerResponse, SonioxError, ParseFailure>;

Outcome decode(const QByteArray &bytes)
{
    try {
        return decodeResponse(bytes);
    } catch (const SonioxError &error) {
        return error;
    } catch (const json::DecodeError &) {
        return ParseFailure{};
    }
}

} // namespace

TEST(DecodeResponse, Table)
{
    // The message below gives the speaker as the number 2, which must arrive as the string "2";
    // the blank before the word is kept, as it is part of the text.
    Token full = token(" olá", true);
    full.confidence = 0.93;
    full.speaker = QStringLiteral("2");
    full.startMs = 120;
    full.endMs = 480;

    struct Case {
        const char *name;
        QByteArray bytes;
        Outcome expected;
    };
    // Broken token lists have two results. An element that is no object, such as 7, empties the
    // list and the finished flag is still read; an object without is_final ends the message with
    // an error, even after a good token. A speaker given as 3 or "3" becomes "3", while 3.5 names
    // nobody and is dropped.
    const Case cases[] = {
        {"not JSON: the parser's own error", "{tokens", ParseFailure{}},
        {"not an object", "[1,2]", SonioxError::protocolError("Response is not a JSON object")},
        {"a bare string is not even parsed (no fragments)", R"("finished")", ParseFailure{}},
        {"error as a string", R"({"error":"invalid api key"})", SonioxError::protocolError("invalid api key")},
        {"error as an object with a message, before the tokens",
         R"({"error":{"message":"quota"},"tokens":[{"text":"a","is_final":true}]})", SonioxError::protocolError("quota")},
        {"error as an object without a message string is ignored",
         R"({"error":{"message":3},"tokens":[{"text":"a","is_final":false}]})", ServerResponse{{token("a", false)}, false}},
        {"error of another type is ignored", R"({"error":null,"finished":true})", ServerResponse{{}, true}},
        {"every field of a token", R"({"tokens":[{"text":" olá","is_final":true,"confidence":0.93,"speaker":2,"start_ms":120,"end_ms":480}]})",
         ServerResponse{{full}, false}},
        {"a number among the tokens: no tokens, finished still read",
         R"({"tokens":[{"text":"a","is_final":true},7],"finished":true})", ServerResponse{{}, true}},
        {"tokens of another type: no tokens", R"({"tokens":{"text":"a"}})", ServerResponse{}},
        {"a token without is_final fails the message",
         R"({"tokens":[{"text":"a","is_final":true},{"text":"b"}]})", SonioxError::protocolError("Token is missing text/is_final")},
        {"a token whose text is no string fails the message", R"({"tokens":[{"text":1,"is_final":true}]})",
         SonioxError::protocolError("Token is missing text/is_final")},
        {"speaker as the string 3", R"({"tokens":[{"text":"a","is_final":true,"speaker":"3"}]})",
         ServerResponse{{withSpeaker(token("a", true), "3")}, false}},
        {"speaker as the number 3 names the same", R"({"tokens":[{"text":"a","is_final":true,"speaker":3}]})",
         ServerResponse{{withSpeaker(token("a", true), "3")}, false}},
        {"speaker 3.5 counts as absent", R"({"tokens":[{"text":"a","is_final":true,"speaker":3.5}]})",
         ServerResponse{{token("a", true)}, false}},
        {"times that are not integers count as absent; confidence of a string too",
         R"({"tokens":[{"text":"a","is_final":false,"start_ms":1.5,"end_ms":"9","confidence":"high"}]})",
         ServerResponse{{token("a", false)}, false}},
        {"only finished", R"({"finished":true})", ServerResponse{{}, true}},
        {"finished of another type is false", R"({"finished":"true"})", ServerResponse{}},
        {"unknown keys are ignored", R"({"final_audio_proc_ms":10,"tokens":[]})", ServerResponse{}},
    };
    for (const Case &c : cases) {
        const Outcome outcome = decode(c.bytes);
        // The kinds are compared first and fatally, because std::get throws when the variant holds
        // another kind. Two parser failures with equal index are already a full match, so they
        // need no branch below.
        ASSERT_EQ(outcome.index(), c.expected.index()) << c.name;
        if (const auto *response = std::get_if<ServerResponse>(&outcome)) {
            EXPECT_EQ(*response, std::get<ServerResponse>(c.expected)) << c.name;
        } else if (const auto *error = std::get_if<SonioxError>(&outcome)) {
            EXPECT_EQ(*error, std::get<SonioxError>(c.expected)) << c.name << ": " << error->describe().toStdString();
        }
    }
}
