#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWindow;

namespace vx {

// Sees every key press of the application before the focused item (a web
// page, a text field) and before the application's menu shortcuts, and hands
// those of one window to `handle`, which answers whether it took the key. A
// taken key reaches nobody else; the keys of other windows pass untouched.
// Lives while the object lives.
class MainWindowKeyFilter : public QObject {
    Q_OBJECT
public:
    // `window` names the window whose keys count, `wants` whether a key is
    // one to take (asked before the focused item may claim it), and `handle`
    // runs it.
    MainWindowKeyFilter(std::function<QWindow *()> window, std::function<bool(const QKeyEvent &)> wants,
                        std::function<void(const QKeyEvent &)> handle, QObject *parent = nullptr);
    ~MainWindowKeyFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QWindow *()> m_window;
    std::function<bool(const QKeyEvent &)> m_wants;
    std::function<void(const QKeyEvent &)> m_handle;
};

} // namespace vx
