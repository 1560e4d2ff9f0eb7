#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QtQml/qqmlregistration.h>


namespace vx {

// Where a popup of `size` goes beside `anchor` (both in desktop pixels) on a
// screen whose free area is `screen`: below the anchor, `gap` apart, centred
// on it; above it when there is no room below and more room above; always
// inside the screen as far as it fits.
QRect popupFrame(const QRect &anchor, QSize size, const QRect &screen, int gap);

// A small window of its own beside an item, for what must not be clipped by
// a small window (a colour picker over a sticky 180 pixels wide): frameless,
// above its anchor's window, on the anchor's screen. It shows `content`
// while `open` is true; a click outside it or Escape dismisses it, and the
// owner decides what a dismissal means (`dismissed`).
class AnchoredPopup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(QQmlComponent *content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    // The popup's window while it shows (for pictures and tests).
    Q_PROPERTY(QQuickWindow *window READ window NOTIFY windowChanged)

public:
    static constexpr int kGap = 6;

    explicit AnchoredPopup(QObject *parent = nullptr);
    ~AnchoredPopup() override;

    QQuickItem *anchor() const { return m_anchor; }
    void setAnchor(QQuickItem *anchor);
    QQmlComponent *content() const { return m_content; }
    void setContent(QQmlComponent *content);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QQuickWindow *window() const;

signals:
    void anchorChanged();
    void contentChanged();
    void openChanged();
    void windowChanged();
    // A click outside, Escape, or the anchor's window going away.
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void hide();
    void place();
    void dismiss();

    QPointer<QQuickItem> m_anchor;
    QPointer<QQmlComponent> m_content;
    bool m_open = false;
    QQuickWindow *m_window = nullptr;
    QPointer<QQuickItem> m_item;
    bool m_wasActive = false;
};

} // namespace vx
