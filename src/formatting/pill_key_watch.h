#pragma once

#include <QObject>

#include <functional>

class QWindow;

namespace vx {

// Watches the whole application's key presses and reports those that go to
// one window (the pill's), so the pill can vanish while the user types. It
// only looks: every event goes on unchanged.
class PillKeyWatch : public QObject {
    Q_OBJECT

public:
    // `window` answers which window counts, as it may change; `onKey` hears each press.
    PillKeyWatch(std::function<QWindow *()> window, std::function<void()> onKey, QObject *parent = nullptr);
    ~PillKeyWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QWindow *()> m_window;
    std::function<void()> m_onKey;
};

} // namespace vx
