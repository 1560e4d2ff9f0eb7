// The microphone's conversion chain on 60 s of 48 kHz stereo float, in the
// tap's 4096-frame blocks: downmix, rate conversion to 16 kHz, 16-bit
// samples, 3200-byte chunks and a level for each. Reported as times real
// time ("x_realtime") and as a ratio ("x_bare") to libsamplerate alone
// converting the same signal, already mono, in the same blocks, measured in
// the same run. Times are the thread's CPU time: on a machine busy with
// other work, wall time mostly measures the waiting.

#include "speech/audio_level.h"
#include "speech/resampler.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <ctime>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 60;
constexpr int kBlockFrames = 4096;

// Speech-like material: two tones and a little noise, stereo.
const std::vector<vx::AudioBlock> &blocks()
{
    static const std::vector<vx::AudioBlock> made = [] {
        std::vector<vx::AudioBlock> list;
        const int frames = kRate * kSeconds;
        unsigned seed = 1;
        for (int start = 0; start < frames; start += kBlockFrames) {
            const int count = std::min(kBlockFrames, frames - start);
            vx::AudioBlock block{{double(kRate), 2, vx::SampleKind::Float32}, QByteArray(count * 8, Qt::Uninitialized)};
            for (int i = 0; i < count; ++i) {
                const double t = double(start + i) / kRate;
                seed = seed * 1103515245 + 12345;
                const float noise = float((seed >> 16) & 0x7fff) / 32768.0f - 0.5f;
                const float left = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.05 * noise);
                const float right = float(0.3 * std::sin(2 * M_PI * 330 * t) + 0.05 * noise);
                std::memcpy(block.bytes.data() + 8 * i, &left, 4);
                std::memcpy(block.bytes.data() + 8 * i + 4, &right, 4);
            }
            list.push_back(std::move(block));
        }
        return list;
    }();
    return made;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double chainOnce()
{
    const double start = cpuSeconds();
    auto resampler = vx::Resampler::make(blocks().front().format, 16000);
    vx::PcmChunker chunker(3200);
    QByteArray converted;
    float levels = 0;
    for (const vx::AudioBlock &block : blocks()) {
        converted.clear();
        resampler->toInt16(block, converted);
        chunker.append(converted, [&](const QByteArray &chunk) { levels += vx::AudioLevel::of(chunk); });
    }
    benchmark::DoNotOptimize(levels);
    return cpuSeconds() - start;
}

// The floor: the converter alone, on the signal already mono.
double bareOnce()
{
    static const std::vector<std::vector<float>> mono = [] {
        std::vector<std::vector<float>> list;
        for (const vx::AudioBlock &block : blocks()) {
            std::vector<float> samples;
            vx::Resampler::downmix(block, samples);
            list.push_back(std::move(samples));
        }
        return list;
    }();
    const double start = cpuSeconds();
    int error = 0;
    SRC_STATE *state = src_new(SRC_SINC_FASTEST, 1, &error);
    std::vector<float> out(kBlockFrames / 3 + 64);
    long produced = 0;
    for (const std::vector<float> &samples : mono) {
        SRC_DATA data{};
        data.data_in = samples.data();
        data.input_frames = long(samples.size());
        data.src_ratio = 1.0 / 3.0;
        while (data.input_frames > 0) {
            data.data_out = out.data();
            data.output_frames = long(out.size());
            src_process(state, &data);
            produced += data.output_frames_gen;
            data.data_in += data.input_frames_used;
            data.input_frames -= data.input_frames_used;
        }
    }
    src_delete(state);
    benchmark::DoNotOptimize(produced);
    return cpuSeconds() - start;
}

void BM_BareLibsamplerate(benchmark::State &state)
{
    blocks();
    double total = 0;
    for (auto _ : state) {
        total += bareOnce();
    }
    const double mean = total / double(state.iterations());
    state.counters["x_realtime"] = kSeconds / mean;
}

void BM_Chain(benchmark::State &state)
{
    blocks();
    double total = 0;
    double bare = 0;
    for (auto _ : state) {
        total += chainOnce();
        state.PauseTiming();
        bare += bareOnce();
        state.ResumeTiming();
    }
    const double mean = total / double(state.iterations());
    state.counters["x_realtime"] = kSeconds / mean;
    state.counters["x_bare"] = total / bare;
}

} // namespace

BENCHMARK(BM_BareLibsamplerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
