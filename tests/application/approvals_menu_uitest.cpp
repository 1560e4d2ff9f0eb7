/*
 * Takes pending approval requests from a stubbed service answer to the status menu's entry and on
 * to the modal prompt, then checks which answer comes back. build() has to run first: it stores
 * the answer, wires the menus to a recording decider and waits for the approvals to load. A test
 * then finds the entry, calls choose() on it, and lets pressWhenShown() run the event loop until
 * the prompt has been read and closed. The calls the prompt makes end up, in order, in the
 * decider's `done` list.
 */
#include "app_fixture.h"

#include "application/app_approvals.h"
#include "application/app_delegate.h"
#include "application/menus/menu_bar_menus.h"
#include "application/menus/application_menus.h"
#include "application/menus/status_menu.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace vx;
using namespace vx::test;

namespace {

// The prompt as a person meets it: records what it decides, and shows it
// (the application's own decider never does under the test programs).
class PromptingDecider final : public ApprovalDecider {
public:
    QStringList done;
    bool showsPrompts() const override { return true; }
    void activate() override { done.append("activate"); }
    void decideApproval(const QString &id, bool approve) override
    {
        done.append(id + (approve ? ":approve" : ":deny"));
    }
    void openRequestNote(const QString &noteId) override { done.append("open " + noteId); }
    // Request "a1" gets the note id "n-a1" from request(), so its prompt can name a sticky; other
    // ids have no title here.
    QString noteTitle(const QString &noteId) const override { return noteId == "n-a1" ? "Deploy" : QString(); }
};

// The open prompt's buttons, once it shows; presses the one labelled `press`.
QStringList pressWhenShown(const QString &press, QPixmap *picture = nullptr, QString *text = nullptr)
{
    // Also marks the prompt as handled: once this is filled, later ticks return early, so the
    // button is clicked a single time.
    QStringList labels;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || !labels.isEmpty()) {
            return;
        }
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
            QString label = button->text();
            // '&' marks the keyboard mnemonic in a button's text, so "&Negar" would compare as
            // "Negar".
            labels.append(label.remove('&'));
            if (labels.last() == press) {
                chosen = button;
            }
        }
        if (picture) {
            *picture = box->grab();
        }
        if (text) {
            QStringList lines;
            for (const char *name : {"approvalTitle", "approvalSticky"}) {
                if (const auto *line = box->findChild<QLabel *>(QLatin1String(name))) {
                    lines.append(line->text());
                }
            }
            *text = lines.join(u'\n');
        }
        // Clicked last, because the click may close the dialog that the picture and the text are
        // read from.
        if (chosen) {
            chosen->click();
        }
    });
    poll.start();
    QEventLoop settle;
    // Ends the wait when no prompt appears or no button matches `press`; the labels gathered so
    // far are still returned.
    QTimer::singleShot(3000, &settle, &QEventLoop::quit);
    QTimer done;
    done.setInterval(10);
    QObject::connect(&done, &QTimer::timeout, [&] {
        // No modal widget is also the state before the prompt opens, so the labels must have been
        // read first.
        if (!labels.isEmpty() && !QApplication::activeModalWidget()) {
            settle.quit();
        }
    });
    done.start();
    settle.exec();
    return labels;
}

struct ApprovalsMenu : AppFixture {
    std::unique_ptr<AppDelegate> delegate;
    PromptingDecider decider;

    void build(const QJsonArray &pending)
    {
        service->answers["agent/approvals"] =
            HttpResponse{200, {{"Content-Type", "application/json"}},
                         QJsonDocument(QJsonObject{{"approvals", pending}}).toJson()};
        AppModel::Parts parts = makeParts(QStringLiteral("tok-ana"), true);
        parts.editorWebData = std::make_shared<EditorWebData>(parts.paths, SchemeMedia::of(*parts.images));
        delegate = std::make_unique<AppDelegate>();
        delegate->build(std::move(parts));
        wireApprovalsMenu(*delegate->menus(), *delegate->model(), decider);
        run(delegate->model()->seams().approvals->load());
    }
    // The delegate goes first: `decider` is declared after it and would otherwise be destroyed
    // while the menus wired to it still exist.
    ~ApprovalsMenu() override { delegate.reset(); }

    void run(QCoro::Task<> task)
    {
        auto started = start(std::move(task));
        ASSERT_TRUE(waitUntil([&] { return started->done(); }));
    }

    // The result points into `items`, so the caller must keep that list unchanged while using it.
    // Null means the menu has no such entry.
    const MenuItem *entry(QList<MenuItem> &items)
    {
        items = statusMenu(delegate->menus()->state(), delegate->menus()->actions());
        return findMenuItem(items, QStringLiteral("approvals"));
    }
};

QJsonObject request(const QString &id, const QString &kind)
{
    return QJsonObject{{"id", id}, {"kind", kind}, {"noteId", "n-" + id}, {"text", "make deploy"}, {"createdAt", 1}};
}

TEST_F(ApprovalsMenu, OnePendingRequestOpensItsPromptWithThreeAnswers)
{
    build({request("a1", "command")});
    QList<MenuItem> items;
    const MenuItem *approvals = entry(items);
    ASSERT_NE(approvals, nullptr);
    EXPECT_EQ(approvals->title, "1 aprovação pendente");

    approvals->choose();
    QPixmap picture;
    QString text;
    EXPECT_EQ(pressWhenShown("Negar", &picture, &text), (QStringList{"Aprovar", "Negar", "Depois"}));
    EXPECT_EQ(text, "O Tolvar pede aprovação\nNo sticky “Deploy”") << "the prompt says which sticky asks";
    EXPECT_EQ(decider.done, (QStringList{"activate", "a1:deny"}));
    if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        picture.save(QString::fromUtf8(dir) + "/approval-prompt-command.png");
    }
}

TEST_F(ApprovalsMenu, ASpecCanAlsoBeOpenedAndTheFirstOfSeveralIsPresented)
{
    build({request("s1", "spec"), request("a2", "command"), request("a3", "command")});
    QList<MenuItem> items;
    const MenuItem *approvals = entry(items);
    ASSERT_NE(approvals, nullptr);
    EXPECT_EQ(approvals->title, "3 aprovações pendentes");

    approvals->choose();
    EXPECT_EQ(pressWhenShown("Abrir a spec"), (QStringList{"Aprovar", "Negar", "Depois", "Abrir a spec"}));
    // The first request is the spec, hence the fourth button; opening it records neither an
    // approval nor a denial.
    EXPECT_EQ(decider.done, (QStringList{"activate", "open n-s1"}));
}

TEST_F(ApprovalsMenu, NoEntryWithoutPendingRequests)
{
    build({});
    QList<MenuItem> items;
    EXPECT_EQ(entry(items), nullptr);
}

} // namespace
