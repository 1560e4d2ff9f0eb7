/*
 * Runs the share sheet of a sticky or a project: it lists the people, invites addresses and
 * removes people or cancels invitations. ShareSheetCore holds the common state and asks its two
 * subclasses for the record, the hints and the wording. refresh() rebuilds the rows from the
 * host's current record whenever the host reports a change, while setEmail() reacts to typing.
 * Requests run as spawned coroutines that write to the host, and touch the sheet afterwards only
 * if it still exists. m_sending and m_removing mark what is under way and block a second request
 * for it.
 */
#include "sharing/share_sheet_model.h"

#include "notewindow/presence.h"
#include "sharing/avatar_images.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/api_error.h"
#include "style/palette.h"

#include <QCoreApplication>
#include <QtQml/qqmlextensionplugin.h>

// These name the statically linked QML plugins, which the linker could otherwise drop as unused
// along with their types.
Q_IMPORT_QML_PLUGIN(Vellumix_StylePlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_FormattingPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_SharingPlugin)

namespace vx {

namespace {

constexpr const char *kOwner = "owner";

// The key tells rows apart and the seed picks the colour; they differ for recents, which are keyed
// by address but coloured by user id like the member rows.
SharePeopleModel::Row avatarRow(const QString &key, const QString &name, const QString &seed,
                                const std::optional<QString> &photo)
{
    SharePeopleModel::Row row;
    row.key = key;
    row.initials = Presence::initials(name);
    row.fill = ShareSheet::avatarColor(seed);
    row.ink = Palette::textColor(row.fill);
    row.photo = AvatarImages::source(ShareSheet::photoUrl(photo));
    return row;
}

// An invited person has no user id or name here, so the address serves as key and gives the
// initials.
SharePeopleModel::Row invitationAvatarRow(const QString &address)
{
    SharePeopleModel::Row row;
    row.key = address;
    row.initials = Presence::initials(address);
    row.fill = QLatin1String(ShareSheet::kInvitationGrey);
    row.ink = Palette::textColor(row.fill);
    return row;
}

// The one request of an invitation, removal or cancellation; it holds nothing
// of the sheet, so that it runs to its end after the sheet is gone.
QCoro::Task<> inviteRequest(ShareHost &host, ShareSheetCore::Subject subject, QString id, QString email)
{
    if (subject == ShareSheetCore::Subject::sticky) {
        // A sticky's request just answers the note; without applyNote() the sheet would go on
        // showing the people from before.
        const Note note = co_await host.invite(std::move(id), std::move(email));
        host.applyNote(note);
    } else {
        co_await host.inviteToFolder(std::move(id), std::move(email));
    }
}

QCoro::Task<> removalRequest(ShareHost &host, ShareSheetCore::Subject subject, QString id, QString key)
{
    if (subject == ShareSheetCore::Subject::sticky) {
        const Note note = co_await host.removeMember(std::move(id), std::move(key));
        host.applyNote(note);
    } else {
        co_await host.removeFolderMember(std::move(id), std::move(key));
    }
}

} // namespace

ShareSheetCore::ShareSheetCore(ShareHost &host, Subject subject, QString id, QObject *parent)
    : QObject(parent), m_host(host), m_subject(subject), m_id(std::move(id))
{
    // refresh() isn't called here: it needs the subclass's record(), which can't be reached until
    // this constructor has ended.
    connect(&host, &ShareHost::changed, this, &ShareSheetCore::refresh);
}

ShareSheetCore::~ShareSheetCore() = default;

QString ShareSheetCore::placeholder() const
{
    return QCoreApplication::translate("ShareSheet", "nome@exemplo.com");
}

QString ShareSheetCore::invalidAddress()
{
    return QCoreApplication::translate("ShareSheet", "Digite um email válido, como nome@exemplo.com.");
}

void ShareSheetCore::setEmail(const QString &email)
{
    if (email == m_email) {
        return;
    }
    m_email = email;
    emit emailChanged();
    // A new text makes the old message stale, changes whether inviting is possible and filters the
    // suggestions afresh.
    setError(std::nullopt);
    updateCanInvite();
    refreshMore();
}

bool ShareSheetCore::canInvite() const
{
    return m_canInvite;
}

void ShareSheetCore::updateCanInvite()
{
    // Blank text disables the button; a malformed address doesn't, and gets the error from
    // invite() instead.
    const bool can = !m_sending && !ShareSheet::trimSpacesAndTabs(m_email).isEmpty();
    if (can != m_canInvite) {
        m_canInvite = can;
        emit canInviteChanged();
    }
}

void ShareSheetCore::submit()
{
    invite(m_email);
}

void ShareSheetCore::inviteRecent(const QString &email)
{
    invite(email);
}

void ShareSheetCore::invite(const QString &raw)
{
    // Return reaches here while the button is disabled: one invitation at a time.
    if (m_sending) {
        return;
    }
    const QString address = raw.trimmed();
    if (!ShareSheet::isValidEmail(address)) {
        setError(invalidAddress());
        return;
    }
    // Set before the request starts, so that a second Return finds m_sending true and stops at the
    // top.
    setSending(true);
    // The request takes copies of the id and address, and a guarded pointer that turns null when
    // the sheet is destroyed; the host may be a plain pointer because it outlives the sheets.
    QPointer<ShareSheetCore> self = this;
    ShareHost *host = &m_host;
    spawn(lcApp(), "convidar", [self, host, subject = m_subject, id = m_id, address]() -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            co_await inviteRequest(*host, subject, id, address);
        } catch (const APIError &error) {
            failure = error.userMessage();
        }
        if (!self) {
            co_return;
        }
        // A refusal leaves the typed address in place to correct or send again; success empties
        // the field.
        if (failure) {
            self->setError(failure);
        } else {
            self->setEmail(QString());
        }
        // Comes last, so that canInvite is worked out from the final text: false after success
        // with the field emptied, true again after a refusal if text remains.
        self->setSending(false);
    });
}

void ShareSheetCore::remove(const QString &userId)
{
    const SharePeopleModel::Row *row = m_people.find(userId);
    // The row's action is the permission: the owner's row, a row already Busy or an unknown id
    // does nothing, so two quick clicks send one request.
    if (row && row->action == SharePeopleModel::Action::Remove) {
        startRemoval(userId);
    }
}

void ShareSheetCore::cancelInvite(const QString &address)
{
    const SharePeopleModel::Row *row = m_people.find(address);
    if (row && row->action == SharePeopleModel::Action::Cancel) {
        startRemoval(address);
    }
}

void ShareSheetCore::startRemoval(const QString &key)
{
    // Marked before refresh(), which reads m_removing to show the row as Busy.
    m_removing.insert(key);
    refresh();
    QPointer<ShareSheetCore> self = this;
    ShareHost *host = &m_host;
    spawn(lcApp(), "remover do compartilhamento", [self, host, subject = m_subject, id = m_id, key]() -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            co_await removalRequest(*host, subject, id, key);
        } catch (const APIError &error) {
            failure = error.userMessage();
        }
        if (self) {
            if (failure) {
                self->setError(failure);
            }
            // The mark goes in either case: after a refusal the row gets its control back, and
            // after success the key mustn't stay Busy if the same person returns.
            self->m_removing.remove(key);
            self->refresh();
        }
    });
}

void ShareSheetCore::dismiss()
{
    emit closeRequested();
}

void ShareSheetCore::setError(std::optional<QString> error)
{
    if (error != m_error) {
        m_error = std::move(error);
        emit errorChanged();
    }
}

void ShareSheetCore::setSending(bool sending)
{
    if (sending != m_sending) {
        m_sending = sending;
        emit sendingChanged();
        updateCanInvite();
    }
}

void ShareSheetCore::setContent(bool exists, const QString &hint, const QString &symbol)
{
    // One signal covers the three values, so they are all stored before it goes out and a listener
    // never reads a mix.
    if (exists != m_exists || hint != m_hint || symbol != m_hintSymbol) {
        m_exists = exists;
        m_hint = hint;
        m_hintSymbol = symbol;
        emit contentChanged();
    }
}

void ShareSheetCore::refresh()
{
    const std::optional<People> people = record();
    QList<SharePeopleModel::Row> rows;
    if (people) {
        const std::optional<QString> me = m_host.myId();
        const bool owner = people->role == QLatin1String(kOwner);
        for (const Member &member : people->members) {
            SharePeopleModel::Row row = avatarRow(member.userId, member.name, member.userId, member.avatarUrl);
            row.title = me && *me == member.userId
                            ? QCoreApplication::translate("ShareSheet", "%1 (você)").arg(member.name)
                            : member.name;
            const bool memberIsOwner = member.role == QLatin1String(kOwner);
            row.detail = memberIsOwner ? ownerDetail() : member.email;
            // With an owner A, a member B and an invited C, the owner sees no control on A, Remove
            // on B and Cancel on C; B sees just Cancel on C.
            if (owner && !memberIsOwner) {
                row.action = m_removing.contains(member.userId) ? SharePeopleModel::Action::Busy
                                                                 : SharePeopleModel::Action::Remove;
                row.actionLabel = QCoreApplication::translate("ShareSheet", "Remover");
                // The visible label is the same on each removable member's row, so the accessible
                // name carries the person's name.
                row.accessible = removeLabel(member.name);
            }
            rows.append(row);
        }
        for (const QString &address : people->invites) {
            SharePeopleModel::Row row = invitationAvatarRow(address);
            row.title = address;
            row.detail = QCoreApplication::translate("ShareSheet", "Convite enviado");
            row.action = m_removing.contains(address) ? SharePeopleModel::Action::Busy
                                                       : SharePeopleModel::Action::Cancel;
            row.actionLabel = QCoreApplication::translate("ShareSheet", "Cancelar convite");
            row.accessible = QCoreApplication::translate("ShareSheet", "Cancelar o convite de %1").arg(address);
            rows.append(row);
        }
        const auto [hint, symbol] = hintFor(*people);
        setContent(true, hint, symbol);
    } else {
        setContent(false, QString(), QString());
    }
    m_people.setRows(rows);
    // The people just listed are left out of the suggestions, so a change here can change those
    // too.
    refreshMore();
}

// --- The sticky's sheet --------------------------------------------------------

ShareSheetModel::ShareSheetModel(ShareHost &host, QString noteId, QObject *parent)
    : ShareSheetCore(host, Subject::sticky, std::move(noteId), parent)
{
    // By now m_recents exists as well, which refresh() fills through refreshMore().
    refresh();
}

QString ShareSheetModel::title() const
{
    return QCoreApplication::translate("ShareSheet", "Compartilhar sticky");
}

QString ShareSheetModel::fieldLabel() const
{
    return QCoreApplication::translate("ShareSheet", "Email de quem vai editar junto");
}

QString ShareSheetModel::missing() const
{
    return QCoreApplication::translate("ShareSheet", "Este sticky não existe mais.");
}

std::optional<ShareSheetCore::People> ShareSheetModel::record() const
{
    const std::optional<Note> note = host().note(id());
    if (!note) {
        return std::nullopt;
    }
    return People{note->members, note->invites, note->role};
}

std::pair<QString, QString> ShareSheetModel::hintFor(const People &people) const
{
    // This case comes first because an unsent sticky without members or invitations also meets the
    // next condition and would get the general hint.
    if (people.members.isEmpty() && host().awaitingCreate(id())) {
        return {QCoreApplication::translate("ShareSheet", "Este sticky ainda não chegou ao servidor. Ele sobe assim que a conexão voltar."),
                QStringLiteral("wifi.slash")};
    }
    if (people.members.size() <= 1 && people.invites.isEmpty()) {
        return {QCoreApplication::translate("ShareSheet", "Só você neste sticky por enquanto. Quem você convidar edita junto, ao vivo."), QString()};
    }
    // Two members, or one with an invitation out, need no hint.
    return {};
}

QString ShareSheetModel::ownerDetail() const
{
    return QCoreApplication::translate("ShareSheet", "Criou o sticky");
}

QString ShareSheetModel::removeLabel(const QString &name) const
{
    return QCoreApplication::translate("ShareSheet", "Remover %1 do sticky").arg(name);
}

void ShareSheetModel::refreshMore()
{
    // The text goes in untrimmed, since recents() trims it; a sticky that is gone passes no
    // current note and leaves nobody out on its account.
    const QList<ShareSheet::Recent> found =
        ShareSheet::recents(host().visibleNotes(), host().note(id()), host().myId(), email(), ShareSheet::kRecentLimit);
    QList<SharePeopleModel::Row> rows;
    for (const ShareSheet::Recent &recent : found) {
        SharePeopleModel::Row row =
            recent.name ? avatarRow(recent.email, *recent.name, recent.userId.value_or(recent.email), recent.avatarUrl)
                        : invitationAvatarRow(recent.email);
        // Without a name the address becomes the title and the second line stays empty, so it
        // isn't shown twice.
        row.title = recent.name.value_or(recent.email);
        row.detail = recent.name ? recent.email : QString();
        row.action = SharePeopleModel::Action::Invite;
        row.help = QCoreApplication::translate("ShareSheet", "Convidar %1").arg(recent.email);
        row.accessible = QCoreApplication::translate("ShareSheet", "Convidar %1").arg(recent.name.value_or(recent.email));
        rows.append(row);
    }
    m_recents.setRows(rows);
}

// --- The project's sheet -------------------------------------------------------

FolderShareSheetModel::FolderShareSheetModel(ShareHost &host, QString folderId, QObject *parent)
    : ShareSheetCore(host, Subject::project, std::move(folderId), parent)
{
    refresh();
}

QString FolderShareSheetModel::title() const
{
    return QCoreApplication::translate("ShareSheet", "Compartilhar projeto");
}

QString FolderShareSheetModel::fieldLabel() const
{
    return QCoreApplication::translate("ShareSheet", "Email de quem vai entrar no projeto");
}

QString FolderShareSheetModel::missing() const
{
    return QCoreApplication::translate("ShareSheet", "Este projeto não existe mais.");
}

std::optional<ShareSheetCore::People> FolderShareSheetModel::record() const
{
    const std::optional<Folder> folder = host().folder(id());
    if (!folder) {
        return std::nullopt;
    }
    return People{folder->members, folder->invites, folder->role};
}

std::pair<QString, QString> FolderShareSheetModel::hintFor(const People &people) const
{
    // One member or none counts as alone, and a single invitation sent is enough to drop the hint.
    if (people.members.size() <= 1 && people.invites.isEmpty()) {
        return {QCoreApplication::translate("ShareSheet", "Só você neste projeto. Quem você convidar vê os stickies dele e edita junto."), QString()};
    }
    return {};
}

QString FolderShareSheetModel::ownerDetail() const
{
    return QCoreApplication::translate("ShareSheet", "Criou o projeto");
}

QString FolderShareSheetModel::removeLabel(const QString &name) const
{
    // Becomes the accessible name of the member's control, which refresh() sets only where the
    // owner may remove someone.
    return QCoreApplication::translate("ShareSheet", "Remover %1 do projeto").arg(name);
}

} // namespace vx
