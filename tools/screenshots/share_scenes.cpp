// The share sheets of a sticky and of a project: members, invitations, the
// sticky's recent collaborators, and the error line of an address that is
// not one.

#include "scene.h"

#include "sharing/share_host.h"
#include "sharing/share_sheet_model.h"

#include <QCoreApplication>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

namespace vx::shots {
namespace {

// The store as the pictures need it; nothing is ever sent.
class ShotShareHost final : public ShareHost {
public:
    // Both maps are keyed by the object's own id. A scene fills them before it builds its sheet
    // model.
    QMap<QString, Note> notes;
    QMap<QString, Folder> folders;

    std::optional<Note> note(const QString &id) const override
    {
        // An unknown id gives nullopt; a plain value() would return a default note that looks like
        // a real one.
        return notes.contains(id) ? std::optional<Note>(notes.value(id)) : std::nullopt;
    }
    std::optional<Folder> folder(const QString &id) const override
    {
        return folders.contains(id) ? std::optional<Folder>(folders.value(id)) : std::nullopt;
    }
    bool awaitingCreate(const QString &) const override { return false; }
    QList<Note> visibleNotes() const override { return notes.values(); }
    // The same id as the owner's in people(), so the sheet is seen by the one who owns the sticky
    // or project.
    std::optional<QString> myId() const override { return QStringLiteral("u-ana"); }
    // Answers with the stored note unchanged, so an invitation would succeed without adding
    // anybody. An id that is not in the map gives a default note.
    QCoro::Task<Note> invite(QString noteId, QString) override { co_return notes.value(noteId); }
    QCoro::Task<Note> removeMember(QString noteId, QString) override { co_return notes.value(noteId); }
    void applyNote(const Note &) override {}
    QCoro::Task<> inviteToFolder(QString, QString) override { co_return; }
    QCoro::Task<> removeFolderMember(QString, QString) override { co_return; }
};

// Only the name goes through UTF-8, as it may carry accents; the id, email and role are plain
// ASCII. Unless a role is given the person is an editor.
Member person(const char *id, const char *name, const char *email, const char *role = "editor")
{
    return Member{QLatin1String(id), QString::fromUtf8(name), QLatin1String(email), std::nullopt, QLatin1String(role)};
}

QList<Member> people()
{
    return {person("u-ana", "Ana Souza", "ana@vellumix.dev", "owner"), person("u-bruno", "Bruno Lima", "bruno@vellumix.dev"),
            person("claude", "Claude", "claude@vellumix.dev")};
}

// The name and sheet are references, which a coroutine does not copy. This holds because each
// caller awaits the call in the same expression: its temporary name lives until then, and its
// sheet is a local of the suspended caller. The recents may be null.
QCoro::Task<> render(Context &context, const QString &name, ShareSheetCore &sheet, SharePeopleModel *recents)
{
    AppAppearance::setShared(&context.appearance());
    static QQmlEngine *engine = [] {
        auto *made = new QQmlEngine(qApp);
        made->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return made;
    }();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/ShareSheetView.qml")));
    // Both properties are passed each time, so a project's sheet gets an explicit null for its
    // recents.
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}, {QStringLiteral("recents"), QVariant::fromValue(recents)}}));
    auto *view = qobject_cast<QQuickItem *>(made.get());
    // Reached when the component fails to load or its root is not an item; the scene ends with a
    // log line and no picture.
    if (!view) {
        qWarning().noquote() << component.errorString();
        co_return;
    }
    QQuickWindow window;
    window.setColor(Qt::transparent);
    view->setParentItem(window.contentItem());
    window.resize(qCeil(view->implicitWidth()), qCeil(view->implicitHeight()));
    view->setSize(QSizeF(view->implicitWidth(), view->implicitHeight()));
    // The sheet's height can still change while it settles, and without this the picture would cut
    // it off or leave a gap. With the view as the connection's context, the slot goes when the
    // view does, before the window it refers to. The width is not followed.
    QObject::connect(view, &QQuickItem::implicitHeightChanged, view, [view, &window] {
        view->setHeight(view->implicitHeight());
        window.resize(qCeil(view->implicitWidth()), qCeil(view->implicitHeight()));
    });
    window.show();
    co_await context.settle(400);
    context.save(&window, name);
    // Frees the view ahead of the window and of the caller's sheet and host, on which it depends.
    made.reset();
}

// The host is declared before the sheet model, so it is destroyed after it. The same order is kept
// in the scenes below.
const SceneRegistrar sticky("share-sticky", [](Context &context) -> QCoro::Task<> {
    ShotShareHost host;
    Note shared;
    shared.id = QStringLiteral("n1");
    shared.role = QStringLiteral("owner");
    shared.members = people();
    shared.invites = {QStringLiteral("carla@exemplo.com")};
    host.notes[shared.id] = shared;
    // A second note shared with others: visibleNotes returns it too, which gives the recents
    // people who are not already on the first.
    Note other;
    other.id = QStringLiteral("n2");
    other.members = {person("u-davi", "Davi Rocha", "davi@vellumix.dev"), person("u-eva", "Eva Martins", "eva@vellumix.dev")};
    other.invites = {QStringLiteral("fabio@exemplo.com")};
    host.notes[other.id] = other;
    ShareSheetModel sheet(host, shared.id);
    // A single letter is no address, so submitting it brings up the error line. The text has to be
    // set before submit, which takes no argument.
    sheet.setEmail(QStringLiteral("a"));
    sheet.submit();
    co_await render(context, QStringLiteral("share-sticky"), sheet, sheet.recents());
});

// One member, no invitations and no second note, so the sheet is shown with its lists at their
// shortest.
const SceneRegistrar alone("share-sticky-alone", [](Context &context) -> QCoro::Task<> {
    ShotShareHost host;
    Note shared;
    shared.id = QStringLiteral("n1");
    shared.role = QStringLiteral("owner");
    shared.members = {person("u-ana", "Ana Souza", "ana@vellumix.dev", "owner")};
    host.notes[shared.id] = shared;
    ShareSheetModel sheet(host, shared.id);
    co_await render(context, QStringLiteral("share-sticky-alone"), sheet, sheet.recents());
});

// The same people as on the shared sticky, but kept in a folder and shown through the folder's own
// sheet model.
const SceneRegistrar project("share-project", [](Context &context) -> QCoro::Task<> {
    ShotShareHost host;
    Folder folder;
    folder.id = QStringLiteral("f1");
    folder.role = QStringLiteral("owner");
    folder.members = people();
    folder.invites = {QStringLiteral("carla@exemplo.com"), QStringLiteral("davi@exemplo.com")};
    host.folders[folder.id] = folder;
    FolderShareSheetModel sheet(host, folder.id);
    // Another way to be wrong: there is an at sign, but the domain after it has no dot.
    sheet.setEmail(QStringLiteral("davi@exemplo"));
    sheet.submit();
    // The picture for a project has no recents, hence the null.
    co_await render(context, QStringLiteral("share-project"), sheet, nullptr);
});

} // namespace
} // namespace vx::shots
