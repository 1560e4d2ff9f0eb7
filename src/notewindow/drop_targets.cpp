/*
 * Finds the project under a point by walking screen areas front to back, where the first area that
 * contains the point and is not excluded decides. Project stickies answer at once; boards are
 * asked by request id, and their replies come back through answer() into a cache kept per board.
 * During a drag, target() uses the latest cached reply, while settle() accepts only one given for
 * a nearby point and otherwise suspends until a reply, the timeout, a newer drop, reset() or
 * destruction resumes it through stopWaiting().
 */
#include "notewindow/drop_targets.h"

#include <cmath>

namespace vx {

// The drop that waits for a board's answer; it lives in the waiting
// coroutine's frame and is resumed exactly once.
struct DropTargets::Wait {
    QString requestId;
    std::coroutine_handle<> handle;
    bool answered = false;

    // Awaiting copies the awaiter, so the awaiter only points here.
    struct Awaiter {
        Wait *wait;
        bool await_ready() const noexcept { return false; }
        // The handle is kept so that stopWaiting can resume the drop later.
        void await_suspend(std::coroutine_handle<> waiting) { wait->handle = waiting; }
        bool await_resume() const noexcept { return wait->answered; }
    };
};

namespace {

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

DropTargets::DropTargets(Clock &clock, Layers layers, AskBoard askBoard)
    : m_clock(clock), m_layers(std::move(layers)), m_askBoard(std::move(askBoard))
{
}

DropTargets::~DropTargets()
{
    // Whoever waits for a drop must finish; the rest of that drop no longer
    // touches this object.
    if (m_waiting) {
        stopWaiting(m_waiting->requestId, false);
    }
}

std::optional<DropTarget> DropTargets::target(Point at, const QSet<QString> &excluding,
                                              const std::optional<QString> &current)
{
    // Over a board this may send a question and returns what the last reply said, so the shown
    // target can trail the pointer until the next reply.
    std::optional<DropTarget> found = under(at, excluding, false);
    if (found && current && found->projectId == *current) {
        return std::nullopt;
    }
    return found;
}

QCoro::Task<std::optional<DropTarget>> DropTargets::settle(Point at, QSet<QString> excluding,
                                                            std::optional<QString> current)
{
    const std::optional<DropTarget> found = under(at, excluding, true);
    if (found && (!current || found->projectId != *current)) {
        co_return found;
    }
    // The look-up gave no usable target, so the layers are walked again to see whether the front
    // one is a board worth asking. Anything else there ends the drop without a target.
    const QList<DropLayer> layers = m_layers ? m_layers() : QList<DropLayer>{};
    for (const DropLayer &layer : layers) {
        if (!layer.frame.contains(at)) {
            continue;
        }
        if (layer.kind != DropLayer::Kind::board) {
            if (layer.id && excluding.contains(*layer.id)) {
                continue;
            }
            co_return std::nullopt;
        }
        const QString boardId = layer.id.value_or(QString());
        // An answer this close named the sticky's own project, which the
        // first look-up already turned down.
        if (answeredNear(boardId, at)) {
            co_return std::nullopt;
        }
        // One drop waits at a time: an earlier one still waiting ends as
        // unanswered, so that every drop finishes.
        if (m_waiting) {
            // Resuming the earlier drop runs its continuation right here, and that may destroy
            // this object. The weak pointer expires with the member, which is how this is noticed.
            const std::weak_ptr<bool> alive = m_alive;
            stopWaiting(m_waiting->requestId, false);
            if (alive.expired()) {
                co_return std::nullopt;
            }
        }
        Wait wait;
        // Forced, since a question sent moments ago during the drag may have been for a point too
        // far away to count.
        wait.requestId = ask(boardId, at, true);
        m_waiting = &wait;
        const std::weak_ptr<bool> alive = m_alive;
        const QString requestId = wait.requestId;
        m_waitTimer = m_clock.schedule(kSettleWait, [this, alive, requestId] {
            if (!alive.expired()) {
                // The timer has fired, so its id is cleared first and stopWaiting does not
                // unschedule it.
                m_waitTimer = 0;
                stopWaiting(requestId, false);
            }
        });
        const bool answered = co_await Wait::Awaiter{&wait};
        // This path must not touch any member, because the destructor also resumes the drop as
        // unanswered.
        if (!answered) {
            co_return std::nullopt;
        }
        // The reply was stored for the point asked about, so a second look-up can now find it
        // within reach.
        const std::optional<DropTarget> settled = under(at, excluding, true);
        if (settled && current && settled->projectId == *current) {
            co_return std::nullopt;
        }
        co_return settled;
    }
    co_return std::nullopt;
}

void DropTargets::answer(const QString &boardId, const QString &requestId, const std::optional<QString> &projectId,
                         const std::optional<QString> &name)
{
    const auto asked = m_asked.constFind(boardId);
    // Only the newest question to a board counts: once drop-4 has been sent, a late reply to
    // drop-3 is ignored.
    if (asked == m_asked.cend() || asked->requestId != requestId) {
        return;
    }
    if (projectId) {
        // The point stored is the one asked about, not where the pointer is when the reply
        // arrives.
        m_answers.insert(boardId, Answer{*projectId, name.value_or(QString()), asked->point});
    } else {
        m_answers.remove(boardId);
    }
    // Runs after the cache is updated, since the resumed drop reads it at once.
    stopWaiting(requestId, true);
}

void DropTargets::reset()
{
    if (m_waiting) {
        const std::weak_ptr<bool> alive = m_alive;
        stopWaiting(m_waiting->requestId, false);
        if (alive.expired()) {
            return;
        }
    }
    m_asked.clear();
    m_answers.clear();
}

std::optional<DropTarget> DropTargets::under(Point point, const QSet<QString> &excluding, bool settled)
{
    const QList<DropLayer> layers = m_layers ? m_layers() : QList<DropLayer>{};
    for (const DropLayer &layer : layers) {
        if (!layer.frame.contains(point)) {
            continue;
        }
        switch (layer.kind) {
        case DropLayer::Kind::projectSticky: {
            const QString noteId = layer.id.value_or(QString());
            if (excluding.contains(noteId)) {
                // Leaves the switch and goes on to the layer behind.
                continue;
            }
            // The point is no longer over a board, so old replies must not show up when the
            // pointer returns to one.
            forgetAll();
            return DropTarget{layer.projectId, layer.name, layer.frame, DropTarget::Source::projectWindow, noteId};
        }
        case DropLayer::Kind::other:
            if (layer.id && excluding.contains(*layer.id)) {
                continue;
            }
            forgetAll();
            return std::nullopt;
        case DropLayer::Kind::board: {
            const QString boardId = layer.id.value_or(QString());
            forgetBoardsBut(boardId);
            if (!settled) {
                ask(boardId, point, false);
            }
            const auto answer = m_answers.constFind(boardId);
            if (answer == m_answers.cend()) {
                return std::nullopt;
            }
            // A reply for a point 3 across and 4 up is 5 away and counts; one 7 away does not.
            if (settled && distance(answer->point, point) > kAnswerReach) {
                return std::nullopt;
            }
            return DropTarget{answer->projectId, answer->name, layer.frame, DropTarget::Source::board, boardId};
        }
        }
    }
    forgetAll();
    return std::nullopt;
}

QString DropTargets::ask(const QString &boardId, Point point, bool force)
{
    const Millis now = m_clock.now();
    const auto asked = m_asked.constFind(boardId);
    // A board asked at 1000 ms is not asked again at 1079 but is at 1080. Until then the earlier
    // id stands, along with the point it was sent for.
    if (!force && asked != m_asked.cend() && now - asked->at < kAskInterval) {
        return asked->requestId;
    }
    ++m_seq;
    const QString requestId = QStringLiteral("drop-%1").arg(m_seq);
    // Recorded before the board is asked, so that a reply arriving within the call already finds
    // its question.
    m_asked.insert(boardId, Asked{requestId, now, point});
    if (m_askBoard) {
        m_askBoard(boardId, requestId, point);
    }
    return requestId;
}

void DropTargets::forgetAll()
{
    m_asked.clear();
    m_answers.clear();
}

void DropTargets::forgetBoardsBut(const QString &boardId)
{
    // Walking the questions is enough, since a reply is stored only for a board with a recorded
    // question and both are removed together.
    for (auto it = m_asked.begin(); it != m_asked.end();) {
        if (it.key() != boardId) {
            m_answers.remove(it.key());
            it = m_asked.erase(it);
        } else {
            ++it;
        }
    }
}

bool DropTargets::answeredNear(const QString &boardId, Point point) const
{
    const auto answer = m_answers.constFind(boardId);
    return answer != m_answers.cend() && distance(answer->point, point) <= kAnswerReach;
}

void DropTargets::stopWaiting(const QString &requestId, bool answered)
{
    if (!m_waiting || m_waiting->requestId != requestId) {
        return;
    }
    // Cleared before resuming, so the resumed code sees no waiting drop and the same handle cannot
    // be resumed twice.
    Wait *wait = std::exchange(m_waiting, nullptr);
    if (m_waitTimer != 0) {
        m_clock.unschedule(std::exchange(m_waitTimer, 0));
    }
    wait->answered = answered;
    // Must stay last: the continuation may destroy this object, so no member may be used after it.
    wait->handle.resume();
}

QList<DropLayer> DropTargets::stack(const QList<OwnWindow> &own, const std::optional<QList<ScreenWindow>> &onScreen,
                                    qint64 ownPid, double primaryHeight)
{
    QList<OwnWindow> kept;
    for (const OwnWindow &window : own) {
        if (window.onActiveSpace) {
            kept << window;
        }
    }
    QList<DropLayer> layers;
    if (!onScreen) {
        for (const OwnWindow &window : kept) {
            layers << window.layer;
        }
        return layers;
    }
    // A window can hold several areas (a board in front of the rest of the
    // main window), in the order given.
    QHash<quint32, QList<DropLayer>> byNumber;
    for (const OwnWindow &window : kept) {
        byNumber[window.number] << window.layer;
    }
    QSet<quint32> placed;
    for (const ScreenWindow &entry : *onScreen) {
        if (entry.pid == ownPid) {
            const auto mine = byNumber.constFind(entry.number);
            // Areas of one window go in together at its first entry; a repeated number adds
            // nothing.
            if (mine != byNumber.cend() && !placed.contains(entry.number)) {
                placed.insert(entry.number);
                layers << *mine;
            }
        } else if (entry.alpha > 0 && entry.level <= kTopBlockingLevel) {
            const QRectF &b = entry.bounds;
            // The list measures y downwards from the top. With a primary height of 1000, a window
            // at top 100 and 300 high gets y 600, its bottom edge with y up.
            layers << DropLayer::other({b.left(), primaryHeight - (b.top() + b.height()), b.width(), b.height()});
        }
    }
    return layers;
}

} // namespace vx
