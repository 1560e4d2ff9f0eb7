#pragma once

#include <QString>

#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace vx {

// Writes mono AAC (64 kbit/s) into an MPEG-4 file, the container chosen by
// the file name's extension (".m4a"). Samples are appended as 32-bit floats
// at the file's rate; close() encodes the rest and writes the trailer, so
// the file is complete when it returns. Used from one thread at a time.
class AacFileWriter {
public:
    static constexpr int kBitRate = 64000;

    // The open file, or the reason it could not be made in `error`. The file
    // is readable by the user only.
    static std::unique_ptr<AacFileWriter> open(const QString &path, int sampleRate, QString *error);
    ~AacFileWriter();
    AacFileWriter(const AacFileWriter &) = delete;
    AacFileWriter &operator=(const AacFileWriter &) = delete;

    int sampleRate() const;
    // False when encoding or writing failed; later samples still go in.
    bool write(const float *samples, size_t count);
    // False when the file could not be finished. Idempotent.
    bool close();

private:
    AacFileWriter() = default;
    bool encode(AVFrame *frame);

    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<float> m_waiting;
    long long m_nextPts = 0;
    bool m_open = false;
    bool m_closed = false;
};

} // namespace vx
