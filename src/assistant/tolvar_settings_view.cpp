/*
 * Derives what the settings window shows from the settings model, and turns its buttons into calls
 * on that model or on the preferences store. Changes of status, activation and preferences arrive
 * as signals and are passed on, and refreshRows() then brings the MCP rows in line. The longer
 * actions are handed to spawn() as coroutines, and their results come back through the same
 * signals. Texts and choices are computed at each read; the MCP rows are kept as a copy, so that a
 * change can be reported row by row.
 */
#include "assistant/tolvar_settings_view.h"

#include "platform/logging.h"
#include "platform/spawn.h"

#include <QCoreApplication>

namespace vx {

namespace {

using Kind = TolvarSettingsModel::Activation::Kind;

// Gives a pointer to the member of AIPrefs that a route edits, so one piece of code can change any
// of them. The tasks route is tested first: 4 means tasks whatever the list holds, which leaves 0
// to 3 for cloud routes. Any other number outside the list gives null, which choose() must test.
AIPrefs::ModelChoice AIPrefs::*routeMember(int route)
{
    if (route == TolvarSettingsView::kTasksRoute) {
        return &AIPrefs::tasks;
    }
    const QList<AIPrefs::Route> routes = AIPrefs::cloudRoutes();
    if (route < 0 || route >= routes.size()) {
        return nullptr;
    }
    return routes.at(route).choice;
}

// The first match wins. An id that is not listed gives -1, which the window receives as no chosen
// entry.
int indexOf(const QList<AIPrefs::Option> &options, const QString &id)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).id == id) {
            return int(i);
        }
    }
    return -1;
}

QStringList labelsOf(const QList<AIPrefs::Option> &options)
{
    QStringList labels;
    for (const AIPrefs::Option &option : options) {
        labels.append(option.label);
    }
    return labels;
}

QVariantMap choiceRow(const QString &label, const AIPrefs::ModelChoice &choice)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("model"), indexOf(AIPrefs::claudeModels(), choice.model)},
            {QStringLiteral("effort"), indexOf(AIPrefs::efforts(), choice.effort)}};
}

} // namespace

int MCPRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MCPRowsModel::data(const QModelIndex &index, int role) const
{
    // Turns away an index that is invalid, out of range or below another row, so that at() further
    // down stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TolvarSettingsModel::MCPRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case TypeRole:
        return row.type;
    case OnRole:
        return row.on;
    case DetailRole:
        return detail(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> MCPRowsModel::roleNames() const
{
    return {{NameRole, "name"}, {TypeRole, "type"}, {OnRole, "on"}, {DetailRole, "detail"}};
}

// Separates a changed list from flipped switches. A reset makes a view rebuild its rows, so it is
// kept for a different number, order, name or type of servers; when only `on` differs, just that
// row is reported.
void MCPRowsModel::setRows(QList<TolvarSettingsModel::MCPRow> rows)
{
    if (rows == m_rows) {
        return;
    }
    bool sameServers = rows.size() == m_rows.size();
    // Equal sizes are established first, which keeps the index valid in both lists; the first
    // difference ends the loop.
    for (qsizetype i = 0; sameServers && i < rows.size(); ++i) {
        sameServers = rows.at(i).name == m_rows.at(i).name && rows.at(i).type == m_rows.at(i).type;
    }
    if (!sameServers) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) != m_rows.at(i)) {
            m_rows[i] = rows.at(i);
            // The detail role goes along because its text depends on the switch: a row of type "x"
            // reads "x" when on and "x · Desligado" when off.
            emit dataChanged(index(int(i)), index(int(i)), {OnRole, DetailRole});
        }
    }
}

QString MCPRowsModel::detail(const TolvarSettingsModel::MCPRow &row)
{
    if (row.on) {
        return row.type;
    }
    return row.type + QStringLiteral(" · ") + QCoreApplication::translate("TolvarSettingsView", "Desligado");
}

TolvarSettingsView::TolvarSettingsView(TolvarSettingsModel &model, std::function<void(const QString &)> copyText,
                                       QObject *parent)
    : QObject(parent), m_model(model), m_copyText(std::move(copyText))
{
    // The activation row depends on being online as well as on the activation, so a new status has
    // to announce both. Without the second signal a bound row would stay on show after the
    // executor came online.
    connect(&m_model, &TolvarSettingsModel::statusChanged, this, [this] {
        emit statusChanged();
        emit activationChanged();
        refreshRows();
    });
    connect(&m_model, &TolvarSettingsModel::activationChanged, this, &TolvarSettingsView::activationChanged);
    connect(&m_model.prefs(), &AIPrefsStore::prefsChanged, this, [this] {
        emit prefsChanged();
        refreshRows();
    });
    // The model may already have a status when the view is made, and no signal would come for it.
    refreshRows();
}

// Picks the row in order of precedence. Connected comes before the online test, so the success
// message stays even if the executor later goes offline. Being online then hides every other
// state: failed while online gives None, failed while offline gives Failed.
TolvarSettingsView::ActivationRow TolvarSettingsView::activationRowFor(bool online,
                                                                       const TolvarSettingsModel::Activation &activation)
{
    if (activation.kind == Kind::connected) {
        return ActivationRow::Connected;
    }
    if (online) {
        return ActivationRow::None;
    }
    switch (activation.kind) {
    case Kind::idle:
        return ActivationRow::Activate;
    case Kind::failed:
        return ActivationRow::Failed;
    case Kind::working:
        return ActivationRow::Working;
    case Kind::stillOffline:
        return activation.canReplaceKey ? ActivationRow::ReplaceKey : ActivationRow::Retry;
    case Kind::needsInstall:
        return ActivationRow::NeedsInstall;
    // Already answered at the top; listed so that the switch names every state.
    case Kind::connected:
        break;
    }
    return ActivationRow::Connected;
}

QString TolvarSettingsView::stateText() const
{
    return online() ? tr("Conectado neste computador") : tr("Desconectado");
}

bool TolvarSettingsView::showsVersion() const
{
    // Two things can be absent, the status and the version in it. version() relies on this test
    // before it dereferences either.
    return m_model.status() && m_model.status()->version.has_value();
}

QString TolvarSettingsView::version() const
{
    return showsVersion() ? *m_model.status()->version : QString();
}

bool TolvarSettingsView::showsProjects() const
{
    return m_model.status() && !m_model.status()->projects.isEmpty();
}

QString TolvarSettingsView::projects() const
{
    QStringList names;
    if (m_model.status()) {
        for (const AgentProject &project : m_model.status()->projects) {
            names.append(project.name);
        }
    }
    return names.join(QStringLiteral(", "));
}

QString TolvarSettingsView::activationText() const
{
    // Chooses by the row, not by the activation's state, so the text is empty whenever the row is
    // hidden. NeedsInstall ends in a colon because installCommand() supplies the path that
    // follows.
    switch (activationRow()) {
    case ActivationRow::Failed:
        return m_model.activation().text;
    case ActivationRow::Working:
        return tr("Ativando…");
    case ActivationRow::Connected:
        return tr("Ativado. O executor está conectado.");
    case ActivationRow::ReplaceKey:
        return tr("O executor não conectou. A chave guardada pode ser antiga.");
    case ActivationRow::Retry:
        return tr("O executor não conectou. Veja o log com journalctl --user -u dev.tarno.tolvar.agent.");
    case ActivationRow::NeedsInstall:
        return tr("A chave está guardada. Falta o executor, o programa à parte que roda as sessões do Claude Code "
                  "neste computador. Quando a unidade systemd de usuário dele rodar, o estado aparece no alto desta "
                  "janela. Ela não está em:");
    case ActivationRow::None:
    case ActivationRow::Activate:
        break;
    }
    return {};
}

QString TolvarSettingsView::installCommand() const
{
    // The text is the unit path that the activator reported. The state is tested because a failed
    // activation uses the same field for its message.
    return m_model.activation().kind == Kind::needsInstall ? m_model.activation().text : QString();
}

QString TolvarSettingsView::mcpEmptyText() const
{
    return online() ? tr("O Claude Code deste computador não tem servidores MCP.")
                    : tr("Com o executor conectado, os servidores MCP aparecem aqui.");
}

QStringList TolvarSettingsView::modelLabels() const
{
    return labelsOf(AIPrefs::claudeModels());
}

QStringList TolvarSettingsView::effortLabels() const
{
    return labelsOf(AIPrefs::efforts());
}

QVariantList TolvarSettingsView::cloudChoices() const
{
    QVariantList rows;
    const AIPrefs &prefs = m_model.prefs().prefs();
    for (const AIPrefs::Route &route : AIPrefs::cloudRoutes()) {
        // The member pointer of the route selects the field: prefs.*route.choice reads as
        // prefs.*(route.choice). Rows keep the order of cloudRoutes(), as a row's position is the
        // route number that choose() gets back.
        rows.append(choiceRow(route.label, prefs.*route.choice));
    }
    return rows;
}

QVariantMap TolvarSettingsView::tasksChoice() const
{
    return choiceRow(tr("Tarefas"), m_model.prefs().prefs().tasks);
}

void TolvarSettingsView::load()
{
    // The lambda captures the model and not this view, so the coroutine does not depend on the
    // view. The same holds for follow() and run().
    TolvarSettingsModel *model = &m_model;
    spawn(lcApp(), "assistant settings load", [model] { return model->load(); });
}

void TolvarSettingsView::follow()
{
    TolvarSettingsModel *model = &m_model;
    spawn(lcApp(), "executor status", [model] { return model->follow(); });
}

void TolvarSettingsView::stopFollowing()
{
    m_model.stopFollowing();
}

void TolvarSettingsView::activate()
{
    // False keeps a stored key, so trying again after a failure asks the service for a key only if
    // none is stored.
    run(false);
}

void TolvarSettingsView::replaceKey()
{
    run(true);
}

void TolvarSettingsView::run(bool replaceKey)
{
    TolvarSettingsModel *model = &m_model;
    spawn(lcApp(), "executor activation", [model, replaceKey] { return model->run(replaceKey); });
}

void TolvarSettingsView::copyCommand()
{
    const QString command = installCommand();
    // Both can be empty: the command outside needsInstall, and the function if the view was made
    // without one.
    if (!command.isEmpty() && m_copyText) {
        m_copyText(command);
    }
}

void TolvarSettingsView::organize()
{
    if (m_model.organize) {
        m_model.organize();
    }
}

void TolvarSettingsView::chooseModel(int route, int index)
{
    choose(route, true, index);
}

void TolvarSettingsView::chooseEffort(int route, int index)
{
    choose(route, false, index);
}

// Shared by both choosers; `model` selects the list the index refers to and the field that is set.
// A bad route or index, such as the -1 of an unlisted value, changes nothing.
void TolvarSettingsView::choose(int route, bool model, int index)
{
    AIPrefs::ModelChoice AIPrefs::*member = routeMember(route);
    const QList<AIPrefs::Option> options = model ? AIPrefs::claudeModels() : AIPrefs::efforts();
    if (!member || index < 0 || index >= options.size()) {
        return;
    }
    // The id is stored, not the position, so a saved choice does not depend on the order of the
    // options.
    const QString value = options.at(index).id;
    AIPrefsStore *store = &m_model.prefs();
    // The change captures its values by copy and sets one field of the preferences it is handed,
    // leaving the others as they are then.
    AIPrefsStore::Change change = [member, model, value](AIPrefs &prefs) {
        (model ? (prefs.*member).model : (prefs.*member).effort) = value;
    };
    spawn(lcApp(), "AI preferences update", [store, change] { return store->update(change); });
}

void TolvarSettingsView::switchServer(const QString &name, bool on)
{
    AIPrefsStore *store = &m_model.prefs();
    // Switches by name, the same key mcpRows() looks up in the disabled list. The row itself is
    // not touched here; it follows when the store reports the change.
    AIPrefsStore::Change change = [name, on](AIPrefs &prefs) { prefs.setMCP(name, on); };
    spawn(lcApp(), "AI preferences update", [store, change] { return store->update(change); });
}

void TolvarSettingsView::refreshRows()
{
    // Read before setRows() replaces the rows. rowsChanged tells only of a list becoming empty or
    // ceasing to be: going from 0 to 3 rows emits it, from 3 to 2 does not, as the row model
    // reports that itself.
    const bool had = hasMcpRows();
    m_rows.setRows(m_model.mcpRows());
    if (had != hasMcpRows()) {
        emit rowsChanged();
    }
}

void TolvarSettingsView::setHotKeys(std::unique_ptr<ShortcutRecorderSection> section)
{
    // Takes ownership and destroys an earlier section, so a pointer got from hotKeys() is good
    // only until the next call. The signal follows the assignment so that readers get the new one.
    m_hotKeys = std::move(section);
    emit hotKeysChanged();
}

} // namespace vx
