#pragma once

#include "service/note.h"
#include "sharing/share_host.h"
#include "sharing/share_people_model.h"
#include "sharing/share_rules.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace vx {

// What a share sheet shows and does: its people (members, then pending
// invitations), the e-mail field with its one error line, the invitation
// under way and the removals under way. Nothing changes locally before the
// service answers; what it answers reaches the notes store, and the sheet
// re-reads the store whenever it changes. The state starts afresh with each
// sheet; a request outlives the sheet that started it.
class ShareSheetCore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application for a sticky or a project")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    // The invite button works: nothing is being sent and the field holds more
    // than spaces and tabs.
    Q_PROPERTY(bool canInvite READ canInvite NOTIFY canInviteChanged)
    // The sticky or project is in the store; else only `missing` shows.
    Q_PROPERTY(bool exists READ exists NOTIFY contentChanged)
    Q_PROPERTY(QString missing READ missing CONSTANT)
    // The line above the people, empty for none, and its symbol, if any.
    Q_PROPERTY(QString hint READ hint NOTIFY contentChanged)
    Q_PROPERTY(QString hintSymbol READ hintSymbol NOTIFY contentChanged)
    Q_PROPERTY(vx::SharePeopleModel *people READ people CONSTANT)
    // How long the lists take to show a change (reduced motion: not at all).
    Q_PROPERTY(int peopleMs READ peopleMs CONSTANT)
    Q_PROPERTY(int recentsMs READ recentsMs CONSTANT)

public:
    static constexpr int kPeopleMs = 200;
    static constexpr int kRecentsMs = 150;

    enum class Subject { sticky, project };

    ~ShareSheetCore() override;

    const QString &id() const { return m_id; }
    virtual QString title() const = 0;
    virtual QString fieldLabel() const = 0;
    virtual QString missing() const = 0;
    QString placeholder() const;
    const QString &email() const { return m_email; }
    // Every change of the text clears the error line.
    void setEmail(const QString &email);
    QString error() const { return m_error.value_or(QString()); }
    bool sending() const { return m_sending; }
    bool canInvite() const;
    bool exists() const { return m_exists; }
    QString hint() const { return m_hint; }
    QString hintSymbol() const { return m_hintSymbol; }
    SharePeopleModel *people() { return &m_people; }
    const QSet<QString> &removing() const { return m_removing; }
    int peopleMs() const { return kPeopleMs; }
    int recentsMs() const { return kRecentsMs; }

    // The sentence of an address that is not one.
    static QString invalidAddress();

    // The field's Return and the invite button: invites the field's text.
    Q_INVOKABLE void submit();
    // Removes a member (by user id) the signed-in user may remove.
    Q_INVOKABLE void remove(const QString &userId);
    // Withdraws a pending invitation.
    Q_INVOKABLE void cancelInvite(const QString &address);
    // A recent row: invites that row's address, whatever the field holds.
    Q_INVOKABLE void inviteRecent(const QString &email);
    // The popover was dismissed.
    Q_INVOKABLE void dismiss();

signals:
    void emailChanged();
    void errorChanged();
    void sendingChanged();
    void canInviteChanged();
    void contentChanged();
    void closeRequested();

protected:
    struct People {
        QList<Member> members;
        QStringList invites;
        QString role;
    };

    ShareSheetCore(ShareHost &host, Subject subject, QString id, QObject *parent);

    // Trims the text and, when it is an address and nothing is being sent,
    // sends one invitation.
    void invite(const QString &raw);
    // Re-reads the record and everything drawn from it.
    void refresh();
    ShareHost &host() const { return m_host; }

    virtual std::optional<People> record() const = 0;
    // The hint line, and its symbol, for the record as it is.
    virtual std::pair<QString, QString> hintFor(const People &people) const = 0;
    virtual QString ownerDetail() const = 0;
    virtual QString removeLabel(const QString &name) const = 0;
    // More to re-read when the record, the user or the text changes. Empty by
    // design: a sheet that shows only the record has nothing more to read
    // (this is the sheets' own base, not a port the application answers).
    virtual void refreshMore() {}

private:
    void setError(std::optional<QString> error);
    void setSending(bool sending);
    void setContent(bool exists, const QString &hint, const QString &symbol);
    void startRemoval(const QString &key);
    void updateCanInvite();

    ShareHost &m_host;
    const Subject m_subject;
    const QString m_id;
    QString m_email;
    std::optional<QString> m_error;
    bool m_sending = false;
    bool m_canInvite = false;
    QSet<QString> m_removing;
    bool m_exists = false;
    QString m_hint;
    QString m_hintSymbol;
    SharePeopleModel m_people;
};

// The sticky's sheet, with the recent collaborators under its field.
class ShareSheetModel final : public ShareSheetCore {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application for a sticky")
    Q_PROPERTY(vx::SharePeopleModel *recents READ recents CONSTANT)
public:
    ShareSheetModel(ShareHost &host, QString noteId, QObject *parent = nullptr);

    QString title() const override;
    QString fieldLabel() const override;
    QString missing() const override;
    SharePeopleModel *recents() { return &m_recents; }

protected:
    std::optional<People> record() const override;
    std::pair<QString, QString> hintFor(const People &people) const override;
    QString ownerDetail() const override;
    QString removeLabel(const QString &name) const override;
    void refreshMore() override;

private:
    SharePeopleModel m_recents;
};

// The project's sheet.
class FolderShareSheetModel final : public ShareSheetCore {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application for a project")
public:
    FolderShareSheetModel(ShareHost &host, QString folderId, QObject *parent = nullptr);

    QString title() const override;
    QString fieldLabel() const override;
    QString missing() const override;

protected:
    std::optional<People> record() const override;
    std::pair<QString, QString> hintFor(const People &people) const override;
    QString ownerDetail() const override;
    QString removeLabel(const QString &name) const override;
};

} // namespace vx
