#pragma once

#include "library/command_palette_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The palette card's view model: the rows it lists (headers, results with
// their icons, kinds and snippets, or the item actions of the selection),
// the offline banner and empty text, the footer hints, and what a key or a
// click does to the palette's model. The card only lays these out.
class CommandPaletteView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the palette's controller")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(bool linkMode READ linkMode CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY rowsChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY rowsChanged)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY rowsChanged)
    Q_PROPERTY(QString offlineText READ offlineText CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString openHint READ openHint CONSTANT)
    Q_PROPERTY(QString actionsHint READ actionsHint CONSTANT)

public:
    // What a row of the list is.
    enum class RowKind { Header, Entry, Action };
    Q_ENUM(RowKind)

    // The keys of the palette's own table.
    enum class Key { Return, Enter, Escape, Down, Up, K, Other };

    explicit CommandPaletteView(CommandPaletteModel &model, QObject *parent = nullptr);

    QString query() const { return m_model ? m_model->query() : QString(); }
    void setQuery(const QString &query);
    QString placeholder() const;
    bool linkMode() const;
    // Each row a map: "kind" (RowKind), "title", "context", "label" (the
    // kind of a result), "symbol" and "dot" (its icon), "snippet" (rich
    // text with the matches in bold), "selected", "index" (in the model's
    // flat list, or of the item action).
    QVariantList rows() const;
    // The row to keep in view; -1 for none.
    int selectedRow() const;
    bool offline() const;
    bool nothingFound() const;
    QString offlineText() const;
    QString emptyText() const;
    QString openHint() const;
    QString actionsHint() const;

    // A key press inside the palette; true when the palette takes it.
    // `command` and `option` are this desktop's Ctrl and Alt.
    bool handleKey(Key key, bool command, bool option, bool shift);
    // A click on a result row, Ctrl read at the time of the click.
    Q_INVOKABLE void click(int index);
    void clickRow(int index, bool command);
    Q_INVOKABLE void clickAction(int index);

    // The icon symbol of an action.
    static QString symbol(PaletteAction action);

signals:
    void queryChanged();
    void rowsChanged();

private:
    bool showingActions() const;

    QPointer<CommandPaletteModel> m_model;
};

} // namespace vx
