/*
 * Keeps at most one open share sheet per sticky or project id in m_shown, whose entries own the
 * sheet and its popover and tear both down when destroyed. A followed window's shareOpen signal
 * leads to openSticky or closeShare, and the sheet's own closeRequested ends in closeShare too.
 * Destroying an entry runs its closed callback, which for a followed sticky clears shareOpen; the
 * signal this raises finds no entry left and stops there.
 */
#include "application/app_share.h"

#include "notewindow/note_window_state.h"
#include "platform/logging.h"
#include "sharing/avatar_images.h"
#include "sharing/share_sheet_model.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace vx {

struct AppShare::Shown {
    // Starts empty with no deleter, which is fine because a unique_ptr never calls its deleter on
    // null; open() sets the sheet and deleter together.
    std::unique_ptr<ShareSheetCore, void (*)(ShareSheetCore *)> sheet{nullptr, nullptr};
    // Becomes null by itself if the popover is destroyed elsewhere, so the destructor and
    // popover() never touch a dead object.
    QPointer<QObject> popover;
    std::function<void()> closed;
    QList<QMetaObject::Connection> connections;

    ~Shown()
    {
        // Cut first, so that closing the popover below cannot come back through closeRequested
        // into closeShare.
        for (const auto &connection : connections) {
            QObject::disconnect(connection);
        }
        if (popover) {
            popover->setProperty("open", false);
            popover->deleteLater();
        }
        // Told last: it may open another popover.
        if (const auto tell = std::move(closed)) {
            tell();
        }
    }
};

AppShare::AppShare(ShareHost &host, QQmlEngine &engine) : m_host(host), m_engine(engine)
{
    // People's photos come through the application's own bounded fetcher.
    if (!engine.imageProvider(QLatin1String(AvatarImages::kProviderId))) {
        // The engine takes ownership of the provider, so it is never deleted here, and a second
        // AppShare on the same engine reuses the first one's.
        engine.addImageProvider(QLatin1String(AvatarImages::kProviderId), new AvatarImageProvider);
    }
}

AppShare::~AppShare()
{
    // The connected lambdas capture this, while the window states may live on after it.
    for (const auto &connection : m_follows) {
        QObject::disconnect(connection);
    }
    // With the callbacks dropped, clearing m_shown closes the popovers without telling their
    // openers.
    for (auto &[id, shown] : m_shown) {
        shown->closed = nullptr;
    }
    m_shown.clear();
    delete m_component;
}

void AppShare::follow(NoteWindowState &state, const QString &noteId, std::function<QQuickItem *()> anchor)
{
    NoteWindowState *watched = &state;
    QPointer<NoteWindowState> owner = watched;
    // Holds a QPointer because it can run while the state is being destroyed: Qt clears the
    // pointer before emitting destroyed, and the callback then does nothing.
    const auto clearFlag = [owner] {
        if (owner && owner->shareOpen()) {
            owner->setShareOpen(false);
        }
    };
    m_follows << QObject::connect(watched, &NoteWindowState::shareOpenChanged, watched,
                                  [this, watched, noteId, anchor, clearFlag] {
                                      if (watched->shareOpen()) {
                                          openSticky(noteId, anchor ? anchor() : nullptr, clearFlag);
                                      } else {
                                          closeShare(noteId);
                                      }
                                  });
    m_follows << QObject::connect(watched, &QObject::destroyed, watched, [this, noteId] { closeShare(noteId); });
}

void AppShare::openSticky(const QString &noteId, QQuickItem *anchor, std::function<void()> closed)
{
    auto *sheet = new ShareSheetModel(m_host, noteId);
    open(noteId, sheet, sheet->recents(), anchor, std::move(closed));
}

void AppShare::openProject(const QString &folderId, QQuickItem *anchor, std::function<void()> closed)
{
    open(folderId, new FolderShareSheetModel(m_host, folderId), nullptr, anchor, std::move(closed));
}

void AppShare::open(const QString &id, ShareSheetCore *sheet, SharePeopleModel *recents, QQuickItem *anchor,
                    std::function<void()> closed)
{
    // A popover already open for the id goes without being told: it is replaced.
    if (const auto found = m_shown.find(id); found != m_shown.end()) {
        found->second->closed = nullptr;
        m_shown.erase(found);
    }
    auto shown = std::make_unique<Shown>();
    // Deleted later rather than at once, since the sheet may still be inside its own
    // closeRequested signal when closeShare drops it.
    shown->sheet = {sheet, [](ShareSheetCore *made) { made->deleteLater(); }};
    shown->closed = std::move(closed);
    shown->connections << QObject::connect(sheet, &ShareSheetCore::closeRequested, sheet,
                                           [this, id] { closeShare(id); });
    // Without an anchor no popover is made, but the sheet is still recorded and sheet() returns
    // it.
    if (anchor) {
        // The component is loaded on the first opening that has an anchor and reused by later
        // ones.
        if (!m_component) {
            m_component =
                new QQmlComponent(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/SharePopover.qml")));
        }
        QObject *popover = m_component->createWithInitialProperties(
            {{QStringLiteral("sheet"), QVariant::fromValue(sheet)},
             {QStringLiteral("recents"), QVariant::fromValue(recents)},
             {QStringLiteral("anchor"), QVariant::fromValue(anchor)}});
        if (!popover) {
            qCWarning(lcApp).noquote() << "compartilhar:" << m_component->errorString();
        } else {
            shown->popover = popover;
            popover->setProperty("open", true);
        }
    }
    m_shown[id] = std::move(shown);
}

void AppShare::closeShare(const QString &id)
{
    const auto found = m_shown.find(id);
    if (found == m_shown.end()) {
        return;
    }
    // Leaves the map before it is destroyed at the end of this method, so a closed callback that
    // calls closeShare or opens the same id again does not meet the old entry.
    const auto shown = std::move(found->second);
    m_shown.erase(found);
}

ShareSheetCore *AppShare::sheet(const QString &id) const
{
    const auto found = m_shown.find(id);
    return found == m_shown.end() ? nullptr : found->second->sheet.get();
}

QObject *AppShare::popover(const QString &id) const
{
    const auto found = m_shown.find(id);
    return found == m_shown.end() ? nullptr : found->second->popover.data();
}

} // namespace vx
