#pragma once

// Stickies on a pretend desktop for the scenes: real sticky windows on one
// engine, pictured together with the guides over them.

#include "scene.h"

#include "editor/theme.h"
#include "notewindow/note_window_controller.h"
#include "notewindow/quick_guide_overlay.h"
#include "notewindow/quick_sticky_window.h"
#include "notewindow/snap_guides.h"
#include "notewindow/sticky_geometry.h"
#include "page_harness.h"
#include "platform/app_language.h"
#include "platform/screen_frames.h"
#include "style/palette.h"
#include "support/note_window_stub.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QQuickWindow>

namespace vx::shots {

inline Note stickyNote(const QString &id, const QString &color, Rect paper, bool collapsed = false)
{
    Note note;
    note.id = id;
    note.color = color;
    note.preview = QStringLiteral("Compras\n[x] leite\n[ ] pão");
    note.layout = Layout{id, paper.x, paper.y, paper.width, paper.height, false, collapsed, true, 1};
    return note;
}

// A picture of the editor page, standing in the sticky's page slot where the
// application puts the page itself, under the sticky's own pills and toasts.
// The slot reaches the paper's bottom corners, which the picture keeps round.
class PagePicture final : public QQuickPaintedItem {
public:
    PagePicture(QImage image, double radius, QQuickItem *slot)
        : QQuickPaintedItem(slot), m_image(std::move(image)), m_radius(radius)
    {
        // Sized to the slot as the application sizes the page.
        const auto fit = [this, slot] { setSize(slot->size()); };
        QObject::connect(slot, &QQuickItem::widthChanged, this, fit);
        QObject::connect(slot, &QQuickItem::heightChanged, this, fit);
        fit();
        setAntialiasing(true);
    }
    void paint(QPainter *painter) override
    {
        QPainterPath paper;
        paper.addRoundedRect(boundingRect().adjusted(0, -m_radius, 0, 0), m_radius, m_radius);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(paper);
        painter->drawImage(QPointF(0, 0), m_image);
    }

private:
    QImage m_image;
    double m_radius;
};

// The note's text as the editor page draws it: the first line as the title,
// "[x]" and "[ ]" lines as tasks, the rest as paragraphs.
inline QString pageHtml(const QString &preview)
{
    const QStringList lines = preview.split(QLatin1Char('\n'));
    QString html = QStringLiteral("<h1>%1</h1>").arg(lines.value(0).toHtmlEscaped());
    QString tasks;
    const auto flush = [&] {
        if (!tasks.isEmpty()) {
            html += QStringLiteral("<ul data-type=\"taskList\">") + tasks + QStringLiteral("</ul>");
            tasks.clear();
        }
    };
    for (const QString &line : lines.mid(1)) {
        const bool done = line.startsWith(QStringLiteral("[x] "));
        if (done || line.startsWith(QStringLiteral("[ ] "))) {
            tasks += QStringLiteral("<li data-type=\"taskItem\" data-status=\"%1\"><div class=\"task-body\"><p>%2</p></div></li>")
                         .arg(done ? QStringLiteral("done") : QStringLiteral("todo"), line.mid(4).toHtmlEscaped());
        } else {
            flush();
            html += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
        }
    }
    flush();
    return html;
}

// Renders the note in a real editor page of the size of `slot` and leaves its
// picture there, scrolled to the note's end when `atEnd`. Waits in real time,
// bounded: the page runs in another process.
inline void writePage(QQuickItem *slot, const Note &note, double radius, bool dark, const QString &locale,
                      bool atEnd = false)
{
    QElapsedTimer laidOut;
    laidOut.start();
    while ((slot->width() <= 0 || slot->height() <= 0) && laidOut.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (slot->width() <= 0 || slot->height() <= 0) {
        return;
    }
    Theme theme;
    theme.bg = Palette::hex(note.color);
    theme.fg = Palette::textColor(theme.bg);
    theme.accent = Palette::accent(theme.bg);
    theme.chrome = dark ? QStringLiteral("dark") : QStringLiteral("light");
    harness::PageHarness page(slot->size().toSize(), theme.bg);
    if (!page.load()) {
        throw std::runtime_error("the editor page did not load");
    }
    QJsonObject init = harness::PageHarness::init(locale, dark, theme.bg);
    init.insert(QStringLiteral("theme"), theme.toJson());
    page.send(init);
    page.pasteHtml(pageHtml(note.preview));
    page.waitUntil([&] { return page.evaluate(QStringLiteral("document.fonts.status === 'loaded'")).toBool(); });
    if (atEnd) {
        page.evaluate(QStringLiteral("document.scrollingElement.scrollTop = document.scrollingElement.scrollHeight"));
    }
    // A few frames for the page to draw what it was given.
    page.waitUntil([] { return false; }, 400);
    new PagePicture(page.window()->grabWindow(), radius, slot);
}

// A few stickies on one engine, like the application's window manager keeps them.
struct Desk {
    explicit Desk(Context &context)
        : clock(Clock::live()), dark(context.isDark()), locale(rawValue(context.language()))
    {
    }

    NoteWindowController &open(const Note &note, test::NoteWindowStub::Calls calls = {})
    {
        auto window = std::make_shared<QuickStickyWindow>(engine, *clock);
        auto owned = std::make_unique<test::NoteWindowStub>();
        owned->on = std::move(calls);
        test::NoteWindowStub::Calls &hooks = owned->on;
        hooks.visibleFrames = [] { return screenVisibleFrames(); };
        hooks.paperFrames = [this](const QString &excluding) {
            QList<Rect> papers;
            for (std::size_t i = 0; i < controllers.size(); ++i) {
                if (controllers[i]->noteId() != excluding) {
                    papers << StickyGeometry::paperOf(windows[i]->frame());
                }
            }
            return papers;
        };
        hooks.showGuides = [this](const QList<Guide> &shown) { guides->show(shown); };
        const auto &l = *note.layout;
        auto controller =
            std::make_unique<NoteWindowController>(note, Rect{*l.x, *l.y, *l.w, *l.h}, window, nullptr, *owned,
                                                  *owned, *clock);
        window->attach(controller.get());
        controller->show(false, false);
        if (QQuickItem *slot = window->pageSlot(); slot && !note.preview.isEmpty()) {
            writePage(slot, note, controller->view()->paperRadius(), dark, locale, pagesAtEnd);
        }
        windows.push_back(window);
        stubs.push_back(std::move(owned));
        controllers.push_back(std::move(controller));
        return *controllers.back();
    }

    // The desk as the user sees it: the desktop, the stickies and the guides, cropped to `area` (Qt coordinates).
    QImage picture(const QRect &area)
    {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(dark ? QColor(0x2B, 0x2D, 0x33) : QColor(0xD9, 0xDE, 0xE6));
        QPainter painter(&image);
        for (const auto &window : windows) {
            painter.drawImage(window->window()->geometry().topLeft() - area.topLeft(), window->window()->grabWindow());
        }
        for (auto *overlay : overlays) {
            if (overlay->isVisible()) {
                painter.drawImage(overlay->window()->geometry().topLeft() - area.topLeft(),
                                  overlay->window()->grabWindow());
            }
        }
        return image;
    }

    QQmlEngine engine;
    std::shared_ptr<Clock> clock;
    bool dark;
    // The pages opened from now on show their note's end.
    bool pagesAtEnd = false;
    QString locale;
    QList<QuickGuideOverlay *> overlays;
    std::unique_ptr<SnapGuides> guides = std::make_unique<SnapGuides>(
        *clock, [] { return guideScreens(); },
        [this](const GuideScreen &screen) {
            auto overlay = std::make_unique<QuickGuideOverlay>(engine, screen);
            overlays << overlay.get();
            return overlay;
        },
        [] { return false; });
    std::vector<std::shared_ptr<QuickStickyWindow>> windows;
    std::vector<std::unique_ptr<test::NoteWindowStub>> stubs;
    std::vector<std::unique_ptr<NoteWindowController>> controllers;
};

inline QRect around(const QList<Rect> &papers, double margin)
{
    QRectF area;
    for (const auto &paper : papers) {
        area |= toQt(StickyGeometry::frameOf(paper), primaryScreenHeight());
    }
    return area.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

} // namespace vx::shots
