#pragma once

#include "platform/geometry.h"
#include "platform/clock.h"
#include "platform/screen_windows.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#include <coroutine>
#endif

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// The project under a dragged sticky: a project's own sticky floating on the
// desktop, or a project area on a board in the main window.
struct DropTarget {
    enum class Source { projectWindow, board };

    QString projectId;
    QString name;
    // The area that produced it: the project sticky's paper or the board view.
    Rect frame;
    Source source = Source::projectWindow;
    // The project sticky's note id, or the board's id.
    QString sourceId;

    bool operator==(const DropTarget &) const = default;
};

// One area of the screen that can take a drop or hide what lies behind it.
struct DropLayer {
    enum class Kind { projectSticky, board, other };

    Rect frame;
    Kind kind = Kind::other;
    // projectSticky: the sticky's note id; board: the board id; other: the
    // note id of an ordinary sticky, or none for any other window.
    std::optional<QString> id;
    QString projectId;
    QString name;

    static DropLayer projectSticky(const Rect &frame, QString noteId, QString projectId, QString name)
    {
        return {frame, Kind::projectSticky, std::move(noteId), std::move(projectId), std::move(name)};
    }
    static DropLayer board(const Rect &frame, QString boardId) { return {frame, Kind::board, std::move(boardId), {}, {}}; }
    static DropLayer other(const Rect &frame, std::optional<QString> id = std::nullopt)
    {
        return {frame, Kind::other, std::move(id), {}, {}};
    }

    bool operator==(const DropLayer &) const = default;
};

// Answers which project lies under a point while a sticky is dragged. The
// application's own drop areas are walked front to back, merged with the other
// programs' windows, so a covered project sticky takes nothing. A board only
// knows its projects in its page: the question goes there (at most one per
// board every 0.08 s), and a drop waits up to 0.15 s for the answer.
// Points in screen points, y up. Main thread only.
class DropTargets {
public:
    static constexpr Millis kAskInterval{80};
    static constexpr Millis kSettleWait{150};
    // A board's answer counts for a drop given for a point this close.
    static constexpr double kAnswerReach = 6;

    // One window of this application, as the window manager sees it.
    struct OwnWindow {
        quint32 number = 0;
        DropLayer layer;
        bool onActiveSpace = true;

        bool operator==(const OwnWindow &) const = default;
    };

    // One entry of the desktop's window list, front to back.
    using ScreenWindow = vx::ScreenWindow;

    // Windows above this level (overlays, the cursor, the screen saver) never
    // hide a project.
    static constexpr int kTopBlockingLevel = 24;

    using Layers = std::function<QList<DropLayer>()>;
    using AskBoard = std::function<void(const QString &boardId, const QString &requestId, Point point)>;

    DropTargets(Clock &clock, Layers layers, AskBoard askBoard);
    ~DropTargets();
    DropTargets(const DropTargets &) = delete;
    DropTargets &operator=(const DropTargets &) = delete;

    // The target shown while dragging; none over the sticky's own project
    // (`current`). `excluding` holds the note ids whose windows are see-through
    // to the look-up (the dragged sticky's own).
    std::optional<DropTarget> target(Point at, const QSet<QString> &excluding, const std::optional<QString> &current);
    // The target of a drop, waiting briefly for a board's answer where needed.
    QCoro::Task<std::optional<DropTarget>> settle(Point at, QSet<QString> excluding, std::optional<QString> current);
    // A board page's answer to the question `requestId`.
    void answer(const QString &boardId, const QString &requestId, const std::optional<QString> &projectId,
                const std::optional<QString> &name);
    // Ends a waiting drop as unanswered and forgets every question and answer.
    void reset();

    bool isWaiting() const { return m_waiting != nullptr; }

    // The drop areas front to back: the own windows on the active space, in the
    // order of the desktop's list where there is one (own windows missing from
    // it are left out), and every other program's visible window at a level up
    // to 24 as a blocking area. Without a list, the own windows alone.
    static QList<DropLayer> stack(const QList<OwnWindow> &own, const std::optional<QList<ScreenWindow>> &onScreen,
                                  qint64 ownPid, double primaryHeight);

private:
    struct Asked {
        QString requestId;
        Millis at{0};
        Point point;
    };
    struct Answer {
        QString projectId;
        QString name;
        Point point;
    };
    struct Wait;

    std::optional<DropTarget> under(Point point, const QSet<QString> &excluding, bool settled);
    QString ask(const QString &boardId, Point point, bool force);
    void forgetAll();
    void forgetBoardsBut(const QString &boardId);
    void stopWaiting(const QString &requestId, bool answered);
    bool answeredNear(const QString &boardId, Point point) const;

    Clock &m_clock;
    Layers m_layers;
    AskBoard m_askBoard;
    QHash<QString, Asked> m_asked;
    QHash<QString, Answer> m_answers;
    Wait *m_waiting = nullptr;
    int m_waitTimer = 0;
    quint64 m_seq = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
