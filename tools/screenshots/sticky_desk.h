#pragma once

// Stickies on a pretend desktop for the scenes: real sticky windows on one
// engine, pictured together with the guides over them.

#include "scene.h"

#include "notewindow/note_window_controller.h"
#include "notewindow/quick_guide_overlay.h"
#include "notewindow/quick_sticky_window.h"
#include "notewindow/snap_guides.h"
#include "notewindow/sticky_geometry.h"
#include "platform/screen_frames.h"
#include "support/note_window_stub.h"

#include <QPainter>
#include <QQmlEngine>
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

// A few stickies on one engine, like the application's window manager keeps them.
struct Desk {
    explicit Desk(Context &context) : clock(Clock::live()), dark(context.isDark()) {}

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
