/*
 * Drives the view model behind the copilot's panel with no window open. A test types, speaks or
 * toggles through the view, feeds events in through the rig's turns and microphone, and reads back
 * the question, the list models and the requests that reached the host. ViewRig is at once the
 * controller's rig and the view's host, so what the view asks of its window ends up in counters
 * and lists the test can compare. Tests that need a turn call goLive() first, because a question
 * is refused before that.
 */
#include "copilot/copilot_view_model.h"

#include "copilot_rig.h"
#include "editor/editor_services.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;
using Phase = CopilotController::Phase;

namespace {

// A hold voice whose words the test says.
class FakeHoldVoice final : public EditorHoldVoice {
public:
    // Keeps the callback and reports nothing by itself; the words come later, when the test calls
    // says().
    void startHold(std::function<void(const QString &, bool)> onText) override
    {
        ++starts;
        m_onText = std::move(onText);
    }
    // Leaves the callback in place, so a test can still deliver the final text after the release.
    void stopHold() override { ++stops; }
    void says(const QString &text, bool final)
    {
        // Calling an empty std::function throws, so words said before the first hold are dropped.
        if (m_onText) {
            m_onText(text, final);
        }
    }
    int starts = 0;
    int stops = 0;

private:
    std::function<void(const QString &, bool)> m_onText;
};

// The default time of 61000 ms is 61 seconds, which the card model shows as 01:01. Passing
// std::nullopt makes a card with no time.
CopilotCard card(QString id, CopilotCard::Kind kind = CopilotCard::Kind::ideia, std::optional<qint64> atMs = 61000)
{
    CopilotCard c;
    c.id = std::move(id);
    c.type = kind;
    // Reads c.id, because id has already been moved from here.
    c.text = QStringLiteral("texto ") + c.id;
    c.atMs = atMs;
    return c;
}

// The window around the views, as a record of what it was asked.
struct ViewRig : Rig, CopilotViewHost {
    // The base and the members, voice included, are complete before this body runs, so the view
    // can be given references to them. The panel is made visible before the view is built, so the
    // view starts on a panel that shows.
    ViewRig()
    {
        controller->setPanelVisible(true);
        view = std::make_unique<CopilotViewModel>(*controller, *this, &voice, false);
    }
    void stop() override { ++stops; }
    void takeKeyboard() override { ++keyboardTaken; }
    void giveBackKeyboard() override { ++keyboardGiven; }
    void openUrl(const QUrl &url) override { opened.append(url); }
    void copyText(const QString &text) override { copiedText.append(text); }
    QString modelId() const override { return QStringLiteral("claude-sonnet-5-5"); }

    FakeHoldVoice voice;
    QList<QUrl> opened;
    QStringList copiedText;
    int stops = 0;
    int keyboardTaken = 0;
    int keyboardGiven = 0;
    // Declared last so that it is destroyed first, while the voice, the lists and the controller
    // it was given still exist.
    std::unique_ptr<CopilotViewModel> view;
};

class CopilotViewModelTest : public ::testing::Test, public ViewRig {};

} // namespace

TEST_F(CopilotViewModelTest, ReturnKeepsAQuestionTheConversationCannotTake)
{
    // Before the conversation is live, send() returns false and leaves the text in the field, so
    // nothing typed is lost.
    view->setQuestion(QStringLiteral("antes de começar"));
    EXPECT_FALSE(view->send());
    EXPECT_EQ(view->question(), QStringLiteral("antes de começar"));
    EXPECT_TRUE(turns->sent.isEmpty());

    goLive();
    // Blank text is refused even when live, and it stays as typed, space and tab included.
    view->setQuestion(QStringLiteral(" \t"));
    EXPECT_FALSE(view->sendEnabled());
    EXPECT_FALSE(view->send());
    EXPECT_EQ(view->question(), QStringLiteral(" \t"));

    // The question is trimmed on its way out, and the field is emptied once the send has
    // succeeded.
    view->setQuestion(QStringLiteral("  qual o prazo?  "));
    EXPECT_TRUE(view->sendEnabled());
    EXPECT_TRUE(view->send());
    EXPECT_TRUE(view->question().isEmpty());
    ASSERT_EQ(turns->sent.size(), 1);
    EXPECT_EQ(turns->sent[0].first.action, CopilotAction::ask);
    EXPECT_EQ(turns->sent[0].first.question, QStringLiteral("qual o prazo?"));
}

TEST_F(CopilotViewModelTest, ControlReturnAsksForHelpAndKeepsTheText)
{
    goLive();
    view->setQuestion(QStringLiteral("rascunho"));
    view->assist();
    ASSERT_EQ(turns->sent.size(), 1);
    EXPECT_EQ(turns->sent[0].first.action, CopilotAction::assist);
    EXPECT_EQ(view->question(), QStringLiteral("rascunho"));
}

TEST_F(CopilotViewModelTest, SpeakingComposesOnTheTypedText)
{
    // The text typed before the press is the base of the hold. Each partial replaces the one
    // before it instead of adding to it, so the second gives "Sobre o prazo final" and not "Sobre
    // o prazo o prazo final".
    view->setQuestion(QStringLiteral("Sobre"));
    view->pressSpeak();
    EXPECT_TRUE(view->holding());
    view->pressSpeak();
    EXPECT_EQ(voice.starts, 1) << "a second press during a hold starts nothing";
    voice.says(QStringLiteral("o prazo"), false);
    EXPECT_EQ(view->question(), QStringLiteral("Sobre o prazo"));
    voice.says(QStringLiteral("o prazo final"), false);
    EXPECT_EQ(view->question(), QStringLiteral("Sobre o prazo final"));
    view->releaseSpeak();
    EXPECT_EQ(voice.stops, 1);
    EXPECT_TRUE(view->holding()) << "the release waits for the final text";
    voice.says(QStringLiteral("o prazo final."), true);
    EXPECT_FALSE(view->holding());
    EXPECT_EQ(view->question(), QStringLiteral("Sobre o prazo final."));

    view->setQuestion(QString());
    view->pressSpeak();
    voice.says(QStringLiteral("oi"), true);
    EXPECT_EQ(view->question(), QStringLiteral("oi")) << "no space before words into an empty field";
}

TEST_F(CopilotViewModelTest, TheSpeakButtonIsRefusedWhileTheCopilotHoldsTheMicrophone)
{
    EXPECT_TRUE(view->speakEnabled());
    goLive();
    EXPECT_FALSE(view->speakEnabled());
    // The press is refused by the view model itself, not just by the button's enabled state, so
    // the voice is never started.
    view->pressSpeak();
    EXPECT_EQ(voice.starts, 0);
    EXPECT_FALSE(view->holding());
}

TEST_F(CopilotViewModelTest, CardsAreInsertedByIdAndOpenExcerptsFollowTheTranscript)
{
    QAbstractItemModel &cards = *view->cardModel();
    // Looks a role up by its name, as QML bindings do. QHash::key() gives 0 for an unknown name,
    // which is Qt::DisplayRole, so a misspelt role reads the wrong data instead of stopping the
    // test.
    const auto at = [&cards](int row, const QByteArray &role) {
        return cards.index(row, 0).data(cards.roleNames().key(role));
    };
    // Checks the model's signals and indexes through all the changes below, and aborts on the
    // first inconsistency.
    QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&cards, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&cards, &QAbstractItemModel::modelReset);
    goLive();
    controller->act(CopilotAction::recap);
    turns->deliver(CopilotEvent::makeCard(card(QStringLiteral("a"))));
    turns->deliver(CopilotEvent::makeCard(card(QStringLiteral("b"), CopilotCard::Kind::pergunta, std::nullopt)));
    // The newest card comes first: b arrived second and is row 0, which moves a to row 1. Two
    // insertions and no reset mean that a view can keep the delegates it already has.
    ASSERT_EQ(cards.rowCount(), 2);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(at(0, "cardId").toString(), QStringLiteral("b"));
    EXPECT_FALSE(at(0, "canTask").toBool());
    EXPECT_FALSE(at(0, "hasTime").toBool());
    EXPECT_EQ(at(1, "time").toString(), QStringLiteral("01:01"));
    EXPECT_EQ(at(1, "kindLabel").toString(), QStringLiteral("IDEIA"));
    EXPECT_TRUE(at(1, "canTask").toBool());

    view->toggleExcerpt(QStringLiteral("a"));
    EXPECT_TRUE(at(1, "excerptOpen").toBool());
    // Created after the toggle, so that the signal counted below comes from the transcript alone.
    // The segment runs from 60000 to 62000 ms, around the card's 61000, and so it joins the open
    // excerpt.
    QSignalSpy changed(&cards, &QAbstractItemModel::dataChanged);
    mic->say({seg("1", 60000, 62000, "o combinado é sexta")});
    ASSERT_EQ(changed.count(), 1);
    const QVariantList excerpt = at(1, "excerpt").toList();
    ASSERT_EQ(excerpt.size(), 1);
    EXPECT_EQ(excerpt[0].toMap()[QStringLiteral("line")].toString(),
              QStringLiteral("<b>Eu</b>: o combinado é sexta"));

    view->copyCard(QStringLiteral("a"));
    EXPECT_EQ(copiedText, QStringList{QStringLiteral("texto a")});
    view->toggleTask(QStringLiteral("a"));
    EXPECT_TRUE(at(1, "task").toBool());
    EXPECT_EQ(inserted.count(), 2) << "a change inside a card is not an insertion";
}

TEST_F(CopilotViewModelTest, ThePanelStartsAfreshWhenItComesBack)
{
    goLive();
    controller->act(CopilotAction::recap);
    turns->deliver(CopilotEvent::makeCard(card(QStringLiteral("a"))));
    // An open excerpt and a half-written question are left behind on purpose, so that the two
    // toggles can be seen to clear both.
    view->toggleExcerpt(QStringLiteral("a"));
    view->setQuestion(QStringLiteral("meio escrito"));
    view->toggleCollapsed();
    EXPECT_FALSE(view->showsPanel());
    view->toggleCollapsed();
    EXPECT_TRUE(view->showsPanel());
    EXPECT_TRUE(view->question().isEmpty());
    EXPECT_FALSE(view->excerptOpen(QStringLiteral("a")));
    EXPECT_GE(keyboardGiven, 1) << "a panel that goes gives the keyboard back";
}

TEST_F(CopilotViewModelTest, OnlyWebLinksOpen)
{
    // The return value tells whether the link was accepted; the list at the end shows that the
    // refused ones never reached the host.
    EXPECT_TRUE(view->openLink(QStringLiteral("https://exemplo.com/a")));
    EXPECT_FALSE(view->openLink(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(view->openLink(QStringLiteral("javascript:alert(1)")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://exemplo.com/a"))});
}

TEST_F(CopilotViewModelTest, AnswerRowsCarryMarkersAndLevels)
{
    goLive();
    controller->act(CopilotAction::recap);
    // Three lines give three rows. The two spaces before "2." put that item at level 1, and it
    // keeps its own number although it is the first numbered item.
    turns->deliver(CopilotEvent::makeAnswer(QStringLiteral("Plano:\n- **um**\n  2. dois")));
    QAbstractItemModelTester tester(view->answerRowModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel &rows = *view->answerRowModel();
    const auto role = [&rows](const QByteArray &name) { return rows.roleNames().key(name); };
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.index(1, 0).data(role("marker")).toString(), QStringLiteral("\u2022"));
    EXPECT_TRUE(rows.index(1, 0).data(role("html")).toString().contains(QStringLiteral("<b>um</b>")));
    EXPECT_EQ(rows.index(2, 0).data(role("marker")).toString(), QStringLiteral("2."));
    EXPECT_EQ(rows.index(2, 0).data(role("level")).toInt(), 1);
}
