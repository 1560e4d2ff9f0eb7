/*
 * Pins down the JSON messages exchanged with the board page and the rules for board file keys and
 * names. Bodies from the page go through BoardOut::decode, which gives a typed message or nothing.
 * Messages to the page are built as BoardIn values and compared with their whole JSON text. The
 * key and name rules of BoardFileOpener are tested beside them because openFile is accepted or
 * dropped by its key. Most tests are tables, with the case's name or input printed on failure.
 */
#include "board/board_file_opener.h"
#include "board/board_in.h"
#include "board/board_out.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx {
namespace {

// A valid key whose owner part mixes a letter case, digits, an underscore and a hyphen. Decoding,
// writing and naming all use it, so a change here also changes a golden text below.
const QString kPdfKey = QStringLiteral("u/ab_1-C/3F2504E0-4F89-11D3-9A0C-0305E82C3301.pdf");

// Wraps raw JSON members in a version 1 envelope: "type":"ready" becomes {"v":1,"type":"ready"}.
// The members come without outer braces, and at least one is needed, or the comma would be left
// hanging.
QString object(const QString &fields)
{
    return QStringLiteral("{\"v\":1,") + fields + QLatin1Char('}');
}

// One body and what must come of it. The body is a QJsonValue so that a row can hold text, an
// object, an array or a plain number.
struct DecodeCase {
    const char *name;
    QJsonValue body;
    // None: dropped.
    std::optional<BoardOut> expected;
};

// Compares whole optionals, so a row fails on a wrong message type or a wrong field as well as on
// a body wrongly kept or dropped.
TEST(BoardOut, DecodesOrDropsEachBody)
{
    // The ready message in object form. It is accepted as it stands, yet dropped when wrapped in
    // an array.
    const QJsonObject readyObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("ready")}};
    // The owner and the UUID are well formed, which leaves the png extension as the reason for
    // dropping it.
    const QString wrongFile = QStringLiteral("u/ab/3F2504E0-4F89-11D3-9A0C-0305E82C3301.png");
    // An empty id means different things by key: an empty nodeId in openBoard reads as no node,
    // and an empty folderId in projectAtResult clears the name too, while openProject with an
    // empty folderId is dropped. A key of the wrong type drops the body even where the key is
    // optional, as with nodeId 3. Unknown keys do no harm.
    const DecodeCase cases[] = {
        // The envelope.
        {"text holding an object", object(QStringLiteral("\"type\":\"ready\"")), BoardOut::Ready{}},
        {"the object itself", readyObject, BoardOut::Ready{}},
        {"a number", QJsonValue(7), std::nullopt},
        {"an array", QJsonArray{readyObject}, std::nullopt},
        {"text that is no JSON", QStringLiteral("ready"), std::nullopt},
        {"no v", QStringLiteral("{\"type\":\"ready\"}"), std::nullopt},
        {"v 2", QStringLiteral("{\"v\":2,\"type\":\"ready\"}"), std::nullopt},
        {"v as text", QStringLiteral("{\"v\":\"1\",\"type\":\"ready\"}"), std::nullopt},
        {"an unknown type", object(QStringLiteral("\"type\":\"dance\"")), std::nullopt},
        {"an unknown key is ignored", object(QStringLiteral("\"type\":\"pickFile\",\"extra\":[1]")), BoardOut::PickFile{}},
        {"an optional key of the wrong type",
         object(QStringLiteral("\"type\":\"ready\",\"nodeId\":3")), std::nullopt},
        // Each type's keys.
        {"openSticky", object(QStringLiteral("\"type\":\"openSticky\",\"noteId\":\"n1\"")),
         BoardOut::OpenSticky{QStringLiteral("n1")}},
        {"openSticky without noteId", object(QStringLiteral("\"type\":\"openSticky\"")), std::nullopt},
        {"exportFile", object(QStringLiteral("\"type\":\"exportFile\",\"name\":\"a.png\",\"dataUrl\":\"data:,\"")),
         BoardOut::ExportFile{QStringLiteral("a.png"), QStringLiteral("data:,")}},
        {"exportFile without dataUrl", object(QStringLiteral("\"type\":\"exportFile\",\"name\":\"a.png\"")),
         std::nullopt},
        {"openBoard with a node", object(QStringLiteral("\"type\":\"openBoard\",\"noteId\":\"b\",\"nodeId\":\"x\"")),
         BoardOut::OpenBoard{QStringLiteral("b"), QStringLiteral("x")}},
        {"openBoard with an empty node", object(QStringLiteral("\"type\":\"openBoard\",\"noteId\":\"b\",\"nodeId\":\"\"")),
         BoardOut::OpenBoard{QStringLiteral("b"), std::nullopt}},
        {"openURL https", object(QStringLiteral("\"type\":\"openURL\",\"url\":\"https://example.com/a?b=1\"")),
         BoardOut::OpenURL{QUrl(QStringLiteral("https://example.com/a?b=1"))}},
        {"openURL http", object(QStringLiteral("\"type\":\"openURL\",\"url\":\"http://example.com/\"")), std::nullopt},
        {"openURL HTTPS in capitals", object(QStringLiteral("\"type\":\"openURL\",\"url\":\"HTTPS://example.com/\"")),
         std::nullopt},
        {"openURL with a user", object(QStringLiteral("\"type\":\"openURL\",\"url\":\"https://ana@example.com/\"")),
         std::nullopt},
        {"openURL with a password",
         object(QStringLiteral("\"type\":\"openURL\",\"url\":\"https://:secret@example.com/\"")), std::nullopt},
        {"openURL without a host", object(QStringLiteral("\"type\":\"openURL\",\"url\":\"https:///path\"")), std::nullopt},
        {"openURL of a file", object(QStringLiteral("\"type\":\"openURL\",\"url\":\"file:///etc/passwd\"")), std::nullopt},
        {"projectAtResult with a folder",
         object(QStringLiteral("\"type\":\"projectAtResult\",\"requestId\":\"drop-1\",\"folderId\":\"f\",\"name\":\"P\"")),
         BoardOut::ProjectAtResult{QStringLiteral("drop-1"), QStringLiteral("f"), QStringLiteral("P")}},
        {"projectAtResult with an empty folder keeps no name",
         object(QStringLiteral("\"type\":\"projectAtResult\",\"requestId\":\"drop-1\",\"folderId\":\"\",\"name\":\"P\"")),
         BoardOut::ProjectAtResult{QStringLiteral("drop-1"), std::nullopt, std::nullopt}},
        {"pickSticky", object(QStringLiteral("\"type\":\"pickSticky\",\"requestId\":\"r\"")),
         BoardOut::PickSticky{QStringLiteral("r")}},
        {"pickSticky without requestId", object(QStringLiteral("\"type\":\"pickSticky\"")), std::nullopt},
        {"openFile of a board file",
         object(QStringLiteral("\"type\":\"openFile\",\"key\":\"%1\",\"name\":\"Contrato\"").arg(kPdfKey)),
         BoardOut::OpenFile{kPdfKey, QStringLiteral("Contrato")}},
        {"openFile of an image key",
         object(QStringLiteral("\"type\":\"openFile\",\"key\":\"%1\",\"name\":\"x\"").arg(wrongFile)), std::nullopt},
        {"openFile climbing out",
         object(QStringLiteral("\"type\":\"openFile\",\"key\":\"u/../3F2504E0-4F89-11D3-9A0C-0305E82C3301.pdf\","
                               "\"name\":\"x\"")),
         std::nullopt},
        {"viewChanged graph", object(QStringLiteral("\"type\":\"viewChanged\",\"view\":\"graph\"")),
         BoardOut::ViewChanged{BoardView::graph}},
        {"viewChanged list", object(QStringLiteral("\"type\":\"viewChanged\",\"view\":\"list\"")), std::nullopt},
        {"openProject", object(QStringLiteral("\"type\":\"openProject\",\"folderId\":\"f\"")),
         BoardOut::OpenProject{QStringLiteral("f")}},
        {"openProject with an empty folder", object(QStringLiteral("\"type\":\"openProject\",\"folderId\":\"\"")),
         std::nullopt},
        {"pickImage", object(QStringLiteral("\"type\":\"pickImage\"")), BoardOut::PickImage{}},
        {"renderFlushed", object(QStringLiteral("\"type\":\"renderFlushed\"")), BoardOut::RenderFlushed{}},
    };
    for (const DecodeCase &c : cases) {
        EXPECT_EQ(BoardOut::decode(c.body), c.expected) << c.name;
    }
}

// The error tells a version mismatch from a body that fits no known message, and carries the
// type's name for the second kind.
TEST(BoardOut, NamesWhyABodyIsNoMessage)
{
    // One object serves all three calls, so each failing decode has to overwrite what the one
    // before it left.
    BoardOut::DecodeError error;
    // A boolean is neither text nor an object and has no type to report, so a question mark stands
    // in for it.
    EXPECT_FALSE(BoardOut::decode(QJsonValue(true), &error));
    EXPECT_EQ(error.kind, BoardOut::DecodeError::unknownType);
    EXPECT_EQ(error.type, QStringLiteral("?"));
    // The type is a known one here, so the version alone decides the kind.
    EXPECT_FALSE(BoardOut::decode(QJsonValue(QStringLiteral("{\"v\":2,\"type\":\"ready\"}")), &error));
    EXPECT_EQ(error.kind, BoardOut::DecodeError::version);
    // A known type that lacks a required key has no error kind of its own. It is reported as
    // unknownType, with the type's real name to tell it apart.
    EXPECT_FALSE(BoardOut::decode(QJsonValue(object(QStringLiteral("\"type\":\"openProject\""))), &error));
    EXPECT_EQ(error.kind, BoardOut::DecodeError::unknownType);
    EXPECT_EQ(error.type, QStringLiteral("openProject"));
}

// The smallest init used here: main and ticket are left at their defaults, and the first golden
// text shows that neither key is then written. Tests that need them add them to a copy.
BoardIn::Initialize init()
{
    BoardIn::Initialize m;
    m.noteId = QStringLiteral("b1");
    m.apiBase = QStringLiteral("https://api.vellumix.test/v1/");
    m.user = BoardUser{QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("#1F5FBF")};
    m.theme = BoardTheme{QStringLiteral("dark"), true};
    m.locale = AppLanguage::pt;
    m.build = 412;
    return m;
}

// The comparison is on text, so key order and spacing count. QJsonObject keeps its keys sorted,
// which is why "type" stands in the middle of the messages and not at the front.
TEST(BoardIn, WritesGoldenTexts)
{
    BoardIn::Initialize mainWithTicket = init();
    mainWithTicket.main = true;
    mainWithTicket.ticket = BoardTicket{QStringLiteral("t1"), QStringLiteral("wss://api.vellumix.test/boards/b1")};
    // Absent values are written in two ways: init leaves out main and ticket, while dropHint and
    // stickyPicked write an explicit null. In insertImage src stays as given and only url is
    // escaped: "k?1#2%(ç).png" becomes "k%3F1%232%25(%C3%A7).png". The question mark, hash and
    // percent sign would otherwise change how the URL is parsed, and ç turns into its two UTF-8
    // bytes. Slashes and parentheses stay.
    const std::pair<BoardIn, const char *> cases[] = {
        {BoardIn(init()),
         R"({"apiBase":"https://api.vellumix.test/v1/","build":412,"locale":"pt-BR","noteId":"b1",)"
         R"("theme":{"chrome":"dark","glass":true},"type":"init",)"
         R"("user":{"color":"#1F5FBF","id":"u-ana","name":"Ana"},"v":1})"},
        {BoardIn(mainWithTicket),
         R"({"apiBase":"https://api.vellumix.test/v1/","build":412,"locale":"pt-BR","main":true,"noteId":"b1",)"
         R"("theme":{"chrome":"dark","glass":true},"ticket":{"ticket":"t1","wsUrl":"wss://api.vellumix.test/boards/b1"},)"
         R"("type":"init","user":{"color":"#1F5FBF","id":"u-ana","name":"Ana"},"v":1})"},
        {BoardIn(BoardIn::DropHint{}), R"({"folderId":null,"type":"dropHint","v":1})"},
        {BoardIn(BoardIn::DropHint{QStringLiteral("f")}), R"({"folderId":"f","type":"dropHint","v":1})"},
        {BoardIn(BoardIn::StickyPicked{QStringLiteral("r1"), std::nullopt}),
         R"({"noteId":null,"requestId":"r1","type":"stickyPicked","v":1})"},
        {BoardIn(BoardIn::InsertImage{QStringLiteral("u/a/k.png")}),
         R"({"src":"u/a/k.png","type":"insertImage","url":"vellumix-editor://img/u/a/k.png","v":1})"},
        {BoardIn(BoardIn::InsertImage{QStringLiteral("u/a/k?1#2%(ç).png")}),
         R"({"src":"u/a/k?1#2%(ç).png","type":"insertImage","url":"vellumix-editor://img/u/a/k%3F1%232%25(%C3%A7).png","v":1})"},
        {BoardIn(BoardIn::InsertFile{kPdfKey, QStringLiteral("Contrato.pdf"), 2048, QStringLiteral("application/pdf")}),
         R"({"key":"u/ab_1-C/3F2504E0-4F89-11D3-9A0C-0305E82C3301.pdf","mime":"application/pdf",)"
         R"("name":"Contrato.pdf","size":2048,"type":"insertFile","v":1})"},
        {BoardIn(BoardIn::ProjectAt{QStringLiteral("drop-3"), 12, 40.5}),
         R"({"requestId":"drop-3","type":"projectAt","v":1,"x":12,"y":40.5})"},
        {BoardIn(BoardIn::Command{BoardCommand::exportBoard}), R"({"name":"export","type":"command","v":1})"},
        {BoardIn(BoardIn::SetView{BoardView::graph}), R"({"type":"setView","v":1,"view":"graph"})"},
        {BoardIn(BoardIn::FlushRender{}), R"({"type":"flushRender","v":1})"},
    };
    for (const auto &[message, golden] : cases) {
        // The golden texts hold a ç as UTF-8 bytes, so they are decoded as UTF-8 before comparing.
        EXPECT_EQ(message.json(), QString::fromUtf8(golden));
    }
}

// JSON has no way to write NaN. The whole message is refused, so the page gets no point with a
// null in it.
TEST(BoardIn, APointThatIsNoNumberIsNotWritten)
{
    EXPECT_EQ(BoardIn(BoardIn::ProjectAt{QStringLiteral("r"), std::nan(""), 0}).json(), std::nullopt);
}

// fileExtension both judges a key and reads its extension: no value means that the key is not one
// of a board file.
TEST(BoardFileOpener, TellsBoardFileKeysAndTheirExtension)
{
    const QString uuid = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    const QString owner = QStringLiteral("ab_1-C");
    // The UUID may be in either letter case, but the extension must be lower case. A ".shared"
    // part before it is allowed and left out of the result. The owner is a single non-empty part
    // in which a dot or an accented letter is refused. The shortened UUID has 11 digits in its
    // last group where 12 are needed.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("u/%1/%2.pdf").arg(owner, uuid), QStringLiteral("pdf")},
        {QStringLiteral("u/%1/%2.shared.pdf").arg(owner, uuid.toLower()), QStringLiteral("pdf")},
        {QStringLiteral("u/%1/%2.mov").arg(owner, uuid), QStringLiteral("mov")},
        {QStringLiteral("u/%1/%2.mp4").arg(owner, uuid), QStringLiteral("mp4")},
        {QStringLiteral("u/%1/%2.png").arg(owner, uuid), std::nullopt},
        {QStringLiteral("u/%1/%2.PDF").arg(owner, uuid), std::nullopt},
        {QStringLiteral("u//%1.pdf").arg(uuid), std::nullopt},
        {QStringLiteral("u/ané/%1.pdf").arg(uuid), std::nullopt},
        {QStringLiteral("u/a.b/%1.pdf").arg(uuid), std::nullopt},
        {QStringLiteral("u/%1/3F2504E0-4F89-11D3-9A0C-0305E82C330.pdf").arg(owner), std::nullopt},
        {QStringLiteral("u/%1/%2").arg(owner, uuid), std::nullopt},
        {QStringLiteral("u/%1/x/%2.pdf").arg(owner, uuid), std::nullopt},
        {QStringLiteral("v/%1/%2.pdf").arg(owner, uuid), std::nullopt},
    };
    for (const auto &[key, extension] : cases) {
        EXPECT_EQ(BoardFileOpener::fileExtension(key), extension) << key.toStdString();
    }

    // 300 characters pass, 301 do not.
    const QString tail = QLatin1Char('/') + uuid + QStringLiteral(".pdf");
    // The tail is 41 characters: a slash, 36 for the UUID and 4 for ".pdf". With "u/" in front,
    // 300 - 2 - 41 leaves 257 letters for the owner.
    const QString longest = QStringLiteral("u/") + QString(300 - 2 - tail.size(), QLatin1Char('a')) + tail;
    ASSERT_EQ(longest.size(), 300);
    EXPECT_EQ(BoardFileOpener::fileExtension(longest), QStringLiteral("pdf"));
    // Cutting off "u/" and putting "u/a" in its place makes the owner one letter longer, so the
    // key has 301 characters and is otherwise still valid.
    EXPECT_EQ(BoardFileOpener::fileExtension(QStringLiteral("u/a") + longest.mid(2)), std::nullopt);
}

// The extension comes from the key and not from the name, so a name cannot pass a file off as
// another kind.
TEST(BoardFileOpener, MakesASafeNameWithTheKeysExtension)
{
    // Only the last path part is kept, without control characters or outer spaces: "folder/
    // nota.pdf " gives "nota.pdf". An extension that already matches in any letter case is kept,
    // and a different one gets the key's added, as in "video.mov.pdf". Names with nothing usable
    // left, such as "..", become "arquivo". A trailing slash does not empty the name: "a/" gives
    // "a.pdf". The null character is built with QChar(0) because it could not be seen in a
    // literal.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Contrato"), QStringLiteral("Contrato.pdf")},
        {QStringLiteral("Relatorio.PDF"), QStringLiteral("Relatorio.PDF")},
        {QStringLiteral("folder/ nota.pdf "), QStringLiteral("nota.pdf")},
        {QString(), QStringLiteral("arquivo.pdf")},
        {QStringLiteral("."), QStringLiteral("arquivo.pdf")},
        {QStringLiteral(".."), QStringLiteral("arquivo.pdf")},
        {QStringLiteral("video.mov"), QStringLiteral("video.mov.pdf")},
        {QStringLiteral("../../.bashrc"), QStringLiteral(".bashrc.pdf")},
        {QStringLiteral("a/"), QStringLiteral("a.pdf")},
        {QStringLiteral("x") + QChar(0) + QStringLiteral(".desktop\n"), QStringLiteral("x.desktop.pdf")},
    };
    for (const auto &[name, safe] : cases) {
        EXPECT_EQ(BoardFileOpener::safeName(name, kPdfKey), safe) << name.toStdString();
    }
    // Without a board file key the name keeps its own extension.
    EXPECT_EQ(BoardFileOpener::safeName(QStringLiteral("nota"), QStringLiteral("x")), QStringLiteral("nota"));
}

} // namespace
} // namespace vx
