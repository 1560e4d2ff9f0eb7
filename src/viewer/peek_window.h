#pragma once

#include "stores/image_presenting.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QPdfDocument;
class QQmlEngine;

namespace vx {

// What a key event does while a peek is on display: Space and Escape never
// reach the rest of the application; letting go of Space (not a repeat) or
// pressing Escape ends the peek. Every other key passes.
enum class PeekKeyAction { PassThrough, Swallow, Release };
PeekKeyAction peekKeyAction(int key, bool released, bool autoRepeat);

// The held-key preview of a file: a small window in front of the others that
// never takes the keyboard, showing an image, the pages of a PDF, or, for
// anything else, the file's name, type and size. The view
// (FilePeekWindow.qml) binds to the properties below.
class PeekWindow final : public QObject, public ImagePeekPresenting {
    Q_OBJECT
    QML_NAMED_ELEMENT(FilePeek)
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Kind kind READ kind NOTIFY contentChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY contentChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY contentChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY contentChanged)
    Q_PROPERTY(QString typeName READ typeName NOTIFY contentChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY contentChanged)

public:
    enum class Kind { Image, Pdf, File };
    Q_ENUM(Kind)

    // Space between the window and the screen's visible edges, in points.
    static constexpr qreal kMargin = 96;
    // The window of the file-name view.
    static constexpr QSize kFileViewSize{420, 200};

    // What the file's content can be shown as.
    static Kind kindOf(const QString &file);
    // The window's frame for content of `contentSize` on a screen whose
    // visible area is `available`: the content fitted and centred, or the
    // file-name view's size centred when the content has no size.
    static QRect frameFor(const QSizeF &contentSize, const QRect &available);

    // The window is made on `engine`, which outlives this.
    explicit PeekWindow(QQmlEngine &engine, QObject *parent = nullptr);
    ~PeekWindow() override;

    void show(const QString &file, std::function<void()> onRelease) override;
    void hide() override;

    Kind kind() const { return m_kind; }
    QUrl imageSource() const { return m_imageSource; }
    int pageCount() const { return m_pageCount; }
    QString fileName() const { return m_fileName; }
    QString typeName() const { return m_typeName; }
    QString sizeText() const { return m_sizeText; }
    // The window on display, else none.
    QQuickWindow *window() const { return m_window; }

    Q_INVOKABLE QUrl pageSource(int page) const;
    // Height over width of a PDF page.
    Q_INVOKABLE qreal pageAspect(int page) const;

signals:
    void contentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSizeF load(const QString &file);

    std::unique_ptr<QPdfDocument> m_document;
    QQmlEngine &m_engine;
    class PageProvider;
    QPointer<QQuickWindow> m_window;
    std::function<void()> m_onRelease;
    bool m_filtering = false;
    Kind m_kind = Kind::File;
    QUrl m_imageSource;
    int m_pageCount = 0;
    QString m_fileName;
    QString m_typeName;
    QString m_sizeText;
    int m_generation = 0;
};

} // namespace vx
