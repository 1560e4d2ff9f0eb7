/*
 * Checks how the main window's model reads its state from a defaults store, when it writes it back
 * and when it notifies. Reading is tested by filling the store before building a model, writing by
 * changing a model and then looking into the store or building a second model over it. Writes
 * lists the written keys while QSignalSpy counts signals, since an assignment may do one without
 * the other. The rules differ by property, so the expected counts belong to the exact sequence of
 * calls above them.
 */
#include "mainwindow/main_window_model.h"

#include "support/memory_defaults.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vx;

namespace {

// The keys written to a defaults store, in order.
class Writes {
public:
    explicit Writes(test::MemoryDefaults &defaults)
    {
        // The connection lasts as long as the store and captures this object, so a Writes must be
        // alive whenever a key is written.
        QObject::connect(&defaults, &Defaults::changed, [this](const QString &key) { keys.append(key); });
    }
    QStringList keys;
};

} // namespace

TEST(MainWindowModel, StartsFromDefaultsWhenNothingIsStored)
{
    test::MemoryDefaults defaults;
    // Listening starts before the model is built, so the empty list at the end proves that
    // construction does not store the values it falls back to.
    Writes writes(defaults);
    const MainWindowModel model(defaults, MainTabs());
    EXPECT_TRUE(model.sidebarVisible());
    EXPECT_EQ(model.sidebarWidth(), 260);
    EXPECT_FALSE(model.activityVisible());
    EXPECT_EQ(model.activityWidth(), 300);
    EXPECT_EQ(model.rightTab(), RightPanelTab::activity);
    EXPECT_EQ(model.sidebarMode(), MainWindowModel::SidebarMode::files);
    EXPECT_TRUE(model.expanded().isEmpty());
    EXPECT_EQ(model.order(), LibraryOrder());
    EXPECT_TRUE(model.pins().items.isEmpty());
    EXPECT_TRUE(model.searchQuery().isEmpty());
    EXPECT_EQ(model.hostVersion(), 0);
    EXPECT_TRUE(writes.keys.isEmpty());
}

// Each row stores one key and expects the usual values in the other columns, so a bad value must
// not disturb its neighbours.
TEST(MainWindowModel, ReadsStoredValuesWithClampsAndFallbacks)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char *key;
        QJsonValue stored;
        double sidebarWidth;
        double activityWidth;
        RightPanelTab rightTab;
        bool sidebarVisible;
    };
    // Finite widths are clamped, 200 to 400 for the sidebar and 260 to 420 for the activity panel:
    // 150 becomes 200 and 1000 becomes 420. What is not a finite number takes the default instead,
    // so infinity gives 260 and not 400. Texts must match exactly, so "Stickies" falls back to
    // activity, and "no" is not read as false.
    const Case cases[] = {
        {"mainWindow.sidebarWidth", 150.0, 200, 300, RightPanelTab::activity, true},
        {"mainWindow.sidebarWidth", 500.0, 400, 300, RightPanelTab::activity, true},
        {"mainWindow.sidebarWidth", 321.5, 321.5, 300, RightPanelTab::activity, true},
        {"mainWindow.sidebarWidth", "wide", 260, 300, RightPanelTab::activity, true},
        {"mainWindow.sidebarWidth", nan, 260, 300, RightPanelTab::activity, true},
        {"mainWindow.sidebarWidth", infinity, 260, 300, RightPanelTab::activity, true},
        {"mainWindow.activityWidth", 100.0, 260, 260, RightPanelTab::activity, true},
        {"mainWindow.activityWidth", 1000.0, 260, 420, RightPanelTab::activity, true},
        {"mainWindow.rightTab", "stickies", 260, 300, RightPanelTab::stickies, true},
        {"mainWindow.rightTab", "Stickies", 260, 300, RightPanelTab::activity, true},
        {"mainWindow.rightTab", 1.0, 260, 300, RightPanelTab::activity, true},
        {"mainWindow.sidebarVisible", false, 260, 300, RightPanelTab::activity, false},
        {"mainWindow.sidebarVisible", "no", 260, 300, RightPanelTab::activity, true},
    };
    for (const Case &c : cases) {
        // A new store for each row keeps the key of one case out of the next.
        test::MemoryDefaults defaults;
        defaults.setValue(c.key, c.stored);
        const MainWindowModel model(defaults, MainTabs());
        EXPECT_EQ(model.sidebarWidth(), c.sidebarWidth)
            << c.key << " " << c.stored.toVariant().toString().toStdString();
        EXPECT_EQ(model.activityWidth(), c.activityWidth) << c.key;
        EXPECT_EQ(model.rightTab(), c.rightTab) << c.key;
        EXPECT_EQ(model.sidebarVisible(), c.sidebarVisible) << c.key;
        // Only the key of the row may be there: building a model adds none for the properties it
        // had to fill in.
        EXPECT_EQ(defaults.keys(), QStringList{c.key}) << "reading leaves the stored value as it is";
    }
}

TEST(MainWindowModel, ReadsExpandedKeysOnlyFromAListOfTexts)
{
    test::MemoryDefaults defaults;
    defaults.setValue(MainWindowModel::kExpandedKey, QJsonArray{"p1", "agg:a"});
    EXPECT_EQ(MainWindowModel(defaults, MainTabs()).expanded(), (QSet<QString>{"p1", "agg:a"}));
    // One element that is not text discards the whole list: "p1" is lost too, rather than kept
    // alone.
    defaults.setValue(MainWindowModel::kExpandedKey, QJsonArray{"p1", 2});
    EXPECT_TRUE(MainWindowModel(defaults, MainTabs()).expanded().isEmpty());
}

TEST(MainWindowModel, AssignmentsNotifyOnChangeAndWriteByTheirRule)
{
    test::MemoryDefaults defaults;
    MainWindowModel model(defaults, MainTabs());
    // Attached once the model exists, so the list holds only what the assignments below write.
    Writes writes(defaults);
    QSignalSpy sidebarVisible(&model, &MainWindowModel::sidebarVisibleChanged);
    QSignalSpy activityWidth(&model, &MainWindowModel::activityWidthChanged);
    QSignalSpy tabs(&model, &MainWindowModel::tabsChanged);
    QSignalSpy expanded(&model, &MainWindowModel::expandedChanged);
    QSignalSpy rightTab(&model, &MainWindowModel::rightTabChanged);

    // An equal assignment writes the key again and notifies nobody.
    model.setSidebarVisible(true);
    EXPECT_EQ(sidebarVisible.count(), 0);
    EXPECT_EQ(writes.keys, QStringList{"mainWindow.sidebarVisible"});
    EXPECT_EQ(defaults.boolValue("mainWindow.sidebarVisible"), true);

    // A width is stored as given; only the next reading clamps it.
    writes.keys.clear();
    model.setActivityWidth(1000);
    EXPECT_EQ(activityWidth.count(), 1);
    EXPECT_EQ(model.activityWidth(), 1000);
    EXPECT_EQ(defaults.doubleValue("mainWindow.activityWidth"), 1000.0);
    EXPECT_EQ(MainWindowModel(defaults, MainTabs()).activityWidth(), 420);
    // NaN is unequal even to itself, so the second call counts as a change like the first: one
    // signal from 1000 and two from these make three.
    model.setActivityWidth(std::numeric_limits<double>::quiet_NaN());
    model.setActivityWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(activityWidth.count(), 3) << "a width that is not a number always counts as changed";

    // Equal tabs write nothing; another active tab does.
    writes.keys.clear();
    model.setTabs(model.tabs());
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_TRUE(writes.keys.isEmpty());
    MainTabs two = model.tabs();
    two.open(TabItem::sticky("s"), true);
    model.setTabs(two);
    EXPECT_EQ(tabs.count(), 1);
    // Only which tab is active differs now, and that alone must count as a change.
    two.selectPrevious();
    model.setTabs(two);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(writes.keys, (QStringList{"mainWindow.tabs", "mainWindow.tabs"}));
    // The stored text must carry the active tab as well, since the comparison is with the tabs
    // after selectPrevious().
    EXPECT_EQ(MainTabs::decode(defaults.stringValue("mainWindow.tabs")->toUtf8()), two);

    // A change in place notifies even when it changes nothing, and writes
    // the tabs only when they changed.
    writes.keys.clear();
    // There is no history to go back to, so back() leaves the tabs equal: the signal count rises
    // from 2 to 3 while no key is written.
    model.editTabs([](MainTabs &t) { t.back(); });
    EXPECT_EQ(tabs.count(), 3);
    EXPECT_TRUE(writes.keys.isEmpty());

    // An in-place change of the expanded keys writes the whole set.
    model.editExpanded([](QSet<QString> &keys) { keys.insert("p1"); });
    model.editExpanded([](QSet<QString> &keys) { keys.insert("all:p1"); });
    EXPECT_EQ(expanded.count(), 2);
    // A set has no order of its own, so the list is stored sorted: "all:p1" comes first although
    // "p1" was inserted first.
    EXPECT_EQ(defaults.stringListValue("mainWindow.expanded"), (QStringList{"all:p1", "p1"}));
    // The same set in another order is equal, so there is no third signal, but the key is written
    // again. That makes three writes against two signals.
    model.setExpanded({"p1", "all:p1"});
    EXPECT_EQ(expanded.count(), 2);
    EXPECT_EQ(writes.keys.count("mainWindow.expanded"), 3);

    model.setRightTab(RightPanelTab::stickies);
    model.setRightTab(RightPanelTab::stickies);
    EXPECT_EQ(rightTab.count(), 1);
    EXPECT_EQ(defaults.stringValue("mainWindow.rightTab"), "stickies");
}

TEST(MainWindowModel, OrderAndPinsPersistThroughTheirOwnKeys)
{
    test::MemoryDefaults defaults;
    MainWindowModel model(defaults, MainTabs());
    QSignalSpy order(&model, &MainWindowModel::orderChanged);
    QSignalSpy pins(&model, &MainWindowModel::pinsChanged);

    model.setOrder(LibraryOrder{LibraryOrder::Key::edited, false});
    // The repeated order is equal to the first and raises no second signal.
    model.setOrder(LibraryOrder{LibraryOrder::Key::edited, false});
    EXPECT_EQ(order.count(), 1);
    EXPECT_EQ(LibraryOrder::load(defaults), (LibraryOrder{LibraryOrder::Key::edited, false}));

    // The model never writes the pins; whoever changes them saves them.
    model.editPins([](Pins &p) { p.items.append(TabItem::board("b")); });
    // Assigning equal pins still notifies, unlike an equal order: one signal from the edit and one
    // from here make two.
    model.setPins(model.pins());
    EXPECT_EQ(pins.count(), 2);
    EXPECT_FALSE(defaults.contains(Pins::kDefaultsKey));
    // save() takes no store because the pins already know theirs; the second model finds the board
    // in the same defaults.
    model.pins().save();
    EXPECT_EQ(MainWindowModel(defaults, MainTabs()).pins().items, QList<TabItem>{TabItem::board("b")});
}

TEST(MainWindowModel, TransientPropertiesNotifyOnlyOnChange)
{
    test::MemoryDefaults defaults;
    MainWindowModel model(defaults, MainTabs());
    QSignalSpy coloring(&model, &MainWindowModel::coloringChanged);
    QSignalSpy renamingRow(&model, &MainWindowModel::renamingRowChanged);
    QSignalSpy titleOffscreen(&model, &MainWindowModel::titleOffscreenChanged);
    // Setting "n1" twice signals once and clearing it signals again, hence two.
    model.setColoring(QStringLiteral("n1"));
    model.setColoring(QStringLiteral("n1"));
    model.setColoring(std::nullopt);
    const LibraryRow::ID row{TabItem::sticky("a"), false, QStringLiteral("child"), std::nullopt, QStringLiteral("p1")};
    model.setRenamingRow(row);
    model.setRenamingRow(row);
    // An edit in place notifies without comparing, so even a function that does nothing gives one
    // signal.
    model.editTitleOffscreen([](QSet<QUuid> &) {});
    EXPECT_EQ(coloring.count(), 2);
    EXPECT_EQ(renamingRow.count(), 1);
    EXPECT_EQ(titleOffscreen.count(), 1);
    // None of these properties reaches the store, so a new model starts without them.
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(MainWindowModel, SidebarModesAndPanelTabsHaveTheirNames)
{
    using Mode = MainWindowModel::SidebarMode;
    EXPECT_EQ(MainWindowModel::symbol(Mode::files), "folder");
    EXPECT_EQ(MainWindowModel::symbol(Mode::search), "magnifyingglass");
    EXPECT_EQ(MainWindowModel::symbol(Mode::pinned), "pin");
    EXPECT_EQ(MainWindowModel::label(Mode::pinned), "Fixados");
    EXPECT_EQ(MainWindowModel::modeFromRaw(u"search"), Mode::search);
    // Raw names are matched by exact case, and an unknown one gives nullopt, leaving the fallback
    // to the caller.
    EXPECT_EQ(MainWindowModel::modeFromRaw(u"Search"), std::nullopt);
    EXPECT_EQ(rightPanelLabel(RightPanelTab::activity), "Atividade");
    // The stored value is kept apart from the label shown to the user. Changing it would make
    // choices saved earlier read back as activity.
    EXPECT_EQ(rightPanelStoredValue(RightPanelTab::stickies), "stickies");
}
