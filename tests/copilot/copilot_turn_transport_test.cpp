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
        if (auto last = splitter.finish()) {
            lines.append(*last);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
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
    const QNetworkRequest built = QtCopilotTransport().networkRequest(request);
    EXPECT_EQ(built.transferTimeout(), 120000);
    EXPECT_EQ(built.rawHeader("Accept"), "text/event-stream");
    EXPECT_EQ(built.rawHeader("Authorization"), "Bearer tok");
    EXPECT_EQ(built.url(), request.url);
}
