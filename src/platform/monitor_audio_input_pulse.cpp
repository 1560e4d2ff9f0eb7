#include "platform/monitor_audio_input.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {

namespace {

// Each stream reads on a detached thread that owns its connection; closing
// only raises the stream's flag, which the thread checks between buffers.
struct PulseStream {
    std::atomic<bool> closed{false};
};

class PulseMonitorInput : public MonitorAudioInput {
public:
    ~PulseMonitorInput() override
    {
        std::lock_guard lock(m_mutex);
        for (auto &entry : m_streams) {
            entry.second->closed = true;
        }
    }

    int open(int samplesPerBuffer, Callbacks callbacks) override
    {
        auto stream = std::make_shared<PulseStream>();
        int id = 0;
        {
            std::lock_guard lock(m_mutex);
            id = ++m_lastId;
            m_streams[id] = stream;
        }
        std::thread([stream, samplesPerBuffer, callbacks = std::move(callbacks)] {
            read(*stream, samplesPerBuffer, callbacks);
        }).detach();
        return id;
    }

    void close(int id) override
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_streams.find(id); found != m_streams.end()) {
            found->second->closed = true;
            m_streams.erase(found);
        }
    }

private:
    static void read(PulseStream &stream, int samplesPerBuffer, const Callbacks &callbacks)
    {
        pa_sample_spec format{};
        format.format = PA_SAMPLE_S16LE;
        format.rate = 16000;
        format.channels = 1;
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(-1);
        attributes.prebuf = uint32_t(-1);
        attributes.minreq = uint32_t(-1);
        attributes.fragsize = uint32_t(samplesPerBuffer * 2);
        int error = 0;
        pa_simple *connection = pa_simple_new(nullptr, "Vellumix", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
            "desktop audio", &format, nullptr, &attributes, &error);
        if (!connection) {
            if (!stream.closed && callbacks.onOpenFailed) {
                const bool noServer = error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER
                    || error == PA_ERR_ACCESS;
                callbacks.onOpenFailed(noServer, QString::fromUtf8(pa_strerror(error)));
            }
            return;
        }
        if (!stream.closed && callbacks.onOpened) {
            callbacks.onOpened();
        }
        std::vector<char> buffer(size_t(samplesPerBuffer) * 2);
        while (!stream.closed) {
            if (pa_simple_read(connection, buffer.data(), buffer.size(), &error) < 0) {
                if (!stream.closed && callbacks.onStopped) {
                    callbacks.onStopped(QString::fromUtf8(pa_strerror(error)));
                }
                break;
            }
            if (stream.closed) {
                break;
            }
            if (callbacks.onBuffer) {
                callbacks.onBuffer(MonitorBuffer{false, 16, QByteArray(buffer.data(), qsizetype(buffer.size()))});
            }
        }
        pa_simple_free(connection);
    }

    std::mutex m_mutex;
    std::map<int, std::shared_ptr<PulseStream>> m_streams;
    int m_lastId = 0;
};

} // namespace

std::unique_ptr<MonitorAudioInput> MonitorAudioInput::live()
{
    return std::make_unique<PulseMonitorInput>();
}

} // namespace vx
