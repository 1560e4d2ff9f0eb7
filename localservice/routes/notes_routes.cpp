#include "accounts.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <functional>
#include <memory>

namespace vxs {

namespace {

Reply notFound()
{
    return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("note not found"));
}

Reply invalid(const QString &message)
{
    return Reply::error(400, QStringLiteral("invalid_body"), message);
}

Reply forbidden(const QString &message)
{
    return Reply::error(403, QStringLiteral("forbidden"), message);
}

qint64 nowMillis()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool isInteger(const QJsonValue &value)
{
    return value.isDouble() && std::trunc(value.toDouble()) == value.toDouble();
}

// Checks the types of a JSON body's keys. Each check names the key and
// whether it must be present; a key that is present must have the type.
class BodyReader {
public:
    explicit BodyReader(const QByteArray &body)
    {
        const auto document = QJsonDocument::fromJson(body);
        if (document.isObject()) {
            m_object = document.object();
        } else {
            m_error = QStringLiteral("the body must be a JSON object");
        }
    }
    explicit BodyReader(QJsonObject object) : m_object(std::move(object)) {}

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    std::optional<QString> text(const char *key, bool required)
    {
        return read<QString>(key, required, "a string", &QJsonValue::isString,
            [](const QJsonValue &value) { return value.toString(); });
    }
    std::optional<qint64> integer(const char *key, bool required)
    {
        return read<qint64>(key, required, "an integer", isInteger,
            [](const QJsonValue &value) { return value.toInteger(); });
    }
    std::optional<bool> flag(const char *key, bool required)
    {
        return read<bool>(key, required, "a boolean", &QJsonValue::isBool,
            [](const QJsonValue &value) { return value.toBool(); });
    }
    std::optional<double> number(const char *key, bool required)
    {
        return read<double>(key, required, "a number", &QJsonValue::isDouble,
            [](const QJsonValue &value) { return value.toDouble(); });
    }
    std::optional<QJsonObject> record(const char *key, bool required)
    {
        return read<QJsonObject>(key, required, "an object", &QJsonValue::isObject,
            [](const QJsonValue &value) { return value.toObject(); });
    }

private:
    template <typename T, typename Check, typename Convert>
    std::optional<T> read(const char *key, bool required, const char *kind, Check check, Convert convert)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            if (required) {
                fail(QStringLiteral("\"%1\" is required").arg(QLatin1String(key)));
            }
            return std::nullopt;
        }
        if (!std::invoke(check, value)) {
            fail(QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(kind)));
            return std::nullopt;
        }
        return convert(value);
    }
    void fail(const QString &message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
        }
    }

    QJsonObject m_object;
    QString m_error;
};

// A layout as the client sends it, normalised to its known keys; the
// `updatedAt` is kept exactly as sent.
std::optional<QJsonObject> readLayout(BodyReader &reader, const QString &noteId, QString *error)
{
    QJsonObject layout;
    const auto layoutNoteId = reader.text("noteId", true);
    for (const char *key : {"x", "y", "w", "h"}) {
        if (const auto value = reader.number(key, false)) {
            layout.insert(QLatin1String(key), *value);
        }
    }
    const auto floating = reader.flag("floating", true);
    const auto collapsed = reader.flag("collapsed", true);
    const auto open = reader.flag("open", true);
    const auto updatedAt = reader.integer("updatedAt", true);
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    if (*layoutNoteId != noteId) {
        *error = QStringLiteral("the layout belongs to another note");
        return std::nullopt;
    }
    layout.insert(QStringLiteral("noteId"), *layoutNoteId);
    layout.insert(QStringLiteral("floating"), *floating);
    layout.insert(QStringLiteral("collapsed"), *collapsed);
    layout.insert(QStringLiteral("open"), *open);
    layout.insert(QStringLiteral("updatedAt"), *updatedAt);
    return layout;
}

// The preview after a rename: the first line with text keeps its
// indentation and task marker and takes the title; a board's preview is the
// title itself.
QString renamedPreview(const StoredNote &note, const QString &title)
{
    if (note.kind == QLatin1String("board")) {
        return title;
    }
    QStringList lines = note.preview.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent).isSpace()) {
            ++indent;
        }
        QString marker;
        for (const char *candidate : {"[ ] ", "[x] ", "[X] ", "[/] "}) {
            if (QStringView(line).mid(indent).startsWith(QLatin1String(candidate))) {
                marker = QLatin1String(candidate);
                break;
            }
        }
        line = line.left(indent) + marker + title;
        return lines.join(QLatin1Char('\n'));
    }
    return title;
}

class NotesRoutes {
public:
    explicit NotesRoutes(ServiceState &state) : m_state(state) {}

    Reply list(const RouteContext &context)
    {
        QJsonArray notes;
        for (const StoredNote *note : m_state.notes().visibleTo(context.user().id)) {
            notes.append(json(*note, context));
        }
        return Reply::json(QJsonObject{{QStringLiteral("notes"), notes}});
    }

    Reply create(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto id = reader.text("id", true);
        const auto color = reader.text("color", true);
        const auto font = reader.text("font", true);
        const auto fontSize = reader.integer("fontSize", true);
        const auto translucent = reader.flag("translucent", true);
        const auto layoutObject = reader.record("layout", false);
        const auto kind = reader.text("kind", false);
        const auto title = reader.text("title", false);
        if (!reader.ok()) {
            return invalid(reader.error());
        }
        if (id->isEmpty()) {
            return invalid(QStringLiteral("\"id\" must not be empty"));
        }
        std::optional<QJsonObject> layout;
        if (layoutObject) {
            BodyReader layoutReader(*layoutObject);
            QString error;
            layout = readLayout(layoutReader, *id, &error);
            if (!layout) {
                return invalid(error);
            }
        }

        // A create sent again (its first answer was lost) answers the note.
        if (const StoredNote *existing = m_state.notes().find(*id)) {
            if (existing->ownerId == context.user().id) {
                return Reply::json(200, json(*existing, context));
            }
            return Reply::error(409, QStringLiteral("conflict"), QStringLiteral("a note with this id exists"));
        }

        const qint64 now = nowMillis();
        StoredNote note;
        note.id = *id;
        note.ownerId = context.user().id;
        note.color = *color;
        note.font = *font;
        note.fontSize = *fontSize;
        note.translucent = *translucent;
        note.preview = title.value_or(QString());
        note.updatedAt = now;
        note.contentUpdatedAt = now;
        note.createdAt = now;
        note.kind = kind == QLatin1String("board") ? QStringLiteral("board") : QStringLiteral("note");
        if (layout) {
            note.layouts.insert(context.user().id, *layout);
        }
        m_state.notes().insert(note);
        return Reply::json(201, json(note, context));
    }

    Reply patch(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return notFound();
        }
        BodyReader reader(context.request.body);
        const auto color = reader.text("color", false);
        const auto font = reader.text("font", false);
        const auto fontSize = reader.integer("fontSize", false);
        const auto translucent = reader.flag("translucent", false);
        const auto temporary = reader.flag("temporary", false);
        const auto resetTz = reader.text("resetTz", false);
        const auto compactTags = reader.flag("compactTags", false);
        const auto hideDone = reader.flag("hideDone", false);
        const auto updatedAt = reader.integer("updatedAt", true);
        if (!reader.ok()) {
            return invalid(reader.error());
        }
        note->color = color.value_or(note->color);
        note->font = font.value_or(note->font);
        note->fontSize = fontSize.value_or(note->fontSize);
        note->translucent = translucent.value_or(note->translucent);
        note->temporary = temporary.value_or(note->temporary);
        if (resetTz) {
            note->resetTz = resetTz;
        }
        note->compactTags = compactTags.value_or(note->compactTags);
        note->hideDone = hideDone.value_or(note->hideDone);
        note->updatedAt = *updatedAt;
        return Reply::json(json(*note, context));
    }

    Reply putLayout(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return notFound();
        }
        BodyReader reader(context.request.body);
        QString error = reader.error();
        const auto layout = reader.ok() ? readLayout(reader, note->id, &error) : std::nullopt;
        if (!layout) {
            return invalid(error);
        }
        note->layouts.insert(context.user().id, *layout);
        return Reply::json(*layout);
    }

    Reply remove(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return notFound();
        }
        if (note->ownerId != context.user().id) {
            return forbidden(QStringLiteral("only the owner deletes a note"));
        }
        m_state.notes().remove(note->id);
        return Reply::empty();
    }

    Reply viewed(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return notFound();
        }
        note->viewedAt.insert(context.user().id, nowMillis());
        return Reply::json(json(*note, context));
    }

    Reply setTitle(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return notFound();
        }
        BodyReader reader(context.request.body);
        const auto title = reader.text("title", true);
        if (!reader.ok()) {
            return invalid(reader.error());
        }
        note->preview = renamedPreview(*note, *title);
        note->contentUpdatedAt = nowMillis();
        return Reply::empty();
    }

    Reply invite(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return notFound();
        }
        if (note->ownerId != context.user().id) {
            return forbidden(QStringLiteral("only the owner invites"));
        }
        BodyReader reader(context.request.body);
        const auto email = reader.text("email", true);
        if (!reader.ok()) {
            return invalid(reader.error());
        }
        const QString address = email->trimmed();
        if (!address.contains(QLatin1Char('@'))) {
            return Reply::error(400, QStringLiteral("invalid_email"), QStringLiteral("not an e-mail address"));
        }
        const Account *invitee = m_state.accounts().byEmail(address);
        const bool hasAccess = invitee && note->isVisibleTo(invitee->id);
        const bool invited = note->invites.contains(address, Qt::CaseInsensitive);
        if (!hasAccess && !invited) {
            note->invites.append(address);
        }
        return Reply::json(json(*note, context));
    }

    Reply removeMember(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return notFound();
        }
        if (note->ownerId != context.user().id) {
            return forbidden(QStringLiteral("only the owner removes members"));
        }
        const QString &who = context.param(1);
        if (note->memberIds.removeAll(who) == 0) {
            const auto invite = std::find_if(note->invites.begin(), note->invites.end(),
                [&who](const QString &email) { return email.compare(who, Qt::CaseInsensitive) == 0; });
            if (invite == note->invites.end()) {
                return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("no such member or invitation"));
            }
            note->invites.erase(invite);
        }
        return Reply::json(json(*note, context));
    }

private:
    StoredNote *visible(const RouteContext &context)
    {
        StoredNote *note = m_state.notes().find(context.param(0));
        return note && note->isVisibleTo(context.user().id) ? note : nullptr;
    }

    QJsonObject json(const StoredNote &note, const RouteContext &context) const
    {
        return note.toJson(context.user(), m_state.accounts());
    }

    ServiceState &m_state;
};

} // namespace

void addNotesRoutes(Router &router, ServiceState &state)
{
    auto routes = std::make_shared<NotesRoutes>(state);
    const auto bind = [routes](Reply (NotesRoutes::*handler)(const RouteContext &)) {
        return [routes, handler](const RouteContext &context) { return ((*routes).*handler)(context); };
    };
    router.add("GET", QStringLiteral("notes"), bind(&NotesRoutes::list));
    router.add("POST", QStringLiteral("notes"), bind(&NotesRoutes::create));
    router.add("PATCH", QStringLiteral("notes/{id}"), bind(&NotesRoutes::patch));
    router.add("DELETE", QStringLiteral("notes/{id}"), bind(&NotesRoutes::remove));
    router.add("PUT", QStringLiteral("notes/{id}/layout"), bind(&NotesRoutes::putLayout));
    router.add("POST", QStringLiteral("notes/{id}/viewed"), bind(&NotesRoutes::viewed));
    router.add("PUT", QStringLiteral("notes/{id}/title"), bind(&NotesRoutes::setTitle));
    router.add("POST", QStringLiteral("notes/{id}/members"), bind(&NotesRoutes::invite));
    router.add("DELETE", QStringLiteral("notes/{id}/members/{member}"), bind(&NotesRoutes::removeMember));
}

} // namespace vxs
