#pragma once

#include "mainwindow/main_tabs.h"

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vx {

class MainFramePort;

// The tabs of the main window as the strip lists them, one row per tab in
// order. A tab that moves is moved, not rebuilt, so a tab being dragged keeps
// its delegate.
class TabStripModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's view model")
public:
    enum Role {
        TabIdRole = Qt::UserRole + 1,
        TitleRole,
        // The item icon: a symbol's name, or empty with the dot's colour.
        SymbolRole,
        DotColorRole,
        ActiveRole,
    };
    Q_ENUM(Role)

    explicit TabStripModel(MainFramePort &port, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reads the tabs again: titles, icons and the active tab change in place;
    // a tab moved to another place is a move; anything else starts over.
    void refresh();

    const MainTabs &tabs() const { return m_tabs; }

private:
    struct Row {
        QUuid id;
        QString title;
        QString symbol;
        QColor dot;
        bool active = false;
        bool operator==(const Row &) const = default;
    };
    Row rowFor(const MainTab &tab, bool active) const;

    MainFramePort &m_port;
    MainTabs m_tabs;
    QList<Row> m_rows;
};

} // namespace vx
