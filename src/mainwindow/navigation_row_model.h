#pragma once

#include "formatting/color_card_model.h"
#include "library/tab_item.h"
#include "service/people.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vx {

class ItemMenuHost;
class MainFramePort;
class NotesStore;

// The strip at the top of the content card, for the item the active tab
// shows: back and forward, the title that renames in place, and the header
// actions (the share button with the faces, the colour button and the
// "more" menu), with the colour card that the colour button opens. Every
// rule of what shows when lives here; the view lays out and binds.
class NavigationRowModel : public QObject, private ColorCardHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's view model")
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY changed)
    Q_PROPERTY(bool forwardEnabled READ forwardEnabled NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool titleFaded READ titleFaded NOTIFY changed)
    Q_PROPERTY(bool canRename READ canRename NOTIFY changed)
    Q_PROPERTY(bool renamingHere READ renamingHere NOTIFY changed)
    Q_PROPERTY(QString renameInitial READ renameInitial NOTIFY changed)
    // The drag string of the item shown; empty for an empty tab.
    Q_PROPERTY(QString itemKey READ itemKey NOTIFY changed)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    Q_PROPERTY(bool shareEnabled READ shareEnabled NOTIFY changed)
    Q_PROPERTY(bool shareOpen READ shareOpen NOTIFY changed)
    // [{initials, colorHex, inkHex}] and the "+N" of the rest.
    Q_PROPERTY(QVariantList faces READ faces NOTIFY changed)
    Q_PROPERTY(QString facesMore READ facesMore NOTIFY changed)
    Q_PROPERTY(bool colorShown READ colorShown NOTIFY changed)
    Q_PROPERTY(bool colorSelected READ colorSelected NOTIFY changed)
    Q_PROPERTY(QColor colorSwatch READ colorSwatch NOTIFY changed)
    // The open colour card's model; null while none is open.
    Q_PROPERTY(vx::ColorCardModel *colorCard READ colorCard NOTIFY colorCardChanged)

public:
    // At most this many faces on the share button.
    static constexpr qsizetype kMaxFaces = 3;

    NavigationRowModel(MainFramePort &port, ItemMenuHost &host, QObject *parent = nullptr);
    ~NavigationRowModel() override;

    bool backEnabled() const { return m_back; }
    bool forwardEnabled() const { return m_forward; }
    QString title() const { return m_title; }
    bool titleFaded() const { return m_faded; }
    bool canRename() const { return m_canRename; }
    bool renamingHere() const { return m_renamingHere; }
    QString renameInitial() const { return m_renameInitial; }
    QString itemKey() const { return m_item ? m_item->dragString() : QString(); }
    bool hasItem() const { return m_item.has_value(); }
    bool shareEnabled() const { return m_shareEnabled; }
    bool shareOpen() const { return m_shareOpen; }
    QVariantList faces() const { return m_faces; }
    QString facesMore() const { return m_facesMore; }
    bool colorShown() const { return m_paper.has_value(); }
    bool colorSelected() const { return m_colorSelected; }
    QColor colorSwatch() const { return m_swatch; }
    ColorCardModel *colorCard() const { return m_colorCard.get(); }

    // Reads the tabs, the store and the rename state again.
    void refresh();

    // --- Rules -------------------------------------------------------------------
    // The note whose paper colours the item: a sticky the store holds, a
    // project's own sticky when the store holds the project and that sticky;
    // never a board.
    static std::optional<QString> paper(const TabItem &item, const NotesStore &store);
    // Whom the item is shared with, in the note's order, without the
    // signed-in user: the members of the project's own sticky, or of the
    // board or sticky itself.
    static QList<Member> faces(const TabItem &item, const NotesStore &store, const std::optional<QString> &me);
    // A sticky's title stays out of sight while its page shows the sticky's
    // own title, unless it is being renamed here.
    static bool fadesTitle(const std::optional<TabItem> &item, bool pageTitleOffscreen, bool renamingHere);

    // --- What the row does ------------------------------------------------------
    Q_INVOKABLE void back();
    Q_INVOKABLE void forward();
    // A double click on the title.
    Q_INVOKABLE void startRename();
    // The field made for the item `itemKey` ended; stale fields change nothing.
    Q_INVOKABLE void commitRename(const QString &itemKey, const QString &text);
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void share();
    Q_INVOKABLE void toggleColor();
    Q_INVOKABLE void closeColorCard();
    // The "more" menu of the item, as a native menu at a point of the screen.
    Q_INVOKABLE void showMore(double screenX, double screenY);

signals:
    void changed();
    void colorCardChanged();

private:
    std::optional<QString> noteColor(const QString &noteId) const override;
    void setColor(const QString &noteId, const QString &color, bool live) override;
    void readColoring();

    MainFramePort &m_port;
    ItemMenuHost &m_host;
    std::optional<TabItem> m_item;
    bool m_back = false;
    bool m_forward = false;
    QString m_title;
    bool m_faded = false;
    bool m_canRename = false;
    bool m_renamingHere = false;
    QString m_renameInitial;
    bool m_shareEnabled = false;
    bool m_shareOpen = false;
    QVariantList m_faces;
    QString m_facesMore;
    std::optional<QString> m_paper;
    bool m_colorSelected = false;
    QColor m_swatch;
    std::unique_ptr<ColorCardModel> m_colorCard;
};

} // namespace vx
