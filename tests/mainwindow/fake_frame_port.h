/*
 * Stands in for a main window in tests of its views. Questions are answered from public tables and
 * fields that a test fills beforehand, and most operations just add a line to calls. The window
 * model is a real one shared with the item host, so a view finds the same tabs from either side.
 * What the item menus do is recorded in host.calls, not in the calls kept here.
 */
#pragma once

#include "fake_item_host.h"
#include "mainwindow/main_frame_port.h"
#include "mainwindow/main_window_model.h"
#include "support/memory_defaults.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>

namespace vx::test {

// A main window's controller and application, as far as the views see them:
// titles, colours and problems from tables, operations recorded.
class FakeFramePort : public MainFramePort, public MainFrameControls {
public:
    explicit FakeFramePort(MainTabs tabs = MainTabs()) : m_model(defaults, std::move(tabs)), host(m_model) {}

    MemoryDefaults defaults;
    // An item missing from this table is shown under its id, so a test can leave titles out.
    QHash<QString, QString> titles;
    QHash<QString, ContentTint> tints;
    QHash<QString, QString> colors;
    QHash<QString, ProjectResolver::Unavailable> problems;
    // Not owned: the test keeps these items alive. A tab without an entry gets a null pointer.
    QHash<QUuid, QQuickItem *> contents;
    bool home = false;
    bool meetings = false;
    std::optional<QString> error;
    std::optional<QString> notice;
    QHash<QString, QString> folders;
    std::optional<QRectF> frame = QRectF(0, 0, 1280, 800);

    QStringList calls;
    // Insertions are kept here with their index instead of in calls, and the model's tabs stay as
    // they were.
    QList<std::pair<TabItem, qsizetype>> inserted;

    MainFrameControls &frameControls() override { return *this; }
    MainWindowModel &model() override { return m_model; }
    ItemMenuHost &items() override { return host; }
    // No library unless a subclass overrides this.
    LibraryPort *library() override { return nullptr; }
    QString title(const std::optional<TabItem> &item) const override
    {
        // The controller's own words for an empty tab, so that pictures in
        // English read as the application would.
        return item ? titles.value(item->id, item->id) : QCoreApplication::translate("MainWindow", "Nova aba");
    }
    ContentTint tint(const std::optional<TabItem> &item) const override
    {
        return item ? tints.value(item->id, ContentTint::panel()) : ContentTint::panel();
    }
    std::optional<QString> noteColor(const TabItem &item) const override
    {
        // Checked with contains first, so that a missing entry gives nullopt while a stored value,
        // even an empty string, is returned as it is.
        if (!colors.contains(item.id)) {
            return std::nullopt;
        }
        return colors.value(item.id);
    }
    std::optional<ProjectResolver::Unavailable> unavailable(const QString &projectId) const override
    {
        if (!problems.contains(projectId)) {
            return std::nullopt;
        }
        return problems.value(projectId);
    }
    QQuickItem *content(const QUuid &tabId) override
    {
        // Recorded although it is a question, so a test can count how often a view asks.
        calls << QStringLiteral("content");
        return contents.value(tabId);
    }
    bool hasHome() const override { return home; }
    bool hasMeetings() const override { return meetings; }
    void closeTab(const QUuid &tabId) override
    {
        calls << QStringLiteral("closeTab");
        // Closing really edits the tabs, so the model no longer holds the tab afterwards. The
        // other tab operations here leave the model alone.
        m_model.editTabs([&](MainTabs &tabs) { tabs.close(tabId); });
    }
    void tearOff(const QUuid &, QPointF at) override
    {
        // The tab id is not recorded, just the point, as in "tearOff 12.5,40".
        calls << QStringLiteral("tearOff %1,%2").arg(at.x()).arg(at.y());
    }
    void insert(const TabItem &item, qsizetype index) override { inserted.append({item, index}); }
    void newTab() override { calls << QStringLiteral("newTab"); }
    void goHome() override { calls << QStringLiteral("goHome"); }
    void startMeeting(const std::optional<QString> &projectId) override
    {
        calls << QStringLiteral("meeting ") + projectId.value_or(QStringLiteral("-"));
    }
    void toggleSidebar() override { calls << QStringLiteral("toggleSidebar"); }
    void toggleActivity() override { calls << QStringLiteral("toggleActivity"); }
    void retryProject(const QString &id) override { calls << QStringLiteral("retry ") + id; }
    void leaveUnavailable() override { calls << QStringLiteral("leave"); }
    std::optional<QString> folderError() const override { return error; }
    // Clears the field itself, so the next folderError() is empty, and writes nothing to calls.
    void dismissFolderError() override { error.reset(); }
    std::optional<QString> projectNotice() const override { return notice; }
    void dismissProjectNotice() override { notice.reset(); }
    std::optional<QString> folderName(const QString &id) const override
    {
        if (!folders.contains(id)) {
            return std::nullopt;
        }
        return folders.value(id);
    }
    void showMenus(QPointF) override { calls << QStringLiteral("menus"); }
    std::optional<QRectF> windowFrame() const override { return frame; }

private:
    // Has to come after defaults, which its constructor is given, and before host, which keeps a
    // reference to it. Members are built in the order of declaration, whatever the initializer
    // list says.
    MainWindowModel m_model;

public:
    // After the model it reads.
    FakeItemHost host;
};

// Tabs showing one item each, the first active.
inline MainTabs tabsShowing(const QList<TabItem> &items)
{
    MainTabs tabs;
    // Drops whatever a default MainTabs starts with, leaving one tab for each item.
    tabs.tabs.clear();
    for (const TabItem &item : items) {
        tabs.tabs << MainTab::showing(item);
    }
    // first() needs a tab to return, so items must not be empty.
    tabs.activeId = tabs.tabs.first().id;
    return tabs;
}

} // namespace vx::test
