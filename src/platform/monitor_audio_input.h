#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// One buffer of the desktop's audio as the sound server delivered it,
// described the way the copilot's conversion reads it.
struct MonitorBuffer {
    // Floating-point samples (else integer).
    bool isFloat = false;
    int bitsPerChannel = 0;
    QByteArray bytes;
};

// What the desktop plays, as one stream from the sound server's monitor of
// the default output. open() connects on a worker thread of its own and
// reports back through the callbacks; nothing waits on the main thread.
class MonitorAudioInput {
public:
    struct Callbacks {
        // The stream is open and buffers will follow. Worker thread.
        std::function<void()> onOpened;
        // The stream could not open: no sound server (noServer true) or
        // another failure described by the text. Worker thread.
        std::function<void(bool noServer, QString text)> onOpenFailed;
        // One buffer, on the worker thread, in order.
        std::function<void(MonitorBuffer)> onBuffer;
        // The running stream ended on its own. Worker thread.
        std::function<void(QString text)> onStopped;
    };

    virtual ~MonitorAudioInput() = default;

    // Opens a new stream of 16 kHz mono 16-bit samples in buffers of
    // `samplesPerBuffer` samples. Returns an id for close().
    virtual int open(int samplesPerBuffer, Callbacks callbacks) = 0;
    // Ends that stream without waiting for it; none of its callbacks run
    // once its worker has seen the request, and onStopped never does.
    virtual void close(int id) = 0;

    static std::unique_ptr<MonitorAudioInput> live();
};

} // namespace vx
