/*
 * Previews one file in a QML window while a key is held. show() installs an event filter on the
 * application, loads the file, makes the window on first use and places it on the screen under the
 * cursor. The filter turns key events into a call of the release callback but does not close the
 * window; hide() does that, and also removes the filter and closes the PDF. PDF pages take another
 * path: the view asks for the URLs from pageSource(), and the engine's image provider renders them
 * from the same QPdfDocument that load() opens.
 */
#include "viewer/peek_window.h"

#include "platform/logging.h"
#include "stores/image_viewer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeDatabase>
#include <QPdfDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QScreen>

namespace vx {

namespace {

// The host part of the page URLs, so pageSource() and the provider's registration have to use the
// same value.
const QString kProviderId = QStringLiteral("vellumixpeek");
const QUrl kViewUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Viewer/FilePeekWindow.qml"));
const QString kPdfType = QStringLiteral("application/pdf");
// PDF sizes are in points of 1/72 inch; the screen's logical pixels are 1/96.
constexpr qreal kPixelsPerPoint = 96.0 / 72.0;

} // namespace

// Renders the pages of the PDF on display, for ids "<generation>/<page>".
class PeekWindow::PageProvider final : public QQuickImageProvider {
public:
    explicit PageProvider(QPdfDocument &document)
        : QQuickImageProvider(QQuickImageProvider::Image), m_document(document)
    {
    }

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        // Only the part after the slash counts: "2/5" renders page 5, and the generation is
        // ignored. Text that is not a number gives page 0.
        const int page = id.section(QLatin1Char('/'), 1, 1).toInt();
        const QSizeF points = m_document.pagePointSize(page);
        if (points.isEmpty()) {
            return {};
        }
        // Without a requested size the page comes at its natural size: 612 by 792 points becomes
        // 816 by 1056 pixels.
        QSize pixels = (points * kPixelsPerPoint).toSize();
        // A requested width wins over a requested height, and the other side follows from the
        // page's proportions: width 408 for a page of 612 by 792 points gives height 528.
        if (requestedSize.width() > 0) {
            pixels = QSize(requestedSize.width(), qRound(requestedSize.width() * points.height() / points.width()));
        } else if (requestedSize.height() > 0) {
            pixels = QSize(qRound(requestedSize.height() * points.width() / points.height()), requestedSize.height());
        }
        const QImage image = m_document.render(page, pixels);
        if (size) {
            *size = image.size();
        }
        return image;
    }

private:
    // Owned by the PeekWindow, which removes this provider before the document is destroyed.
    QPdfDocument &m_document;
};

PeekKeyAction peekKeyAction(int key, bool released, bool autoRepeat)
{
    if (key == Qt::Key_Escape) {
        return PeekKeyAction::Release;
    }
    // A held key may send repeated releases as well as presses, so a repeated release must be
    // swallowed or the peek would end while Space is still down.
    if (key == Qt::Key_Space) {
        return released && !autoRepeat ? PeekKeyAction::Release : PeekKeyAction::Swallow;
    }
    return PeekKeyAction::PassThrough;
}

// The image test comes first, so the MIME type matters only for files that QImageReader cannot
// read.
PeekWindow::Kind PeekWindow::kindOf(const QString &file)
{
    if (QImageReader(file).canRead()) {
        return Kind::Image;
    }
    if (QMimeDatabase().mimeTypeForFile(file).inherits(kPdfType)) {
        return Kind::Pdf;
    }
    return Kind::File;
}

QRect PeekWindow::frameFor(const QSizeF &contentSize, const QRect &available)
{
    const QRectF fitted = ImageViewer::fit(contentSize, available, kMargin);
    if (!fitted.isEmpty()) {
        return fitted.toRect();
    }
    // Centres 420 by 200: with a visible area of 1920 by 1040 at the origin, the frame starts at
    // 750, 420.
    QRect frame(QPoint(), kFileViewSize);
    frame.moveCenter(available.center());
    return frame;
}

PeekWindow::PeekWindow(QQmlEngine &engine, QObject *parent)
    : QObject(parent), m_document(std::make_unique<QPdfDocument>()), m_engine(engine)
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider, while the document stays with this object.
    m_engine.addImageProvider(kProviderId, new PageProvider(*m_document));
}

PeekWindow::~PeekWindow()
{
    if (m_filtering) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // The window goes before the provider its pages come from, and both go before m_document,
    // which is destroyed after this body.
    delete m_window;
    m_engine.removeImageProvider(kProviderId);
}

// The generation grows with each load, so the first page of a second PDF ends in "2/0" instead of
// "1/0" and cannot be served from an image cached for the previous file.
QUrl PeekWindow::pageSource(int page) const
{
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(kProviderId).arg(m_generation).arg(page));
}

// A page without a size counts as square, which also avoids dividing by zero.
qreal PeekWindow::pageAspect(int page) const
{
    const QSizeF points = m_document->pagePointSize(page);
    return points.isEmpty() ? 1 : points.height() / points.width();
}

// Replaces everything the view shows and returns the content's size in logical pixels, empty when
// only the file's name, type and size can be shown.
QSizeF PeekWindow::load(const QString &file)
{
    ++m_generation;
    m_document->close();
    const QFileInfo info(file);
    m_fileName = info.fileName();
    m_typeName = QMimeDatabase().mimeTypeForFile(file).comment();
    m_sizeText = QLocale().formattedDataSize(info.size());
    m_imageSource.clear();
    m_pageCount = 0;
    m_kind = kindOf(file);

    QSizeF contentSize;
    if (m_kind == Kind::Image) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        // size() reports the stored size, before rotation. The Rotate90 bit is also set in the 270
        // degree and mirrored quarter turns, so each of them swaps the sides: 4000 by 3000 becomes
        // 3000 by 4000.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
            size.transpose();
        }
        contentSize = size;
        m_imageSource = QUrl::fromLocalFile(file);
    } else if (m_kind == Kind::Pdf) {
        if (m_document->load(file) == QPdfDocument::Error::None && m_document->pageCount() > 0) {
            m_pageCount = m_document->pageCount();
            contentSize = m_document->pagePointSize(0) * kPixelsPerPoint;
        } else {
            // A PDF that does not load or has no pages falls back to the file-name view.
            m_kind = Kind::File;
        }
    }
    // Emitted once all fields are set, so bindings do not mix two files.
    emit contentChanged();
    return contentSize;
}

void PeekWindow::show(const QString &file, std::function<void()> onRelease)
{
    m_onRelease = std::move(onRelease);
    // A second show() without a hide() between them replaces the callback and the file but keeps
    // the one filter.
    if (!m_filtering) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filtering = true;
    }
    const QSizeF contentSize = load(file);

    if (!m_window) {
        QQmlComponent component(&m_engine, kViewUrl);
        QObject *object = component.createWithInitialProperties(
            {{QStringLiteral("peek"), QVariant::fromValue(static_cast<QObject *>(this))}});
        m_window = qobject_cast<QQuickWindow *>(object);
        if (!m_window) {
            qCWarning(lcImages) << "a pré-visualização não abriu:" << component.errorString();
            delete object;
            return;
        }
    }
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        m_window->setScreen(screen);
        m_window->setGeometry(frameFor(contentSize, screen->availableGeometry()));
    }
    m_window->show();
    m_window->raise();
}

void PeekWindow::hide()
{
    if (m_filtering) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_filtering = false;
    }
    // Dropped without being called: hiding is not a release.
    m_onRelease = {};
    if (m_window && m_window->isVisible()) {
        m_window->hide();
    }
    m_document->close();
}

bool PeekWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return QObject::eventFilter(watched, event);
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (peekKeyAction(key->key(), event->type() == QEvent::KeyRelease, key->isAutoRepeat())) {
    case PeekKeyAction::PassThrough:
        return false;
    case PeekKeyAction::Swallow:
        return true;
    case PeekKeyAction::Release:
        // Calls a copy, because the callback may call hide(), which clears m_onRelease while it is
        // still running.
        if (auto release = m_onRelease) {
            release();
        }
        return true;
    }
    return false;
}

} // namespace vx
