/*
 * Checks the two halves of the transport that need no network: cutting received bytes into lines,
 * and turning an HttpRequest into a QNetworkRequest. The splitter takes pieces in order through
 * feed and gives up an unfinished last line through finish, so what it returns must not depend on
 * where the pieces were cut.
 */
#include "copilot/copilot_turn_transport.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(CopilotLineSplitter, LinesEndAtLFCROrCRLFWhereverThePiecesAreCut)
{
    struct Case {
        const char *name;
        QList<QByteArray> pieces;
        QStringList lines;
    };
    // LF, CR and CRLF each count as one break, so the splitter must remember a CR that ended a
    // piece and swallow an LF that opens the next. LF followed by CR is two breaks. The bytes of a
    // character may also be split, so decoding has to wait until they are together.
    const Case cases[] = {
        {"LF", {"a\nb\n"}, {"a", "b"}},
        {"CR", {"a\rb\r"}, {"a", "b"}},
        {"CRLF", {"a\r\nb\r\n"}, {"a", "b"}},
        {"CRLF cut between CR and LF", {"a\r", "\nb\r", "\n"}, {"a", "b"}},
        {"CR then CR is an empty line", {"a\r", "\rb"}, {"a", "", "b"}},
        {"LF CR is two breaks", {"a\n\rb"}, {"a", "", "b"}},
        {"last line without a break", {"a\nb"}, {"a", "b"}},
        {"UTF-8 cut inside a character", {"caf\xc3", "\xa9\n"}, {QString::fromUtf8("café")}},
        {"pieces cut anywhere", {"ev", "ent: a", "nswer\r", "\ndata: {}"}, {"event: answer", "data: {}"}},
    };
    for (const Case &c : cases) {
        CopilotLineSplitter splitter;
        QStringList lines;
        for (const QByteArray &piece : c.pieces) {
            lines += splitter.feed(piece);
        }
        // Without this step a stream whose last line has no break would lose that line.
        if (auto last = splitter.finish()) {
            lines.append(*last);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// A stream that never ends its line is not held in memory without end: past
// the bound the splitter stops and says so; up to it, lines are as ever.
TEST(CopilotLineSplitter, ALineLongerThanTheBoundStopsTheSplitter)
{
    const qsizetype bound = CopilotLineSplitter::kMaxLineBytes;
    struct Case {
        const char *name;
        QList<QByteArray> pieces;
        bool overflowed;
        int lines;
    };
    // The break is not counted towards the bound. The row with small pieces needs an even bound:
    // two halves and one byte pass it only if halving loses nothing.
    const Case cases[] = {
        {"a line of exactly the bound", {QByteArray(bound, 'a') + "\nb\n"}, false, 2},
        {"one byte more, in one piece", {QByteArray(bound + 1, 'a') + "\nb\n"}, true, 0},
        {"one byte more, in small pieces", {QByteArray(bound / 2, 'a'), QByteArray(bound / 2, 'a'), "a", "\nb\n"}, true, 0},
        {"no break at all", {QByteArray(bound * 4, 'a')}, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CopilotLineSplitter splitter;
        int lines = 0;
        for (const QByteArray &piece : c.pieces) {
            lines += int(splitter.feed(piece).size());
        }
        // After an overflow finish must give nothing, or the cut-off line would be counted as a
        // real one.
        if (splitter.finish()) {
            ++lines;
        }
        EXPECT_EQ(splitter.overflowed(), c.overflowed);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(QtCopilotTransport, TheNetworkRequestCarriesTheHeadersAndTheTurnsTimeOut)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl("https://api.test/v1/copilot/sessions/s1/turn");
    request.setHeader("Accept", "text/event-stream");
    request.setHeader("Authorization", "Bearer tok");
    request.timeout = std::chrono::milliseconds(120000);
    // Only builds the request; nothing is sent. The method is not compared because a
    // QNetworkRequest does not carry it.
    const QNetworkRequest built = QtCopilotTransport().networkRequest(request);
    EXPECT_EQ(built.transferTimeout(), 120000);
    EXPECT_EQ(built.rawHeader("Accept"), "text/event-stream");
    EXPECT_EQ(built.rawHeader("Authorization"), "Bearer tok");
    EXPECT_EQ(built.url(), request.url);
}
