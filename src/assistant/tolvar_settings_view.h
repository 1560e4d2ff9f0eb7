#pragma once

#include "assistant/tolvar_settings_model.h"
#include "ui/shortcut_recorder.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vx {

// The MCP servers the user may switch off, one row each, following the
// settings model's status and the preferences.
class MCPRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the assistant settings view")
public:
    enum Role { NameRole = Qt::UserRole + 1, TypeRole, OnRole, DetailRole };
    Q_ENUM(Role)

    explicit MCPRowsModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the rows; rows that only switched are changed in place.
    void setRows(QList<TolvarSettingsModel::MCPRow> rows);

    // What shows under a row's name: its type and, when off, " · Desligado".
    static QString detail(const TolvarSettingsModel::MCPRow &row);

private:
    QList<TolvarSettingsModel::MCPRow> m_rows;
};

// What the assistant settings window shows, derived from its model: the
// executor's rows, the activation row, the model-and-effort rows and the MCP
// switches, with the actions of its buttons. The window binds to it only.
class TolvarSettingsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the assistant settings window")
    Q_PROPERTY(bool online READ online NOTIFY statusChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY statusChanged)
    Q_PROPERTY(bool showsVersion READ showsVersion NOTIFY statusChanged)
    Q_PROPERTY(QString version READ version NOTIFY statusChanged)
    Q_PROPERTY(bool showsProjects READ showsProjects NOTIFY statusChanged)
    Q_PROPERTY(QString projects READ projects NOTIFY statusChanged)
    Q_PROPERTY(ActivationRow activationRow READ activationRow NOTIFY activationChanged)
    Q_PROPERTY(QString activationText READ activationText NOTIFY activationChanged)
    Q_PROPERTY(QString installCommand READ installCommand NOTIFY activationChanged)
    Q_PROPERTY(vx::MCPRowsModel *mcpRows READ mcpRows CONSTANT)
    Q_PROPERTY(bool hasMcpRows READ hasMcpRows NOTIFY rowsChanged)
    Q_PROPERTY(QString mcpEmptyText READ mcpEmptyText NOTIFY statusChanged)
    Q_PROPERTY(QStringList modelLabels READ modelLabels CONSTANT)
    Q_PROPERTY(QStringList effortLabels READ effortLabels CONSTANT)
    // The cloud routes' rows, then the tasks row: maps of "label", "model"
    // and "effort" (the chosen entries' indexes, -1 for a value not listed).
    Q_PROPERTY(QVariantList cloudChoices READ cloudChoices NOTIFY prefsChanged)
    Q_PROPERTY(QVariantMap tasksChoice READ tasksChoice NOTIFY prefsChanged)
    Q_PROPERTY(int tasksRoute READ tasksRoute CONSTANT)
    // The copilot's hot keys; none when the application has no copilot.
    Q_PROPERTY(vx::ShortcutRecorderSection *hotKeys READ hotKeys NOTIFY hotKeysChanged)
public:
    // The activation row, by the activation's state; None while online in
    // every state but connected.
    enum class ActivationRow { None, Activate, Failed, Working, Connected, ReplaceKey, Retry, NeedsInstall };
    Q_ENUM(ActivationRow)

    // The route a choice row edits: the cloud routes in their order, then
    // the tasks route.
    static constexpr int kTasksRoute = 4;

    TolvarSettingsView(TolvarSettingsModel &model, std::function<void(const QString &)> copyText,
                       QObject *parent = nullptr);

    static ActivationRow activationRowFor(bool online, const TolvarSettingsModel::Activation &activation);

    bool online() const { return m_model.online(); }
    QString stateText() const;
    bool showsVersion() const;
    QString version() const;
    bool showsProjects() const;
    QString projects() const;
    ActivationRow activationRow() const { return activationRowFor(online(), m_model.activation()); }
    QString activationText() const;
    QString installCommand() const;
    MCPRowsModel *mcpRows() { return &m_rows; }
    bool hasMcpRows() const { return m_rows.rowCount() > 0; }
    QString mcpEmptyText() const;
    QStringList modelLabels() const;
    QStringList effortLabels() const;
    QVariantList cloudChoices() const;
    QVariantMap tasksChoice() const;
    int tasksRoute() const { return kTasksRoute; }
    ShortcutRecorderSection *hotKeys() const { return m_hotKeys.get(); }
    void setHotKeys(std::unique_ptr<ShortcutRecorderSection> section);

    // Asks for the preferences when never loaded, and the status.
    Q_INVOKABLE void load();
    // Keeps the status current while the window is on screen.
    void follow();
    void stopFollowing();
    // "Ativar o Tolvar neste computador" and "Tentar de novo".
    Q_INVOKABLE void activate();
    // "Trocar a chave".
    Q_INVOKABLE void replaceKey();
    // "Copiar": the install command onto the clipboard.
    Q_INVOKABLE void copyCommand();
    Q_INVOKABLE void organize();
    Q_INVOKABLE void chooseModel(int route, int index);
    Q_INVOKABLE void chooseEffort(int route, int index);
    Q_INVOKABLE void switchServer(const QString &name, bool on);

signals:
    void statusChanged();
    void activationChanged();
    void prefsChanged();
    void rowsChanged();
    void hotKeysChanged();

private:
    void refreshRows();
    void choose(int route, bool model, int index);
    void run(bool replaceKey);

    TolvarSettingsModel &m_model;
    std::function<void(const QString &)> m_copyText;
    MCPRowsModel m_rows;
    std::unique_ptr<ShortcutRecorderSection> m_hotKeys;
};

} // namespace vx
