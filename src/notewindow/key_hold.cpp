#include "notewindow/key_hold.h"

#include "platform/logging.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <deque>

namespace vx {

namespace {

// A bound on what a page that never starts can make us keep.
constexpr std::size_t kMostHeld = 20000;

bool isKey(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// A key's identity across its press and release.
quint32 keyId(const QKeyEvent &event)
{
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : static_cast<quint32>(event.key());
}

// Every hold there is, oldest first (main thread only).
std::vector<KeyHold *> &holds()
{
    static std::vector<KeyHold *> all;
    return all;
}

// The application's commands (its menus' shortcuts) act as they are typed:
// never held.
std::function<bool(const QKeyEvent &)> &commands()
{
    static std::function<bool(const QKeyEvent &)> isCommand;
    return isCommand;
}

// Whether a key delivered to `watched` was typed for a sticky about to take
// the keyboard: one typed into the application's windows, not into a modal
// window (an alert shown meanwhile), which no sticky can take it from, and
// no command of the application's.
bool typedForComingSticky(const QObject *watched, const QEvent *event)
{
    if (!isKey(event) || !watched->isWindowType() || QGuiApplication::modalWindow() != nullptr) {
        return false;
    }
    const auto &key = *static_cast<const QKeyEvent *>(event);
    return key.type() != QEvent::KeyPress || !commands() || !commands()(key);
}

// A window of a sticky still coming up, shown to take the keyboard: its page
// has yet to take its keys.
bool isComingSticky(const QObject *window)
{
    return window && std::ranges::any_of(holds(), [window](const KeyHold *hold) { return hold->isHoldingFor(window); });
}

// The keys typed after a new sticky was asked for, before its window exists:
// one batch per sticky asked for, in order; keys go to the newest.
class ComingStickyKeys final : public QObject {
public:
    struct Batch {
        std::vector<std::unique_ptr<QKeyEvent>> held;
        // Presses held whose releases are still to come.
        QSet<quint32> down;
    };

    static ComingStickyKeys &shared()
    {
        static auto *keys = new ComingStickyKeys(qApp);
        return *keys;
    }

    void start()
    {
        m_batches.emplace_back();
        // Filters installed since run before this one: be the first again.
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    bool catching() const { return !m_batches.empty(); }

    // The oldest batch, for the window made for it; holding stops with the last.
    Batch take()
    {
        if (m_batches.empty()) {
            return {};
        }
        Batch oldest = std::move(m_batches.front());
        m_batches.pop_front();
        if (m_batches.empty()) {
            qApp->removeEventFilter(this);
        }
        return oldest;
    }

    qsizetype count() const
    {
        qsizetype all = 0;
        for (const Batch &batch : m_batches) {
            all += static_cast<qsizetype>(batch.held.size());
        }
        return all;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_batches.empty() && typedForComingSticky(watched, event)) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            const quint32 id = keyId(key);
            Batch &batch = m_batches.back();
            // The release of a key pressed before belongs where its press went.
            if (key.type() == QEvent::KeyRelease && !batch.down.contains(id)) {
                return QObject::eventFilter(watched, event);
            }
            if (key.type() == QEvent::KeyPress) {
                batch.down.insert(id);
            } else if (!key.isAutoRepeat()) {
                batch.down.remove(id);
            }
            if (batch.held.size() < kMostHeld) {
                batch.held.emplace_back(static_cast<QKeyEvent *>(key.clone()));
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    std::deque<Batch> m_batches;
};

} // namespace

KeyHold::KeyHold(QWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    holds().push_back(this);
    connect(window, &QWindow::activeChanged, this, [this] {
        if (m_window && m_window->isActive()) {
            m_hadKeyboard = m_hadKeyboard || m_holding;
            // After the window has handed the focus to its items. It keeps
            // catching until its page takes the keys: the desktop can hand
            // the keyboard on to a sticky made just before it (the one whose
            // window showed last), and what is typed there is still this one's.
            QMetaObject::invokeMethod(this, &KeyHold::releaseIfDue, Qt::QueuedConnection);
        }
    });
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            stopCatching();
        }
    });
}

KeyHold::~KeyHold()
{
    stopCatching();
    std::erase(holds(), this);
}

bool KeyHold::take(QEvent *event)
{
    if (!m_holding || !isKey(event)) {
        return false;
    }
    return hold(*static_cast<QKeyEvent *>(event));
}

bool KeyHold::hold(const QKeyEvent &event)
{
    const quint32 id = keyId(event);
    if (event.type() == QEvent::KeyRelease) {
        // The release of a key pressed before the hold belongs where its press went.
        if (!m_down.contains(id)) {
            return false;
        }
        if (!event.isAutoRepeat()) {
            m_down.remove(id);
        }
    } else {
        m_down.insert(id);
    }
    if (m_held.size() < kMostHeld) {
        m_held.emplace_back(static_cast<QKeyEvent *>(event.clone()));
    }
    return true;
}

bool KeyHold::isHoldingFor(const QObject *window) const
{
    return m_holding && m_askedForKeyboard && m_window && m_window.data() == window;
}

void KeyHold::pageStarted()
{
    m_started = true;
    releaseIfDue();
}

void KeyHold::expectFocus()
{
    if (!m_holding || m_catching || !m_window) {
        return;
    }
    adoptHeldForNextSticky();
    m_catching = true;
    if (!std::exchange(m_askedForKeyboard, true)) {
        m_keyboardWhenAsked = QGuiApplication::focusWindow();
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyHold::focusMoved);
    }
    qApp->installEventFilter(this);
    // What is typed from now on is this window's, not that of an older
    // sticky still waiting for its page.
    const std::vector<KeyHold *> others = holds();
    for (KeyHold *other : others) {
        if (other != this) {
            other->supersede();
        }
    }
}

void KeyHold::holdForNextSticky()
{
    ComingStickyKeys::shared().start();
}

qsizetype KeyHold::heldForNextSticky()
{
    return ComingStickyKeys::shared().count();
}

void KeyHold::dropHeldForNextSticky()
{
    ComingStickyKeys::shared().take();
}

bool KeyHold::isComingStickyWindow(quint64 id)
{
    return std::ranges::any_of(holds(), [id](const KeyHold *hold) {
        return hold->m_window && hold->m_window->handle() && hold->m_window->winId() == id &&
            hold->isHoldingFor(hold->m_window.data());
    });
}

void KeyHold::setCommands(std::function<bool(const QKeyEvent &)> isCommand)
{
    commands() = std::move(isCommand);
}

void KeyHold::adoptHeldForNextSticky()
{
    // Typed before anything typed into this window since it was made.
    ComingStickyKeys::Batch earlier = ComingStickyKeys::shared().take();
    m_down.unite(earlier.down);
    if (earlier.held.empty()) {
        return;
    }
    earlier.held.insert(earlier.held.end(), std::make_move_iterator(m_held.begin()),
                        std::make_move_iterator(m_held.end()));
    m_held = std::move(earlier.held);
}

void KeyHold::supersede()
{
    if (!m_holding || m_superseded) {
        return;
    }
    m_superseded = true;
    stopCatching();
    releaseIfDue();
}

void KeyHold::focusMoved(QWindow *to)
{
    // The desktop can hand the keyboard back to the window that had it when
    // this one asked for it without anyone choosing that window (it passes
    // through no window on the way). Any other window of the application
    // that is no sticky still coming up, the person went to.
    if (!m_holding || m_hadKeyboard || !to || to == m_window || to == m_keyboardWhenAsked || isComingSticky(to)) {
        return;
    }
    m_personWentElsewhere = true;
    // What is typed there is that window's.
    stopCatching();
}

void KeyHold::drop()
{
    stopCatching();
    m_held.clear();
    m_down.clear();
    m_holding = false;
}

void KeyHold::stopCatching()
{
    if (std::exchange(m_catching, false)) {
        qApp->removeEventFilter(this);
    }
}

bool KeyHold::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that reach another of the application's windows while this one
    // is about to take the keyboard were typed for it; not those typed into
    // a modal window (an alert shown meanwhile), which this one cannot take
    // the keyboard from.
    // Keys typed after a newer sticky was asked for are that sticky's.
    // Once it has had the keyboard, keys typed into a window the person went
    // to since (not a sticky still coming up) are that window's.
    if (m_catching && m_holding && watched != m_window && !ComingStickyKeys::shared().catching() &&
        (!m_hadKeyboard || isComingSticky(watched)) && typedForComingSticky(watched, event) &&
        hold(*static_cast<QKeyEvent *>(event))) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void KeyHold::releaseIfDue()
{
    if (!m_holding || !m_started || !m_window) {
        return;
    }
    // The window that has the keyboard hands the keys to its focused page;
    // one that lost it to a newer sticky, to its page's input directly.
    QPointer<QObject> target;
    if (m_window->isActive()) {
        target = m_window.data();
    } else if (m_superseded && m_pageInput) {
        target = m_pageInput();
    } else if (!m_superseded && m_window->isVisible()) {
        const KeyboardNow now = m_keyboardNow ? m_keyboardNow() : KeyboardNow::unknown;
        if (now == KeyboardNow::here) {
            // The desktop has handed it the keyboard; the keys follow once
            // the application hears of it.
            return;
        }
        if (m_askedForKeyboard && !m_personWentElsewhere && now != KeyboardNow::broughtInFront &&
            (!m_hadKeyboard || isComingSticky(QGuiApplication::focusWindow()))) {
            // Shown to take the keyboard, which it never got or which a
            // sticky made just before took as it showed: it takes it now,
            // and the keys follow once it has.
            qCInfo(lcApp) << "sticky takes the keyboard as its page starts";
            m_window->requestActivate();
        } else if (m_pageInput) {
            // Shown without the keyboard, or the person went elsewhere since
            // it asked for it (to another window, or back to one brought in
            // front of it): what was typed for it goes to its page, and the
            // keyboard stays where the person put it.
            target = m_pageInput();
        }
    }
    if (!target) {
        return;
    }
    m_holding = false;
    stopCatching();
    m_down.clear();
    // Sent one after the other in this turn: nothing typed later comes between.
    const std::vector<std::unique_ptr<QKeyEvent>> held = std::exchange(m_held, {});
    for (const auto &event : held) {
        if (!target) {
            break;
        }
        QGuiApplication::sendEvent(target, event.get());
    }
}

} // namespace vx
