#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

namespace vx::test {

// An X server of the test's own (Xvfb) on a display number it picks itself
// (-displayfd), ended by its pid when the object goes.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Starts it with one screen of `width` × `height`; the reason when it
    // could not. Then name() is its DISPLAY value.
    std::optional<QString> start(int width, int height);
    QString name() const { return m_name; }

private:
    pid_t m_pid = 0;
    QString m_name;
};

// The one display of a ui test program that needs a real X server: made
// with a static object, it starts before the application object exists and
// points Qt's xcb platform at it. failure() says why it could not start.
class ProgramDisplay {
public:
    ProgramDisplay(int width, int height);
    static const std::optional<QString> &failure();
};

} // namespace vx::test
