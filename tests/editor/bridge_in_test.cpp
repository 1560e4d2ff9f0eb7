/*
 * Checks the JSON text that the host's messages to the page turn into. A typed message is wrapped
 * in a BridgeIn, whose json() gives the text or nothing when it cannot be written. Some tests
 * compare that text character by character, which covers key order, escapes and number form;
 * others parse it and compare trees, where only the content counts. The fixture file at the end is
 * the contract shared with the page's own tests.
 */
#include "editor/bridge_in.h"
#include "editor/bridge_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vx;

namespace {

// Sets the colours and chrome only. The other keys seen in the expected texts, such as
// "font":"sans", "size":"M" and "hideDone":false, come from the defaults of Theme, so changing a
// default breaks the init messages below.
Theme yellowTheme()
{
    Theme theme;
    theme.bg = QStringLiteral("#FFE680");
    theme.fg = QStringLiteral("#1D1D1F");
    theme.accent = QStringLiteral("#8C7207");
    theme.chrome = QStringLiteral("light");
    return theme;
}

// A theme with every optional field set.
Theme fullTheme()
{
    // Starts from the yellow theme and overrides its chrome, so the colours stay the same in both.
    // glass and hideMarks are written only when set: neither key appears in the init messages, and
    // both do here.
    Theme theme = yellowTheme();
    theme.font = EditorFont::mono;
    theme.size = TextSize::L;
    theme.hideDone = true;
    theme.chrome = QStringLiteral("dark");
    theme.glass = true;
    theme.hideMarks = true;
    return theme;
}

// For comparisons where key order does not matter. A message that could not be written becomes an
// empty object, so it fails against an example with content instead of crashing.
QJsonObject parsed(const BridgeIn &message)
{
    return QJsonDocument::fromJson(message.json().value_or(QString()).toUtf8()).object();
}

// Wraps the text in an array because QJsonDocument reads only an object or an array at the top,
// then takes the one element back out. The result of read() is dereferenced unchecked, so the
// argument must be valid JSON.
JSONValue value(const char *json)
{
    return *JSONValue::read(QJsonDocument::fromJson(QByteArray("[") + json + "]").array().first());
}

// One row of the table: a label for failure output, the message, and the exact text expected of
// it. The messages are given as their own types and convert to BridgeIn.
struct Golden {
    const char *name;
    BridgeIn message;
    const char *json;
};

} // namespace

// The comparison is on the whole text, so a new key, a missing one or a changed order in any
// listed message fails. A change made on purpose has to be made in the table as well.
TEST(BridgeIn, WritesEveryMessageWithSortedKeysAndOnlyItsOwnKeys)
{
    // How an absent value is written depends on the message. A member without a picture gets
    // "avatarUrl":null, a colour command without a colour "value":null and an empty drop
    // "payload":null, while a note outside every project has no folderId key at all. For a live
    // transcript the two differ in meaning: no segments key when stopped, an empty array when
    // nothing has been said yet. Object keys are sorted, but arrays keep their order: capabilities
    // has four fixed names, followed by those that the voice, chrome and tab flags add.
    const std::vector<Golden> goldens{
        {"focus", BridgeIn::Focus{}, R"({"type":"focus","v":1})"},
        {"toggleAuthorship", BridgeIn::ToggleAuthorship{}, R"({"type":"toggleAuthorship","v":1})"},
        {"toggleSections", BridgeIn::ToggleSections{}, R"({"type":"toggleSections","v":1})"},
        {"toggleRight", BridgeIn::ToggleRight{}, R"({"type":"toggleRight","v":1})"},
        {"init in a window, no ticket yet",
         BridgeIn::Initialize{.noteId = "n1",
                              .wsUrl = "wss://api.vellumix.test/notes/n1",
                              .ticket = "",
                              .user = Peer{"Ana", "#4A47B8"},
                              .theme = yellowTheme(),
                              .locale = AppLanguage::pt,
                              .voice = true,
                              .chrome = true},
         R"({"capabilities":["canvas","imageViewer","dictation","linkPreview","voice","chrome"],)"
         R"("locale":"pt-BR","noteId":"n1","theme":{"accent":"#8C7207","bg":"#FFE680","chrome":"light",)"
         R"("compactTags":false,"fg":"#1D1D1F","font":"sans","hideDone":false,"size":"M","view":"text"},)"
         R"("ticket":"","type":"init","user":{"color":"#4A47B8","name":"Ana"},"v":1,)"
         R"("wsUrl":"wss://api.vellumix.test/notes/n1"})"},
        {"init of a project sticky in a tab",
         BridgeIn::Initialize{.noteId = "p1",
                              .wsUrl = "wss://h/x",
                              .ticket = "t-1",
                              .user = Peer{"Bo", "#13707F"},
                              .theme = yellowTheme(),
                              .locale = AppLanguage::en,
                              .project = BridgeProject{"f1", "Plano"},
                              .tab = true},
         R"({"capabilities":["canvas","imageViewer","dictation","linkPreview","tab"],)"
         R"("locale":"en","noteId":"p1","project":{"folderId":"f1","name":"Plano"},)"
         R"("theme":{"accent":"#8C7207","bg":"#FFE680","chrome":"light",)"
         R"("compactTags":false,"fg":"#1D1D1F","font":"sans","hideDone":false,"size":"M","view":"text"},)"
         R"("ticket":"t-1","type":"init","user":{"color":"#13707F","name":"Bo"},"v":1,"wsUrl":"wss://h/x"})"},
        {"theme with every optional", BridgeIn::ThemeChanged{fullTheme()},
         R"({"theme":{"accent":"#8C7207","bg":"#FFE680","chrome":"dark","compactTags":false,"fg":"#1D1D1F",)"
         R"("font":"mono","glass":true,"hideDone":true,"hideMarks":true,"size":"L","view":"text"},)"
         R"("type":"theme","v":1})"},
        {"ticket", BridgeIn::Ticket{"abc"}, R"({"ticket":"abc","type":"ticket","v":1})"},
        {"imageUploaded", BridgeIn::ImageUploaded{"l1", "u/me/0A1B2C3D-0000-0000-0000-000000000000.png"},
         R"({"key":"u/me/0A1B2C3D-0000-0000-0000-000000000000.png","localId":"l1","type":"imageUploaded","v":1})"},
        {"imageFailed", BridgeIn::ImageFailed{"l2"}, R"({"localId":"l2","type":"imageFailed","v":1})"},
        {"members, one without picture",
         BridgeIn::Members{{BridgeMember{"u1", "Ana", "a@x.test", std::nullopt},
                            BridgeMember{"u2", "Bo", "b@x.test", QStringLiteral("https://cdn.test/b.png")}}},
         R"({"members":[{"avatarUrl":null,"email":"a@x.test","name":"Ana","userId":"u1"},)"
         R"({"avatarUrl":"https://cdn.test/b.png","email":"b@x.test","name":"Bo","userId":"u2"}],)"
         R"("type":"members","v":1})"},
        {"notes, one outside every project",
         BridgeIn::Notes{{BridgeNote{"n1", "Compras", QStringLiteral("leite"), QStringLiteral("#FFE680"), std::nullopt},
                          BridgeNote{"n2", "", QStringLiteral(""), QStringLiteral("#A8D8FF"), QStringLiteral("f1")}}},
         R"({"notes":[{"color":"#FFE680","id":"n1","preview":"leite","title":"Compras"},)"
         R"({"color":"#A8D8FF","folderId":"f1","id":"n2","preview":"","title":""}],"type":"notes","v":1})"},
        {"projects, one without its sticky",
         BridgeIn::Projects{{BridgeProjectRef{"f1", "Casa", QStringLiteral("#B9F0B0")},
                             BridgeProjectRef{"f2", "Obra", std::nullopt}}},
         R"({"projects":[{"color":"#B9F0B0","folderId":"f1","name":"Casa"},{"folderId":"f2","name":"Obra"}],)"
         R"("type":"projects","v":1})"},
        {"format without value", BridgeIn::Format{FormatCommand::bold},
         R"({"command":"bold","type":"format","v":1})"},
        {"format with a null value", BridgeIn::Format{FormatCommand::color(std::nullopt)},
         R"({"command":"color","type":"format","v":1,"value":null})"},
        {"format with a block kind", BridgeIn::Format{FormatCommand::block(BlockKind::heading2)},
         R"({"command":"block","type":"format","v":1,"value":"heading2"})"},
        {"format with an integer", BridgeIn::Format{FormatCommand::weight(700)},
         R"({"command":"weight","type":"format","v":1,"value":700})"},
        {"format sorting a list", BridgeIn::Format{FormatCommand::sortList("person")},
         R"({"command":"sortList","type":"format","v":1,"value":"person"})"},
        {"sourceTicket", BridgeIn::SourceTicket{"n9", "tk", "wss://api.test/notes/n9"},
         R"({"noteId":"n9","ticket":"tk","type":"sourceTicket","v":1,"wsUrl":"wss://api.test/notes/n9"})"},
        {"sourceDenied", BridgeIn::SourceDenied{"n9"}, R"({"noteId":"n9","type":"sourceDenied","v":1})"},
        {"removeBlocks", BridgeIn::RemoveBlocks{{"b1", "b2"}},
         R"({"blockIds":["b1","b2"],"type":"removeBlocks","v":1})"},
        {"dropPayload without payload", BridgeIn::DropPayload{}, R"({"payload":null,"type":"dropPayload","v":1})"},
        {"dropPayload with a value", BridgeIn::DropPayload{value(R"({"z":[1,2.5,"a/b"],"a":{"y":null,"x":true}})")},
         R"({"payload":{"a":{"x":true,"y":null},"z":[1,2.5,"a/b"]},"type":"dropPayload","v":1})"},
        {"scrollToBlock", BridgeIn::ScrollToBlock{"b7"}, R"({"blockId":"b7","type":"scrollToBlock","v":1})"},
        {"find", BridgeIn::Find{FindAction::previous}, R"({"action":"previous","type":"find","v":1})"},
        {"scroll without gesture", BridgeIn::ScrollPhaseChanged{ScrollPhase::mouse},
         R"({"phase":"none","type":"scrollPhase","v":1})"},
        {"scroll momentum", BridgeIn::ScrollPhaseChanged{ScrollPhase::momentumBegan},
         R"({"phase":"momentumBegan","type":"scrollPhase","v":1})"},
        {"canvasReady", BridgeIn::CanvasReady{"b1", "d1"},
         R"({"blockId":"b1","boardId":"d1","type":"canvasReady","v":1})"},
        {"boardAsset", BridgeIn::BoardAsset{"r1", "aGk/+w==", "image/png"},
         R"({"dataBase64":"aGk/+w==","mime":"image/png","requestId":"r1","type":"boardAsset","v":1})"},
        {"boardAssetFailed", BridgeIn::BoardAssetFailed{"r1"}, R"({"requestId":"r1","type":"boardAssetFailed","v":1})"},
        {"dictationLevel", BridgeIn::DictationLevel{"b1", 0.25, 1500},
         R"({"blockId":"b1","elapsedMs":1500,"level":0.25,"type":"dictationLevel","v":1})"},
        {"dictationLevel of silence", BridgeIn::DictationLevel{"b1", 0, 0},
         R"({"blockId":"b1","elapsedMs":0,"level":0,"type":"dictationLevel","v":1})"},
        {"dictationStatus without error", BridgeIn::DictationStatus{"b1", DictationBridgeStatus::paused, std::nullopt},
         R"({"blockId":"b1","status":"paused","type":"dictationStatus","v":1})"},
        {"dictationStatus uploaded, with its memo",
         BridgeIn::DictationStatus{"b1", DictationBridgeStatus::uploaded, std::nullopt, QStringLiteral("k/1.m4a"), 83000},
         R"({"audioKey":"k/1.m4a","blockId":"b1","durationMs":83000,"status":"uploaded","type":"dictationStatus","v":1})"},
        {"dictationStatus with error",
         BridgeIn::DictationStatus{"b1", DictationBridgeStatus::failed, QStringLiteral("sem rede")},
         R"({"blockId":"b1","error":"sem rede","status":"failed","type":"dictationStatus","v":1})"},
        {"imageSaved", BridgeIn::ImageSaved{true}, R"({"ok":true,"type":"imageSaved","v":1})"},
        {"projectCards",
         BridgeIn::ProjectCards{{ProjectCardRow{"n1", "Casa", "[ ] pintar", "#FFE680", 1700000000000}},
                                {ProjectSuggestionRow{"n2", "Obra", "#A8D8FF", std::nullopt, std::nullopt,
                                                      QStringLiteral("mesmo tema")}}},
         R"({"cards":[{"color":"#FFE680","noteId":"n1","preview":"[ ] pintar","title":"Casa",)"
         R"("updatedAt":1700000000000}],"suggestions":[{"color":"#A8D8FF","noteId":"n2","reason":"mesmo tema",)"
         R"("title":"Obra"}],"type":"projectCards","v":1})"},
        {"projectAggregates",
         BridgeIn::ProjectAggregates{{ProjectAggregateRow{"n3", QStringLiteral("n1"), std::nullopt, "Resumo",
                                                          {{"Metas", 1}, {"Prazos", 2}}, std::nullopt}}},
         R"({"items":[{"noteId":"n3","outline":[{"depth":1,"label":"Metas"},{"depth":2,"label":"Prazos"}],)"
         R"("parentId":"n1","title":"Resumo"}],"type":"projectAggregates","v":1})"},
        {"voiceText", BridgeIn::VoiceText{"", true}, R"({"final":true,"text":"","type":"voiceText","v":1})"},
        {"liveTranscript when stopped", BridgeIn::LiveTranscript{}, R"({"type":"liveTranscript","v":1})"},
        {"liveTranscript with no segments yet", BridgeIn::LiveTranscript{QList<BridgeLiveSegment>{}},
         R"({"segments":[],"type":"liveTranscript","v":1})"},
        {"liveTranscript with a segment",
         BridgeIn::LiveTranscript{QList<BridgeLiveSegment>{{"Ana", 0, 9007199254740993, "oi"}}},
         R"({"segments":[{"endMs":9007199254740993,"speaker":"Ana","startMs":0,"text":"oi"}],)"
         R"("type":"liveTranscript","v":1})"},
    };

    // The trace names the row, since a failure in the loop would otherwise point at the same line
    // for each of them.
    for (const Golden &golden : goldens) {
        SCOPED_TRACE(golden.name);
        const auto json = golden.message.json();
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(json.has_value());
        EXPECT_EQ(json->toStdString(), std::string(golden.json));
    }
}

// The text is meant to stand inside a script as well as to be JSON, so it has to satisfy both. The
// sample mixes characters that need an escape with some that must stay as they are.
TEST(BridgeIn, TextIsSafeInsideAScriptCall)
{
    // Quotes, backslashes and control characters are escaped as JSON requires;
    // the two script line terminators and a lone surrogate become \u escapes;
    // other text, "/" included, is written as is.
    QString text = QStringLiteral("a/\"b\\\n\t\x01\u00e9\u2028\u2029\U0001F600");
    // Appended on its own because half a surrogate pair is not a character that a string literal
    // can name.
    text.append(QChar(0xD800));
    const auto json = BridgeIn(BridgeIn::VoiceText{text, false}).json();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(*json, QStringLiteral(R"({"final":false,"text":"a/\"b\\\n\t\u0001)") +
                         QStringLiteral("\u00e9") + QStringLiteral(R"(\u2028\u2029)") +
                         QStringLiteral("\U0001F600") + QStringLiteral(R"(\ud800","type":"voiceText","v":1})"));

    // A JSON reader gives back the same string.
    text.chop(1);
    // The lone surrogate was the last UTF-16 unit and is gone now. The emoji before it takes two
    // units and stays whole, so the remaining text is valid and can be compared after a round
    // trip.
    const auto valid = BridgeIn(BridgeIn::VoiceText{text, false}).json();
    ASSERT_TRUE(valid.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(valid->toUtf8()).object().value("text").toString(), text);
}

// Two ways of writing the same message are held together here: the direct one behind json() and
// the general one of bridgeJsonText(). A change to escaping or key order in one of them alone
// fails this test.
TEST(BridgeIn, ALiveTranscriptReadsAsTheSameTreeWouldWrite)
{
    // The transcript's text is written straight from its segments; it must
    // be the very text of the same message as a tree, escapes and all.
    QString awkward = QStringLiteral("\"aspas\" \\ e\n\u2028 \U0001F600 fim");
    // A low surrogate without its high half; the test above covers the opposite half.
    awkward.append(QChar(0xDC00));
    // Each row has its own trap. 9007199254740993 is 2^53 + 1, which a double cannot hold: passing
    // through one would give ...992. The others bring a negative start, an empty speaker and text,
    // quotes in the speaker's name, and a control character next to a tab and a slash.
    const QList<BridgeLiveSegment> segments{
        {"eu", 0, 1200, "bom dia"},
        {"eles", 1200, 9007199254740993, awkward},
        {"", -5, 0, ""},
        {"Falante \"2\"", 42, 43, QStringLiteral("\x01\t/")},
    };
    // Built from each segment's own toJson(), so the expected text follows the segment type when
    // it gains a field, and the direct writer has to follow too.
    QJsonArray tree;
    for (const BridgeLiveSegment &segment : segments) {
        tree.append(segment.toJson());
    }
    // The keys are listed out of order on purpose of no effect: QJsonObject keeps them sorted, so
    // the text begins with "segments" either way.
    const QJsonObject message{{"v", 1}, {"type", "liveTranscript"}, {"segments", tree}};

    const auto json = BridgeIn(BridgeIn::LiveTranscript{segments}).json();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(*json, *bridgeJsonText(message));
}

// JSON has no form for NaN or infinity. The message must then give no text at all, rather than a
// null or a 0 that the page would take for a real level.
TEST(BridgeIn, ANumberJsonCannotHoldFailsTheMessage)
{
    for (const double level : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(BridgeIn(BridgeIn::DictationLevel{"b1", level, 10}).json().has_value());
    }
    // The same message with an ordinary level is written, which shows that the number alone caused
    // the failures above.
    EXPECT_TRUE(BridgeIn(BridgeIn::DictationLevel{"b1", 1, 10}).json().has_value());
}

// The page's own tests read these messages from the same file and carry
// each out, so the two sides cannot drift apart unnoticed.
TEST(BridgeIn, WritesTheExampleMessagesThePageReads)
{
    // The path starts at the source directory given by the build, so the test does not depend on
    // the directory it is run from.
    QFile file(QStringLiteral(VX_SOURCE_DIR "/tests/fixtures/bridge/host-messages.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A file that does not parse gives an empty object; the comparisons below then fail, since
    // neither a theme nor the list of commands matches nothing.
    const QJsonObject examples = QJsonDocument::fromJson(file.readAll()).object();

    // Compared as trees, so the fixture may be laid out and ordered for reading. The theme with
    // every optional is used so that the page's side meets those keys too.
    EXPECT_EQ(parsed(BridgeIn::ThemeChanged{fullTheme()}), examples.value(QStringLiteral("theme")).toObject());

    // The order matters: each command is matched with the fixture's "format" entry at the same
    // index. These 17 take the indexes 0 to 16, and a command added here needs its example at the
    // same place in the file.
    std::vector<FormatCommand> commands{
        FormatCommand::bold,
        FormatCommand::italic,
        FormatCommand::underline,
        FormatCommand::strike,
        FormatCommand::code,
        FormatCommand::link,
        FormatCommand::status,
        FormatCommand::date,
        FormatCommand::mention,
        FormatCommand::noteRef,
        FormatCommand::at,
        FormatCommand::color(QStringLiteral("#943154")),
        FormatCommand::color(std::nullopt),
        FormatCommand::highlight(QStringLiteral("#FFE680")),
        FormatCommand::highlight(QStringLiteral("g:blue")),
        FormatCommand::highlight(QStringLiteral("g:#1F5FBF")),
        FormatCommand::highlight(std::nullopt),
    };
    // The nine block kinds follow at the indexes 17 to 25, in this order.
    for (const BlockKind kind : {BlockKind::paragraph, BlockKind::heading1, BlockKind::heading2, BlockKind::heading3,
                                 BlockKind::bulletList, BlockKind::orderedList, BlockKind::taskList,
                                 BlockKind::blockquote, BlockKind::details}) {
        commands.push_back(FormatCommand::block(kind));
    }
    // The last six take the indexes 26 to 31, which makes 32 commands. weight and fontSize appear
    // once with a value and once without, as colour and highlight do above.
    for (const FormatCommand &command :
         {FormatCommand::sortList(QStringLiteral("status")), FormatCommand::sortList(QStringLiteral("person")),
          FormatCommand::weight(600), FormatCommand::weight(std::nullopt),
          FormatCommand::fontSize(QStringLiteral("large")), FormatCommand::fontSize(std::nullopt)}) {
        commands.push_back(command);
    }
    const QJsonArray format = examples.value(QStringLiteral("format")).toArray();
    // Fatal, because the loop below indexes the array by the commands' count. It also catches an
    // example added on one side only, and a missing "format" key, which reads as an empty array.
    ASSERT_EQ(format.size(), qsizetype(commands.size()));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The name narrows a failure down but is not unique: colour, for one, occurs with a value
        // and with none.
        SCOPED_TRACE(commands[i].name().toStdString());
        EXPECT_EQ(parsed(BridgeIn::Format{commands[i]}), format.at(qsizetype(i)).toObject());
    }
}
