// The invitations of the files pane: a sticky's and a project's, idle, and
// one of them while its answer is on its way.

#include "scene.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "sharing/invite_list_model.h"
#include "sharing/invites_store.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

namespace vx::shots {
namespace {

// Answers never come back, so that a row stays busy for the picture.
class HeldInvites final : public InvitesAPI {
public:
    // Finishes at once with an empty list; the invitations of the picture come from the events
    // that render applies to the store.
    QCoro::Task<QList<PendingInvite>> invites() override { co_return {}; }
    QCoro::Task<> answerInvite(InviteKind, QString, bool) override { co_await m_never.wait(); }

private:
    // Nothing in this class wakes the list, so a task waiting on it stays suspended.
    WaitList m_never;
};

// Title and inviter are read as UTF-8 because they may hold accented letters, while the id is
// plain Latin-1.
PendingInvite invitation(InviteKind kind, const char *id, const char *title, const char *inviter, qint64 createdAt)
{
    PendingInvite made;
    made.kind = kind;
    made.id = QLatin1String(id);
    made.title = QString::fromUtf8(title);
    made.inviterName = QString::fromUtf8(inviter);
    made.createdAt = createdAt;
    return made;
}

// The pane's width in the main window's sidebar.
constexpr int kPaneWidth = 260;

QCoro::Task<> render(Context &context, const QString &name, bool busy)
{
    AppAppearance::setShared(&context.appearance());
    // Made once, on the first call, and shared by both scenes; the application object owns it.
    static QQmlEngine *engine = [] {
        auto *made = new QQmlEngine(qApp);
        made->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return made;
    }();
    // Kept for the rest of the run, because the held answer still waits inside it after the scene
    // has returned. The empty deleter below lets each store have a shared pointer without deleting
    // it.
    static HeldInvites *held = new HeldInvites;
    InvitesStore store(std::shared_ptr<InvitesAPI>(held, [](InvitesAPI *) {}));
    const PendingInvite sticky =
        invitation(InviteKind::note, "n1", "Roteiro da viagem a Lisboa e ao Porto em outubro", "Bruno Lima", 20);
    const PendingInvite project = invitation(InviteKind::folder, "f1", "Reforma do apartamento", "Carla Mendes", 10);
    store.apply(NoteEvent{NoteEvent::InviteUpsert{sticky}});
    store.apply(NoteEvent{NoteEvent::InviteUpsert{project}});
    if (busy) {
        // The answer must stay unanswered: it refers to the local store, which is gone once render
        // returns, so resuming it later would reach a destroyed object.
        spawn(lcApp(), "held answer", [&store, sticky] { return store.answer(sticky, true); });
        // Back over the socket before the service replied.
        store.apply(NoteEvent{NoteEvent::InviteUpsert{sticky}});
    }
    InviteListModel model(store, [](const PendingInvite &, bool) {});

    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/InviteSection.qml")));
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("invites"), QVariant::fromValue(&model)}}));
    auto *view = qobject_cast<QQuickItem *>(made.get());
    // A component that fails to load prints its errors and ends the scene without a picture. As
    // nothing is thrown, the run does not count it as a failure.
    if (!view) {
        qWarning().noquote() << component.errorString();
        co_return;
    }
    QQuickWindow window;
    window.setColor(context.appearance().colors().mainPanel);
    // This sets only the visual parent; the unique pointer above still owns the view.
    view->setParentItem(window.contentItem());
    view->setY(8);
    view->setWidth(kPaneWidth);
    // Eight pixels are left above the view and eight below. An implicit height of 120.4 rounds up
    // to 121 and gives a window 137 high.
    window.resize(kPaneWidth, qCeil(view->implicitHeight()) + 16);
    // The height can still change while the window settles, so the window follows it and no row is
    // cut off.
    QObject::connect(view, &QQuickItem::implicitHeightChanged, view,
                     [view, &window] { window.resize(kPaneWidth, qCeil(view->implicitHeight()) + 16); });
    window.show();
    co_await context.settle(500);
    context.save(&window, name);
    // The view goes first, while the window and the model it uses still exist. Left to the end of
    // the scope, the window would be destroyed before it.
    made.reset();
}

const SceneRegistrar idle("invites-pane", [](Context &context) { return render(context, QStringLiteral("invites-pane"), false); });
const SceneRegistrar answering("invites-pane-busy",
                               [](Context &context) { return render(context, QStringLiteral("invites-pane-busy"), true); });

} // namespace
} // namespace vx::shots
