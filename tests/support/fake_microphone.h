#pragma once

#include "platform/audio_input.h"

#include <QByteArray>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vx::test {

// A microphone of the test's making: every AudioInput that input() makes
// reports `format` and, while started, receives what push() hands in, from
// any thread, the way the audio system's thread would.
class FakeMicrophone : public std::enable_shared_from_this<FakeMicrophone> {
public:
    AudioInputFormat format{48000, 2, SampleKind::Float32};
    bool available = true;
    std::optional<QString> refusal;
    std::atomic<int> made{0};
    std::atomic<int> running{0};
    std::atomic<int> starts{0};

    std::function<std::unique_ptr<AudioInput>()> factory()
    {
        auto self = shared_from_this();
        return [self] { return std::unique_ptr<AudioInput>(new Input(self)); };
    }
    std::function<bool()> availability()
    {
        auto self = shared_from_this();
        return [self] { return self->available; };
    }

    // Hands a block to the started input; false when none is started.
    bool push(const AudioBlock &block)
    {
        std::lock_guard lock(m_mutex);
        if (!m_handler) {
            return false;
        }
        m_handler(block);
        return true;
    }
    // Tells the last started input's owner that the configuration changed.
    void changeConfiguration()
    {
        std::function<void()> notify;
        {
            std::lock_guard lock(m_mutex);
            notify = m_current ? m_current->onConfigurationChange : nullptr;
        }
        if (notify) {
            notify();
        }
    }

    // Interleaved 32-bit float frames of one value per channel.
    static AudioBlock floatBlock(int rate, int channels, qsizetype frames, float value = 0.25f)
    {
        AudioBlock block{{double(rate), channels, SampleKind::Float32}, QByteArray(frames * channels * 4, Qt::Uninitialized)};
        for (qsizetype i = 0; i < frames * channels; ++i) {
            std::memcpy(block.bytes.data() + 4 * i, &value, 4);
        }
        return block;
    }

private:
    class Input : public AudioInput {
    public:
        explicit Input(std::shared_ptr<FakeMicrophone> owner) : m_owner(std::move(owner)) { ++m_owner->made; }
        ~Input() override { stop(); }
        AudioInputFormat format() override { return m_owner->format; }
        std::optional<QString> start(const AudioInputFormat &, int, BlockHandler handler) override
        {
            stop();
            ++m_owner->starts;
            if (m_owner->refusal) {
                return m_owner->refusal;
            }
            std::lock_guard lock(m_owner->m_mutex);
            m_owner->m_handler = std::move(handler);
            m_owner->m_current = this;
            m_running = true;
            ++m_owner->running;
            return std::nullopt;
        }
        void stop() override
        {
            if (!m_running) {
                return;
            }
            std::lock_guard lock(m_owner->m_mutex);
            if (m_owner->m_current == this) {
                m_owner->m_handler = nullptr;
                m_owner->m_current = nullptr;
            }
            m_running = false;
            --m_owner->running;
        }
        bool isRunning() const override { return m_running; }

    private:
        std::shared_ptr<FakeMicrophone> m_owner;
        bool m_running = false;
    };

    std::mutex m_mutex;
    AudioInput::BlockHandler m_handler;
    Input *m_current = nullptr;
};

} // namespace vx::test
