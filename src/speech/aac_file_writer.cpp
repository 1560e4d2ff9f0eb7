/*
 * Encodes mono float samples to AAC and muxes them into a file through FFmpeg. open() sets up the
 * muxer, encoder, output file and header in that order, and marks the writer open only when all of
 * it worked. write() cuts the samples into encoder-sized frames and leaves the remainder in
 * m_waiting, which close() sends as a last, shorter frame before it drains the encoder and writes
 * the trailer. Both go through encode(), and m_nextPts carries the timestamp, counted in samples,
 * from frame to frame.
 */
#include "speech/aac_file_writer.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

QString describe(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

std::unique_ptr<AacFileWriter> AacFileWriter::open(const QString &path, int sampleRate, QString *error)
{
    // Returning null drops the half-built writer, whose destructor releases whatever had been
    // allocated so far.
    const auto fail = [&](const QString &text) {
        if (error) {
            *error = text;
        }
        return nullptr;
    };
    // The encoder's own reports go to the console only when they are errors.
    av_log_set_level(AV_LOG_ERROR);
    std::unique_ptr<AacFileWriter> writer(new AacFileWriter);
    const QByteArray name = QFile::encodeName(path);
    const AVOutputFormat *container = av_guess_format(nullptr, name.constData(), nullptr);
    if (!container) {
        // A file name whose extension FFmpeg does not know still gets an MPEG-4 audio container.
        container = av_guess_format("ipod", nullptr, nullptr);
    }
    int code = avformat_alloc_output_context2(&writer->m_format, container, nullptr, name.constData());
    if (code < 0 || !writer->m_format) {
        return fail(describe(code));
    }
    const AVCodec *encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder) {
        return fail(QStringLiteral("no AAC encoder"));
    }
    AVStream *stream = avformat_new_stream(writer->m_format, nullptr);
    writer->m_codec = avcodec_alloc_context3(encoder);
    if (!stream || !writer->m_codec) {
        return fail(QStringLiteral("out of memory"));
    }
    AVCodecContext *codec = writer->m_codec;
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = sampleRate;
    codec->bit_rate = kBitRate;
    av_channel_layout_default(&codec->ch_layout, 1);
    // One tick is one sample, so a frame of 1024 samples advances the timestamp by 1024.
    codec->time_base = AVRational{1, sampleRate};
    // Such containers keep the encoder's setup data in their header, so the flag must be set
    // before the encoder is opened.
    if (writer->m_format->oformat->flags & AVFMT_GLOBALHEADER) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((code = avcodec_open2(codec, encoder, nullptr)) < 0) {
        return fail(describe(code));
    }
    if ((code = avcodec_parameters_from_context(stream->codecpar, codec)) < 0) {
        return fail(describe(code));
    }
    // Only a request: writing the header may choose another time base, which is why encode()
    // rescales each packet.
    stream->time_base = codec->time_base;
    if ((code = avio_open(&writer->m_format->pb, name.constData(), AVIO_FLAG_WRITE)) < 0) {
        return fail(describe(code));
    }
    // Narrowed right after the file is created, before any audio is in it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if ((code = avformat_write_header(writer->m_format, nullptr)) < 0) {
        return fail(describe(code));
    }
    writer->m_frame = av_frame_alloc();
    writer->m_packet = av_packet_alloc();
    if (!writer->m_frame || !writer->m_packet) {
        return fail(QStringLiteral("out of memory"));
    }
    // Until this is set close() does nothing, so a failed open() never writes a trailer to a file
    // that has no header.
    writer->m_open = true;
    return writer;
}

// close() comes first because it still needs the encoder, frame and packet. It also clears pb, so
// pb is left to close here only when open() failed after opening the file.
AacFileWriter::~AacFileWriter()
{
    close();
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    if (m_format) {
        if (m_format->pb) {
            avio_closep(&m_format->pb);
        }
        avformat_free_context(m_format);
    }
}

int AacFileWriter::sampleRate() const
{
    return m_codec ? m_codec->sample_rate : 0;
}

// Sends one frame and writes every packet that is ready, which may be none or several. A null
// frame tells the encoder that no more input follows and drains it.
bool AacFileWriter::encode(AVFrame *frame)
{
    int code = avcodec_send_frame(m_codec, frame);
    if (code < 0) {
        return false;
    }
    AVStream *stream = m_format->streams[0];
    while ((code = avcodec_receive_packet(m_codec, m_packet)) >= 0) {
        av_packet_rescale_ts(m_packet, m_codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        code = av_interleaved_write_frame(m_format, m_packet);
        if (code < 0) {
            return false;
        }
    }
    // The two normal ends of the loop: the encoder wants more input, or it is fully drained.
    return code == AVERROR(EAGAIN) || code == AVERROR_EOF;
}

bool AacFileWriter::write(const float *samples, size_t count)
{
    if (m_closed || !m_open) {
        return false;
    }
    m_waiting.insert(m_waiting.end(), samples, samples + count);
    // A frame size of 0 means the encoder accepts any length. With 1024, 2500 waiting samples give
    // two frames and leave 452 for the next call.
    const size_t frameSize = size_t(m_codec->frame_size > 0 ? m_codec->frame_size : 1024);
    bool ok = true;
    size_t used = 0;
    while (m_waiting.size() - used >= frameSize) {
        m_frame->nb_samples = int(frameSize);
        m_frame->format = m_codec->sample_fmt;
        m_frame->sample_rate = m_codec->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
        if (av_frame_get_buffer(m_frame, 0) < 0) {
            ok = false;
            break;
        }
        std::memcpy(m_frame->data[0], m_waiting.data() + used, frameSize * sizeof(float));
        m_frame->pts = m_nextPts;
        m_nextPts += qint64(frameSize);
        // encode() stands before ok so that frames after a failed one are still sent.
        ok = encode(m_frame) && ok;
        av_frame_unref(m_frame);
        used += frameSize;
    }
    // Erased once after the loop, so the remainder is moved only once however many frames were
    // taken.
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + qsizetype(used));
    return ok;
}

bool AacFileWriter::close()
{
    if (m_closed || !m_open) {
        return false;
    }
    // Set before the work, so the destructor's call does not finish the file a second time.
    m_closed = true;
    bool ok = true;
    if (!m_waiting.empty()) {
        // The encoder takes a shorter last frame.
        m_frame->nb_samples = int(m_waiting.size());
        m_frame->format = m_codec->sample_fmt;
        m_frame->sample_rate = m_codec->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
        if (av_frame_get_buffer(m_frame, 0) >= 0) {
            std::memcpy(m_frame->data[0], m_waiting.data(), m_waiting.size() * sizeof(float));
            m_frame->pts = m_nextPts;
            ok = encode(m_frame);
            av_frame_unref(m_frame);
        }
        m_waiting.clear();
    }
    // The encoder holds back packets, so it is drained before the trailer. Each step runs even
    // when an earlier one failed.
    ok = encode(nullptr) && ok;
    ok = av_write_trailer(m_format) >= 0 && ok;
    ok = avio_closep(&m_format->pb) >= 0 && ok;
    return ok;
}

} // namespace vx
