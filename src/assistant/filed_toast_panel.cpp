/*
 * Runs one filing at a time behind a reusable floating window. `show` starts the filing's
 * operation through `run`, puts a new view in the window and starts a countdown through `watch`;
 * the view's buttons come back as lambdas that run further operations or hide the toast. Two
 * cancel sources are kept apart: `m_work` for the filing's operation and `m_task` for the
 * countdown, so a retry or undo replaces the first while the same countdown goes on following the
 * phase.
 */
#include "assistant/filed_toast_panel.h"

#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx {

FiledToastPanel::FiledToastPanel(Clock &clock, std::function<std::unique_ptr<FiledToastWindow>()> makeWindow)
    : m_clock(clock), m_makeWindow(std::move(makeWindow))
{
}

FiledToastPanel::~FiledToastPanel()
{
    *m_alive = false;
    // Both coroutines may still be suspended, and the countdown uses `this`, so they are cancelled
    // before the members go.
    if (m_task) {
        m_task->cancel();
    }
    if (m_work) {
        m_work->cancel();
    }
    if (m_window) {
        // The window holds a plain pointer to the view, and `m_view`, declared later, is destroyed
        // before `m_window`.
        m_window->setView(nullptr);
    }
}

// Centres the toast on the target. A target with midX 500 and minY 100 gives x = 500 - 230 = 270
// and y = 124.
Rect FiledToastPanel::frameOver(const Rect &target)
{
    return {target.midX() - kWidth / 2, target.minY() + kLift, kWidth, kHeight};
}

void FiledToastPanel::show(std::shared_ptr<NoteFiling> filing, const Rect &over, std::function<void()> onView)
{
    // The old countdown must stop first, or its end would hide the new toast.
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    run([filing](CancelToken token) { return filing->start(std::move(token)); });
    if (!m_window && m_makeWindow) {
        m_window = m_makeWindow();
    }

    // Every action reaches the panel through its alive flag: once the panel
    // is gone only the creator's own "Ver" action still runs.
    const std::weak_ptr<bool> alive = m_alive;
    FiledToastPanel *self = this;
    const auto live = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    FiledToastView::Actions actions;
    actions.view = [onView = std::move(onView), live, self] {
        if (onView) {
            onView();
        }
        // Checked after `onView`, since that callback may have destroyed the panel.
        if (live()) {
            self->hide();
        }
    };
    actions.retry = [filing, live, self] {
        if (live()) {
            self->run([filing](CancelToken token) { return filing->retry(std::move(token)); });
        }
    };
    actions.undo = [filing, live, self] {
        if (live()) {
            self->run([filing](CancelToken token) { return filing->undo(std::move(token)); });
        }
    };
    actions.close = [live, self] {
        if (live()) {
            self->hide();
        }
    };
    actions.hover = [live, self](bool hovering) {
        if (live()) {
            self->m_hovering = hovering;
        }
    };
    auto view = std::make_unique<FiledToastView>(filing, std::move(actions));
    // The replaced view may never report the pointer leaving, and a stale true would pause the new
    // countdown for good.
    m_hovering = false;
    if (m_window) {
        m_window->setView(view.get());
        m_window->setFrame(frameOver(over));
        m_window->orderFront();
    }
    // The previous view goes once nothing shows it any more; it may be the
    // one whose action is running now.
    if (m_view) {
        m_view.release()->deleteLater();
    }
    m_view = std::move(view);
    m_shown = true;
    watch(std::move(filing));
}

void FiledToastPanel::hide()
{
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    // Cancelling ends only the polling; a move or undo already sent is not taken back.
    if (m_work) {
        m_work->cancel();
        m_work.reset();
    }
    orderOut();
}

void FiledToastPanel::run(std::function<QCoro::Task<>(CancelToken)> operation)
{
    if (m_work) {
        m_work->cancel();
    }
    m_work = std::make_unique<CancelSource>();
    CancelToken token = m_work->token();
    spawn(lcApp(), "arquivar", [operation = std::move(operation), token]() { return operation(token); });
}

void FiledToastPanel::watch(std::shared_ptr<NoteFiling> filing)
{
    m_task = std::make_unique<CancelSource>();
    CancelToken token = m_task->token();
    spawn(lcApp(), "aviso de arquivo",
          [this, filing = std::move(filing), token]() { return countDown(filing, token); });
}

QCoro::Task<> FiledToastPanel::countDown(std::shared_ptr<NoteFiling> filing, CancelToken token)
{
    // The panel cancels this loop before it goes, so `this` holds while the
    // token does.
    if (token.isCancelled()) {
        co_return;
    }
    NoteFiling::Phase seen = filing->phase();
    std::optional<Millis> remaining = filedToastLimit(seen);
    // The limit is tested before sleeping, so a phase with a zero limit hides at once, while one
    // without a limit keeps looping until the phase changes.
    while (!(remaining && *remaining <= 0ms)) {
        co_await m_clock.sleep(kTick, token);
        if (token.isCancelled()) {
            co_return;
        }
        // Time is taken off before the phase is compared, so a new phase starts with its full
        // limit: 8 s is 32 ticks without hovering.
        if (remaining && !m_hovering) {
            *remaining -= kTick;
        }
        const NoteFiling::Phase now = filing->phase();
        if (now != seen) {
            seen = now;
            remaining = filedToastLimit(now);
        }
    }
    orderOut();
}

// Window and view are kept, so the next `show` can reuse the window.
void FiledToastPanel::orderOut()
{
    m_shown = false;
    if (m_window) {
        m_window->orderOut();
    }
}

} // namespace vx
