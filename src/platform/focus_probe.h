#pragma once

#include <QtGlobal>

#include <QCoro/QCoroTask>

#include <memory>

namespace vx {

// Whether the element that has the keyboard in another application takes
// text, read from the desktop's accessibility bus (AT-SPI2).
class FocusProbe {
public:
    enum class Verdict { textField, noTextField, undetermined };

    // How long each question to the other application may take before the
    // verdict is undetermined. The answer comes from that application's own
    // event loop, which a busy machine slows well past a tenth of a second;
    // an undetermined verdict pastes into whatever has the keyboard (a
    // button, say), so the bound is a second, not a blink.
    static constexpr int kTimeoutMs = 1000;

    virtual ~FocusProbe() = default;
    // Whether the accessibility bus answers.
    virtual bool isAvailable() const = 0;
    // On: asks applications to expose their elements and follows where the
    // focus goes, from now on. Off: stops following.
    virtual void setTracking(bool on) = 0;
    // The verdict on the focused element of process `pid`, as last seen;
    // undetermined when none was seen or it cannot be read in time.
    virtual QCoro::Task<Verdict> verdict(qint64 pid) = 0;

    // Whether an element of accessibility `role` with `states` (the two
    // 32-bit words of its state set) takes text: an entry, text, password
    // text, editable combo box or terminal, or any editable element.
    static Verdict judge(quint32 role, quint32 statesLow, quint32 statesHigh);

    static std::unique_ptr<FocusProbe> live();
};

} // namespace vx
