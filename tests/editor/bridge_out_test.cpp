/*
 * Checks how JSON messages from the editor page become typed BridgeOut values and how bad ones are
 * turned away. One table pairs a message with the value it must decode to, another with the kind
 * of rejection and, for unknown types, the type name reported. Their texts pass through message(),
 * which restores real quotes and fills in the long keys, and then reach BridgeOut::decode. The
 * other tests hold decode and decodeBody to the same answers, check which sources count as board
 * assets, and feed randomly damaged messages to both entry points.
 */
#include "editor/bridge_out.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace vx;

namespace {

using Rejection = BridgeOut::DecodeError;

// The last path segment is a UUID plus extension. That shape matters: the rejection table shows
// that saveImage with u/user_1/not-a-uuid.png is refused.
const QString kKey = QStringLiteral("u/user_1/0a1b2c3d-4e5f-6789-abcd-ef0123456789.png");
// One group is in upper case on purpose. The accepted fetchBoardAsset row uses this id, so board
// ids must pass in either case, unlike the asset file name below.
const QString kBoard = QStringLiteral("0a1b2c3d-4e5f-6789-ABCD-ef0123456789");
// 64 lower-case hex digits. The letters among them matter, because the board asset test
// upper-cases this name and expects a refusal, which digits alone could not show.
const QString kFile = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Lets a test write messages with single quotes and placeholders for the long
// keys: KEY (image key), BOARD (board id), FILE (asset file name).
QByteArray message(const char *text)
{
    // The replacements are case sensitive, so KEY, BOARD and FILE are swapped wherever they stand
    // in capitals while field names such as boardId stay as they are. None of the inserted values
    // contains another placeholder, so the order of the three does not change the result.
    QString json = QString::fromUtf8(text);
    // Every single quote becomes a double one, so a message written this way cannot hold an
    // apostrophe inside a text.
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    json.replace(QStringLiteral("KEY"), kKey);
    json.replace(QStringLiteral("BOARD"), kBoard);
    json.replace(QStringLiteral("FILE"), kFile);
    return json.toUtf8();
}

// Builds the expected payload for the dragBlocks row. The text is wrapped in brackets because
// QJsonDocument parses a whole array or object at the top level, and the first element is then
// taken out: [1,{"k":null}] is parsed as [[1,{"k":null}]]. The read result is dereferenced
// unchecked, so pass valid JSON.
JSONValue value(const char *json)
{
    return *JSONValue::read(QJsonDocument::fromJson(QByteArray("[") + json + "]").array().first());
}

// One message that must decode, with the value it must equal. The text is still a template with
// single quotes and placeholders until message() expands it.
struct Accepted {
    const char *json;
    BridgeOut expected;
};

// One message that must be refused. The type column is compared for unknownType rows alone; reader
// and version rows leave it empty.
struct Rejected {
    const char *json;
    Rejection::Kind kind;
    const char *type;
};

} // namespace

// Optional fields get a row for each state: dragBlocks without a payload and with a null one both
// give an empty DragBlocks, while openNote without blockId gives nullopt. Unknown keys are
// ignored, as the second row shows.
TEST(BridgeOut, DecodesEveryMessageOfThePage)
{
    // Some rows fix less obvious rules. A selection without a rect decodes to an empty Selection
    // even though it names a block. A weight given as text and a size given as a number are
    // dropped from the marks without refusing the message. The count 1.0 is taken as the integer
    // 1, and a rect may have a negative x or a zero height, since negative widths and heights are
    // what get refused.
    const std::vector<Accepted> cases{
        {"{'v':1,'type':'ready'}", BridgeOut::Ready{}},
        {"{'v':1,'type':'ready','unknown':{'a':[1]}}", BridgeOut::Ready{}},
        {"{'v':1,'type':'needTicket'}", BridgeOut::NeedTicket{}},
        {"{'v':1,'type':'preview','text':'Compras\\n[ ] leite'}", BridgeOut::Preview{"Compras\n[ ] leite"}},
        {"{'v':1,'type':'preview','text':''}", BridgeOut::Preview{""}},
        {"{'v':1,'type':'status','status':'offline'}", BridgeOut::Status{ConnectionStatus::offline}},
        {"{'v':1,'type':'uploadImage','localId':'l1','dataBase64':'aGk=','mime':'image/png'}",
         BridgeOut::UploadImage{"l1", "aGk=", "image/png"}},
        {"{'v':1,'type':'peers','peers':[]}", BridgeOut::Peers{}},
        {"{'v':1,'type':'peers','peers':[{'name':'Ana','color':'#B4441B'}]}",
         BridgeOut::Peers{{Peer{"Ana", "#B4441B"}}}},
        {"{'v':1,'type':'openLink','href':''}", BridgeOut::OpenLink{""}},
        {"{'v':1,'type':'openNote','noteId':'n1'}", BridgeOut::OpenNote{"n1", std::nullopt}},
        {"{'v':1,'type':'openNote','noteId':'n1','blockId':'b2'}", BridgeOut::OpenNote{"n1", QStringLiteral("b2")}},
        {"{'v':1,'type':'needSourceTicket','noteId':'n2'}", BridgeOut::NeedSourceTicket{"n2"}},
        {"{'v':1,'type':'blocksMoved','fromNoteId':'n1','blockIds':['a','b']}",
         BridgeOut::BlocksMoved{"n1", {"a", "b"}}},
        {"{'v':1,'type':'dragBlocks'}", BridgeOut::DragBlocks{}},
        {"{'v':1,'type':'dragBlocks','payload':null}", BridgeOut::DragBlocks{}},
        {"{'v':1,'type':'dragBlocks','payload':[1,{'k':null}]}", BridgeOut::DragBlocks{value("[1,{\"k\":null}]")}},
        {"{'v':1,'type':'selection','block':'heading4'}", BridgeOut::Selection{}},
        {"{'v':1,'type':'selection','rect':{'x':1,'y':2.5,'w':0,'h':3},'block':'taskList'}",
         BridgeOut::Selection{EditorSelection{{1, 2.5, 0, 3}, SelectionMarks{}, BlockKind::taskList}}},
        {"{'v':1,'type':'selection','rect':{'x':0,'y':0,'w':4,'h':3},'block':'paragraph',"
         "'marks':{'bold':true,'weight':'700','size':12}}",
         BridgeOut::Selection{EditorSelection{{0, 0, 4, 3}, SelectionMarks{.bold = true}, BlockKind::paragraph}}},
        {"{'v':1,'type':'listSort'}", BridgeOut::ListSortChanged{}},
        {"{'v':1,'type':'listSort','sort':{}}", BridgeOut::ListSortChanged{ListSort{}}},
        {"{'v':1,'type':'listSort','sort':{'person':true}}", BridgeOut::ListSortChanged{ListSort{false, true}}},
        {"{'v':1,'type':'taskCounts','todo':0,'doing':0,'done':0}", BridgeOut::TaskCountsChanged{TaskCounts{}}},
        {"{'v':1,'type':'taskCounts','todo':3,'doing':1.0,'done':2}", BridgeOut::TaskCountsChanged{{3, 1, 2}}},
        {"{'v':1,'type':'createCanvas','blockId':'b1','boardId':'d1'}", BridgeOut::CreateCanvas{"b1", "d1"}},
        {"{'v':1,'type':'openBoard','noteId':'d1'}", BridgeOut::OpenBoard{"d1"}},
        {"{'v':1,'type':'fetchBoardAsset','boardId':'BOARD','src':'cap:FILE','requestId':'r1'}",
         BridgeOut::FetchBoardAsset{"r1", kBoard, "cap:" + kFile}},
        {"{'v':1,'type':'dictationStart','blockId':'b'}", BridgeOut::DictationStart{"b"}},
        {"{'v':1,'type':'dictationStop','blockId':'b'}", BridgeOut::DictationStop{"b"}},
        {"{'v':1,'type':'dictationPause','blockId':'b'}", BridgeOut::DictationPause{"b"}},
        {"{'v':1,'type':'dictationResume','blockId':'b'}", BridgeOut::DictationResume{"b"}},
        {"{'v':1,'type':'dictationCancel','blockId':'b'}", BridgeOut::DictationCancel{"b"}},
        {"{'v':1,'type':'dictationRetry','blockId':'b'}", BridgeOut::DictationRetry{"b", std::nullopt}},
        {"{'v':1,'type':'dictationDiscard','blockId':'b','dictationId':'d9'}",
         BridgeOut::DictationDiscard{"b", QStringLiteral("d9")}},
        {"{'v':1,'type':'haptic','style':'drop'}", BridgeOut::Haptic{HapticStyle::drop}},
        {"{'v':1,'type':'saveImage','src':'KEY'}", BridgeOut::SaveImage{kKey}},
        {"{'v':1,'type':'imageOpen','src':'KEY','rect':{'x':-5,'y':1,'w':10,'h':0}}",
         BridgeOut::ImageOpen{kKey, {-5, 1, 10, 0}}},
        {"{'v':1,'type':'imagePeek','src':'KEY','down':false}", BridgeOut::ImagePeek{kKey, false}},
        {"{'v':1,'type':'projectSuggestion','noteId':'n1','accept':false}",
         BridgeOut::ProjectSuggestion{"n1", false}},
        {"{'v':1,'type':'dragOutNote','noteId':'n1','screenX':10.5,'screenY':-3}",
         BridgeOut::DragOutNote{"n1", 10.5, -3}},
        {"{'v':1,'type':'deleteAggregate','noteId':'n1'}", BridgeOut::DeleteAggregate{"n1"}},
        {"{'v':1,'type':'voiceHold','on':true}", BridgeOut::VoiceHold{true}},
        {"{'v':1,'type':'titleOffscreen','offscreen':false}", BridgeOut::TitleOffscreen{false}},
        {"{'v':1,'type':'paneChanged'}", BridgeOut::PaneChanged{}},
        {"{'v':1,'type':'paneChanged','side':'authorship'}", BridgeOut::PaneChanged{BridgeOut::PaneSide::authorship}},
        {"{'v':1,'type':'newProjectSticky'}", BridgeOut::NewProjectSticky{}},
        {"{'v':1,'type':'openCopilot'}", BridgeOut::OpenCopilot{}},
        {"{'v':1,'type':'newMeeting'}", BridgeOut::NewMeeting{}},
        {"{'v':1,'type':'refreshProject'}", BridgeOut::RefreshProject{}},
    };

    for (const Accepted &accepted : cases) {
        // Prints the template of the row with any failure below, since comparing whole messages
        // with EXPECT_TRUE would otherwise show just a false.
        SCOPED_TRACE(accepted.json);
        const auto decoded = BridgeOut::decode(message(accepted.json));
        // This has to be an ASSERT: the next line dereferences the optional, which must not happen
        // when decoding failed. It also ends the test at the first row that does not decode.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == accepted.expected);
    }
}

TEST(BridgeOut, RejectsWithTheFirstFailedCheck)
{
    // Several rows differ from a valid message in one detail. Of the two long cap: sources, the
    // first begins with an upper-case A and the second has 63 digits instead of 64; the board id
    // in the row after them ends in 11 digits instead of 12. A null text counts as a missing field
    // (unknownType), whereas a null v or a null side of a rect already fails in the reader.
    const std::vector<Rejected> cases{
        // The reader: not JSON, not an object, envelope missing or mistyped,
        // and any known key of the wrong type, whatever the message's type.
        {"{'v':1,'type':'ready'", Rejection::reader, ""},
        {"[{'v':1,'type':'ready'}]", Rejection::reader, ""},
        {"{'type':'ready'}", Rejection::reader, ""},
        {"{'v':null,'type':'ready'}", Rejection::reader, ""},
        {"{'v':'1','type':'ready'}", Rejection::reader, ""},
        {"{'v':1.5,'type':'ready'}", Rejection::reader, ""},
        {"{'v':1}", Rejection::reader, ""},
        {"{'v':1,'type':3}", Rejection::reader, ""},
        {"{'v':1,'type':'ready','down':'yes'}", Rejection::reader, ""},
        {"{'v':1,'type':'ready','todo':'3'}", Rejection::reader, ""},
        {"{'v':1,'type':'preview','text':3}", Rejection::reader, ""},
        {"{'v':1,'type':'status','status':'away'}", Rejection::reader, ""},
        {"{'v':1,'type':'taskCounts','todo':1.5,'doing':0,'done':0}", Rejection::reader, ""},
        {"{'v':1,'type':'imageOpen','src':'KEY','rect':{'x':0,'y':0,'w':1}}", Rejection::reader, ""},
        {"{'v':1,'type':'imageOpen','src':'KEY','rect':{'x':0,'y':0,'w':1,'h':null}}", Rejection::reader, ""},
        {"{'v':1,'type':'peers','peers':[{'name':'Ana'}]}", Rejection::reader, ""},
        {"{'v':1,'type':'peers','peers':['Ana']}", Rejection::reader, ""},
        {"{'v':1,'type':'blocksMoved','fromNoteId':'n','blockIds':['a',1]}", Rejection::reader, ""},
        {"{'v':1,'type':'ready','marks':{'italic':'yes'}}", Rejection::reader, ""},
        {"{'v':1,'type':'selection','marks':{'color':3}}", Rejection::reader, ""},
        {"{'v':1,'type':'listSort','sort':{'status':1}}", Rejection::reader, ""},
        {"{'v':1,'type':'ready','payload':[1],'screenX':'left'}", Rejection::reader, ""},
        // The version, before the type is looked at.
        {"{'v':2,'type':'ready'}", Rejection::version, ""},
        {"{'v':2,'type':'nonsense'}", Rejection::version, ""},
        {"{'v':0,'type':'ready'}", Rejection::version, ""},
        // Unknown types, and known types missing a field or failing a check.
        {"{'v':1,'type':'Ready'}", Rejection::unknownType, "Ready"},
        {"{'v':1,'type':'nonsense'}", Rejection::unknownType, "nonsense"},
        {"{'v':1,'type':''}", Rejection::unknownType, ""},
        {"{'v':1,'type':'preview'}", Rejection::unknownType, "preview"},
        {"{'v':1,'type':'preview','text':null}", Rejection::unknownType, "preview"},
        {"{'v':1,'type':'status'}", Rejection::unknownType, "status"},
        {"{'v':1,'type':'uploadImage','localId':'l1','dataBase64':'aGk='}", Rejection::unknownType, "uploadImage"},
        {"{'v':1,'type':'peers'}", Rejection::unknownType, "peers"},
        {"{'v':1,'type':'openLink'}", Rejection::unknownType, "openLink"},
        {"{'v':1,'type':'openNote','blockId':'b'}", Rejection::unknownType, "openNote"},
        {"{'v':1,'type':'needSourceTicket'}", Rejection::unknownType, "needSourceTicket"},
        {"{'v':1,'type':'blocksMoved','fromNoteId':'n1'}", Rejection::unknownType, "blocksMoved"},
        {"{'v':1,'type':'selection','rect':{'x':0,'y':0,'w':1,'h':-1},'block':'paragraph'}", Rejection::unknownType,
         "selection"},
        {"{'v':1,'type':'selection','rect':{'x':0,'y':0,'w':1,'h':1},'block':'Heading1'}", Rejection::unknownType,
         "selection"},
        {"{'v':1,'type':'selection','rect':{'x':0,'y':0,'w':1,'h':1}}", Rejection::unknownType, "selection"},
        {"{'v':1,'type':'taskCounts','todo':0,'doing':-1,'done':0}", Rejection::unknownType, "taskCounts"},
        {"{'v':1,'type':'taskCounts','todo':0,'doing':0}", Rejection::unknownType, "taskCounts"},
        {"{'v':1,'type':'createCanvas','blockId':'b1'}", Rejection::unknownType, "createCanvas"},
        {"{'v':1,'type':'openBoard'}", Rejection::unknownType, "openBoard"},
        {"{'v':1,'type':'fetchBoardAsset','boardId':'BOARD','src':'cap:FILE'}", Rejection::unknownType,
         "fetchBoardAsset"},
        {"{'v':1,'type':'fetchBoardAsset','boardId':'BOARD','src':'cap:A123456789abcdef0123456789abcdef0123456789"
         "abcdef0123456789abcdef','requestId':'r'}",
         Rejection::unknownType, "fetchBoardAsset"},
        {"{'v':1,'type':'fetchBoardAsset','boardId':'BOARD','src':'cap:123456789abcdef0123456789abcdef0123456789"
         "abcdef0123456789abcdef','requestId':'r'}",
         Rejection::unknownType, "fetchBoardAsset"},
        {"{'v':1,'type':'fetchBoardAsset','boardId':'0a1b2c3d-4e5f-6789-abcd-ef012345678','src':'cap:FILE',"
         "'requestId':'r'}",
         Rejection::unknownType, "fetchBoardAsset"},
        {"{'v':1,'type':'dictationStart'}", Rejection::unknownType, "dictationStart"},
        {"{'v':1,'type':'dictationStop'}", Rejection::unknownType, "dictationStop"},
        {"{'v':1,'type':'dictationPause'}", Rejection::unknownType, "dictationPause"},
        {"{'v':1,'type':'dictationResume'}", Rejection::unknownType, "dictationResume"},
        {"{'v':1,'type':'dictationCancel'}", Rejection::unknownType, "dictationCancel"},
        {"{'v':1,'type':'dictationRetry','dictationId':'d'}", Rejection::unknownType, "dictationRetry"},
        {"{'v':1,'type':'dictationDiscard'}", Rejection::unknownType, "dictationDiscard"},
        {"{'v':1,'type':'haptic','style':'tap'}", Rejection::unknownType, "haptic"},
        {"{'v':1,'type':'haptic'}", Rejection::unknownType, "haptic"},
        {"{'v':1,'type':'saveImage','src':'u/user_1/not-a-uuid.png'}", Rejection::unknownType, "saveImage"},
        {"{'v':1,'type':'imageOpen','src':'KEY'}", Rejection::unknownType, "imageOpen"},
        {"{'v':1,'type':'imageOpen','src':'KEY','rect':{'x':0,'y':0,'w':-1,'h':1}}", Rejection::unknownType,
         "imageOpen"},
        {"{'v':1,'type':'imageOpen','src':'https://elsewhere.test/a.png','rect':{'x':0,'y':0,'w':1,'h':1}}",
         Rejection::unknownType, "imageOpen"},
        {"{'v':1,'type':'imagePeek','src':'KEY'}", Rejection::unknownType, "imagePeek"},
        {"{'v':1,'type':'projectSuggestion','noteId':'n1'}", Rejection::unknownType, "projectSuggestion"},
        {"{'v':1,'type':'dragOutNote','noteId':'n1','screenX':1}", Rejection::unknownType, "dragOutNote"},
        {"{'v':1,'type':'dragOutNote','screenX':1,'screenY':2}", Rejection::unknownType, "dragOutNote"},
        {"{'v':1,'type':'deleteAggregate'}", Rejection::unknownType, "deleteAggregate"},
        {"{'v':1,'type':'voiceHold'}", Rejection::unknownType, "voiceHold"},
        {"{'v':1,'type':'titleOffscreen'}", Rejection::unknownType, "titleOffscreen"},
        {"{'v':1,'type':'paneChanged','side':'left'}", Rejection::unknownType, "paneChanged"},
    };

    for (const Rejected &rejected : cases) {
        SCOPED_TRACE(rejected.json);
        // The starting type matches no row, so an unknownType row, even the one that expects an
        // empty name, passes only if decode wrote the type itself.
        Rejection error{Rejection::reader, QStringLiteral("untouched")};
        EXPECT_FALSE(BridgeOut::decode(message(rejected.json), &error).has_value());
        EXPECT_EQ(error.kind, rejected.kind);
        // For the other kinds no type is compared, so decode is free to leave anything there.
        if (rejected.kind == Rejection::unknownType) {
            EXPECT_EQ(error.type, QString::fromUtf8(rejected.type));
        }
    }
}

// A body may arrive as a string holding JSON or as an object that is already parsed, and both must
// give the same message. Other JSON values are refused in two ways: an array is a reader error
// even when it holds a valid message, while numbers, booleans, null and undefined are reported as
// an unknown type named "?".
TEST(BridgeOut, BodiesAsTheWebViewDeliversThem)
{
    const QByteArray text = message("{'v':1,'type':'openNote','noteId':'n1','blockId':'b2'}");
    const BridgeOut expected = BridgeOut::OpenNote{"n1", QStringLiteral("b2")};

    const auto fromText = BridgeOut::decodeBody(QJsonValue(QString::fromUtf8(text)));
    const auto fromObject = BridgeOut::decodeBody(QJsonDocument::fromJson(text).object());
    // Both results are dereferenced next, so the test stops here if either is empty.
    ASSERT_TRUE(fromText && fromObject);
    EXPECT_TRUE(*fromText == expected);
    EXPECT_TRUE(*fromObject == expected);

    Rejection error;
    EXPECT_FALSE(BridgeOut::decodeBody(QJsonArray{QJsonDocument::fromJson(text).object()}, &error));
    EXPECT_EQ(error.kind, Rejection::reader);

    // Null and Undefined are separate rows because Qt keeps them apart: Undefined stands for no
    // value at all.
    for (const QJsonValue &other : {QJsonValue(1), QJsonValue(true), QJsonValue(QJsonValue::Null),
                                     QJsonValue(QJsonValue::Undefined)}) {
        // Cleared on each pass, so the "?" left by the previous value cannot make the next one
        // pass.
        error = {};
        EXPECT_FALSE(BridgeOut::decodeBody(other, &error));
        EXPECT_EQ(error.kind, Rejection::unknownType);
        EXPECT_EQ(error.type, QStringLiteral("?"));
    }
}

// Two forms of source are accepted: cap: followed by the file name, and u/, one user segment,
// /board/, a board id, /assets/ and the file name. The board id passed beside the source is
// checked as well, so a correct source with the id board-1 is refused.
TEST(BridgeOut, BoardAssetSources)
{
    struct Case {
        QString src;
        QString boardId;
        bool asset;
    };
    // Used inside a path while boardId is kBoard. That row is accepted, so the board in the path
    // need not be the one the message names.
    const QString otherBoard = QStringLiteral("ffffffff-ffff-ffff-ffff-ffffffffffff");
    // The id of 36 dashes is accepted, so the check covers length and permitted characters and not
    // the grouping of a UUID; 35 or 37 characters or a g fail. In the user segment a space is
    // allowed, but an empty segment, a dot, two dots, a question mark or a hash is not. Prefixes
    // are case sensitive, and a leading or trailing slash spoils the match.
    const std::vector<Case> cases{
        {"cap:" + kFile, kBoard, true},
        {"cap:" + kFile, QStringLiteral("------------------------------------"), true},
        {"cap:" + kFile.toUpper(), kBoard, false},
        {"cap:" + kFile + "0", kBoard, false},
        {"cap:" + kFile, kBoard.left(35), false},
        {"cap:" + kFile, kBoard + "0", false},
        {"cap:" + kFile, QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef012345678g"), false},
        {"u/user_1/board/" + otherBoard + "/assets/" + kFile, kBoard, true},
        {"u/a b/board/" + kBoard + "/assets/" + kFile, kBoard, true},
        {"u/user_1/board/" + kBoard + "/assets/" + kFile + "/", kBoard, false},
        {"/u/user_1/board/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"u//board/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"u/./board/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"u/../board/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"u/a?b/board/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"u/a#b/board/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"U/user_1/board/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"u/user_1/boards/" + kBoard + "/assets/" + kFile, kBoard, false},
        {"u/user_1/board/" + kBoard.left(35) + "/assets/" + kFile, kBoard, false},
        {"u/user_1/board/" + kBoard + "/asset/" + kFile, kBoard, false},
        {"u/user_1/board/" + kBoard + "/assets/" + kFile.left(63), kBoard, false},
        {"u/user_1/board/" + kBoard + "/assets/" + kFile, QStringLiteral("board-1"), false},
        {QString(), kBoard, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.src.toStdString() + " / " + c.boardId.toStdString());
        EXPECT_EQ(BridgeOut::isBoardAsset(c.src, c.boardId), c.asset);
    }
}

// Damages valid messages at random and demands two things of every round: decoding returns at all,
// and a text that still parses as an object gives the same answer through decode and decodeBody.
TEST(BridgeOut, MutatedMessagesNeverCrashTheDecoder)
{
    // The seeds cover nested values, arrays and placeholders. The last two also carry fields of
    // other message types, such as sort beside the task counts, so that damage reaches the reading
    // of those fields too.
    const std::vector<QByteArray> seeds{
        message("{'v':1,'type':'selection','rect':{'x':1,'y':2,'w':3,'h':4},'block':'paragraph',"
                "'marks':{'bold':true,'color':'#FFFFFF','weight':700,'size':'L'}}"),
        message("{'v':1,'type':'fetchBoardAsset','boardId':'BOARD','src':'u/x/board/BOARD/assets/FILE',"
                "'requestId':'r1'}"),
        message("{'v':1,'type':'dragBlocks','payload':{'blocks':[{'id':'a','content':[1,2.5,true,null]}]}}"),
        message("{'v':1,'type':'peers','peers':[{'name':'Ana','color':'#B4441B'},{'name':'Bo','color':'#1F5FBF'}]}"),
        message("{'v':1,'type':'imageOpen','src':'KEY','rect':{'x':0,'y':0,'w':10,'h':10}}"),
        message("{'v':1,'type':'taskCounts','todo':1,'doing':2,'done':3,'sort':{'status':true,'person':false}}"),
        message("{'v':1,'type':'dictationRetry','blockId':'b','dictationId':'d','style':'hold','side':'sections'}"),
    };
    // Pieces chosen to upset a parser: unbalanced brackets and quotes, a number too large for a
    // double (1e999), 2^63, which is one more than a signed 64-bit integer holds, a lone surrogate
    // escape, and raw bytes that are not valid UTF-8 on their own.
    const std::vector<QByteArray> fragments{"null", "true", "-0", "1e308", "1e999", "\"", "{", "}", "[", "]", ",",
                                            ":", "\\u0000", "\\ud800", "\xff", "\xc3", "0.5", "\"v\":2", "[[[[",
                                            "{\"a\":{\"b\":{}}}", "9223372036854775808"};

    // A fixed seed with a generator whose sequence the C++ standard defines, so a failing round
    // comes back on the next run.
    std::mt19937 random(20240611);
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // The emptiness check guards the modulo below: an earlier removal or truncation may have
        // left no bytes, and a size of zero would mean dividing by zero.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            // Lies between 0 and size - 1, so it is a valid index for the overwrite in case 0.
            const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
            switch (random() % 5) {
            case 0:
                bytes[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                // Removes one to eight bytes; QByteArray cuts the range short when it runs past
                // the end.
                bytes.remove(at, 1 + static_cast<qsizetype>(random() % 8));
                break;
            case 2:
                bytes.insert(at, fragments[random() % fragments.size()]);
                break;
            case 3:
                // With at equal to 0 nothing is left, which ends the edits for this round.
                bytes.truncate(at);
                break;
            default:
                // Copies up to 12 bytes from elsewhere in the message, which can repeat part of a
                // key or value.
                bytes.insert(at, bytes.mid(static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size())), 12));
                break;
            }
        }
        Rejection error;
        const auto fromBytes = BridgeOut::decode(bytes, &error);
        // The same text posted as a parsed object decodes to the same result.
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        // A text that does not parse gives a null document, and an array is no object, so in both
        // cases there is nothing to compare and the round checks the call to decode alone.
        if (document.isObject()) {
            const auto fromObject = BridgeOut::decodeBody(document.object());
            // The damaged bytes are printed so that the case can be replayed by hand. Once this
            // holds, fromObject is known to have a value whenever fromBytes does, which the
            // comparison below needs.
            ASSERT_EQ(fromBytes.has_value(), fromObject.has_value()) << bytes.toStdString();
            if (fromBytes) {
                EXPECT_TRUE(*fromBytes == *fromObject);
            }
        }
        // Counted to show that the rounds do not all end in a refusal; otherwise the comparison of
        // equal values might hardly ever run.
        decoded += fromBytes.has_value() ? 1 : 0;
    }
    // The mutations leave a fair share of the messages intact or still valid.
    EXPECT_GT(decoded, 100);
}
