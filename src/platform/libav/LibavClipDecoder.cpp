/*
 * Reads the video stream of one local file with FFmpeg and turns its frames into BGRA pixels in
 * memory the caller supplies. A successful open() leaves a State behind; without one the other
 * calls answer zero or false, or do nothing. next() and seek() both step through
 * State::decodeNext(), which leaves the current frame in State, where time() and draw() read it.
 * draw() scales that frame and then converts its colours, keeping its scaling contexts and plane
 * buffer for later draws.
 */
#include "platform/libav/LibavClipDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace wendlow::platform::libav {

// Everything FFmpeg allocates for one clip, owned here, so dropping the State is the whole
// clean-up. d_ stays set only when open() succeeded, which is why the other methods use the codec
// and format after checking d_ alone.
struct LibavClipDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;     // the decoder's planes to 4:2:0 planes at the drawn size
    SwsContext* converter = nullptr;  // those planes to RGB at the same size
    uint8_t* planes[4] = {};
    int planeStrides[4] = {};
    int planesWidth = 0;
    int planesHeight = 0;
    int stream = -1;
    double timeBase = 0;
    double startTime = 0;
    bool haveFrame = false;
    bool draining = false;
    SwsContext* tunedConverter = nullptr;  // the converter the colour details were last set on
    int tunedColours = -1;
    bool tunedFullRange = false;

    // Each of these calls accepts null, so a State abandoned halfway through open() is released
    // the same way as a complete one. av_image_alloc puts all planes in one block, so freeing
    // planes[0] frees them all.
    ~State() {
        sws_freeContext(scaler);
        sws_freeContext(converter);
        av_freep(&planes[0]);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Seconds from the stream's own start, which need not be zero: with a time base of 1/90000 and
    // a start of 126000 ticks (1.4 s), a frame stamped 216000 is at 2.4 - 1.4 = 1.0 s. A frame
    // with no timestamp counts as 0.
    double frameTime() const {
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        return pts == AV_NOPTS_VALUE ? 0 : pts * timeBase - startTime;
    }

    // Asks the decoder for a frame first and feeds it a packet only when it wants more input,
    // since one packet may yield no frame yet or several.
    bool decodeNext() {
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0) return haveFrame = true;
            if (received != AVERROR(EAGAIN)) return false;  // the end, or broken data
            if (draining) return false;
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                // At the end of the file the decoder may still hold delayed frames. The null
                // packet makes it hand them out over the following calls, and the flag stops
                // further reading until seek() clears it.
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
            // Packets of other streams (sound, say) are dropped here too; without this, each read
            // would leak its data.
            av_packet_unref(packet);
        }
    }
};

// Defaulted here rather than in the class because destroying d_ needs the complete State.
LibavClipDecoder::LibavClipDecoder() = default;
LibavClipDecoder::~LibavClipDecoder() = default;

bool LibavClipDecoder::open(const char* path) {
    // Opening again discards the previous clip with all its buffers.
    d_ = std::make_unique<State>();
    State& s = *d_;
    // A clip is a local file, and nothing it names (a playlist's entries, say) is fetched.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&s.format, path, nullptr, &options);
    av_dict_free(&options);
    if (opened != 0 || avformat_find_stream_info(s.format, nullptr) < 0) {
        d_.reset();
        return false;
    }
    const AVCodec* codec = nullptr;
    // Picks the stream and a decoder for it in one step; the result is negative when there is no
    // video.
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s.stream < 0 || !codec) {
        d_.reset();
        return false;
    }
    AVStream* stream = s.format->streams[s.stream];
    s.codec = avcodec_alloc_context3(codec);
    if (!s.codec || avcodec_parameters_to_context(s.codec, stream->codecpar) < 0) {
        d_.reset();
        return false;
    }
    // One thread per clip: a few clips at once decode cheaply, and frame threads would wake
    // for every frame.
    s.codec->thread_count = 1;
    if (avcodec_open2(s.codec, codec, nullptr) < 0) {
        d_.reset();
        return false;
    }
    s.timeBase = av_q2d(stream->time_base);
    s.startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * s.timeBase : 0;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    return true;
}

int LibavClipDecoder::width() const { return d_ ? d_->codec->width : 0; }
int LibavClipDecoder::height() const { return d_ ? d_->codec->height : 0; }

double LibavClipDecoder::duration() const {
    if (!d_) return 0;
    const AVStream* stream = d_->format->streams[d_->stream];
    // The stream's own length comes first, in its time base; the container's is the fallback, in
    // microseconds, so 12500000 gives 12.5 s.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) return stream->duration * d_->timeBase;
    return d_->format->duration > 0 ? double(d_->format->duration) / AV_TIME_BASE : 0;
}

bool LibavClipDecoder::next() { return d_ && d_->decodeNext(); }

void LibavClipDecoder::setPassesOverUnreferenced(bool pass) {
    if (d_) d_->codec->skip_frame = pass ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

double LibavClipDecoder::time() const { return d_ && d_->haveFrame ? d_->frameTime() : 0; }

bool LibavClipDecoder::seek(double seconds) {
    if (!d_) return false;
    State& s = *d_;
    // Back to the stream's ticks, undoing what frameTime() does: 2 s with a start of 0 and a time
    // base of 1/12800 is tick 25600.
    const auto target = int64_t((seconds + s.startTime) / s.timeBase);
    if (av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames buffered from the old position and ends draining, so a clip that ran to its end
    // can be decoded again.
    avcodec_flush_buffers(s.codec);
    s.draining = false;
    s.haveFrame = false;
    // Half a frame's tolerance, so a seek to a frame's own time stops at it.
    const double frameLength = s.format->streams[s.stream]->avg_frame_rate.num > 0
                                   ? 1.0 / av_q2d(s.format->streams[s.stream]->avg_frame_rate)
                                   : 0.0;
    bool any = false;
    while (s.decodeNext()) {
        any = true;
        // At 25 frames a second half a frame is 0.02 s: seeking to 1.00 passes the frame at 0.96
        // (0.98 is short) and stops at 1.00.
        if (s.frameTime() + frameLength / 2 >= seconds) break;
    }
    return any;
}

// Writes whole even rows and columns, so `pixels` must have room for the rounded-up size: a 101 x
// 57 picture fills 102 x 58 pixels, and `stride` must be at least 408 bytes.
bool LibavClipDecoder::draw(unsigned char* pixels, int stride, int width, int height) {
    if (!d_ || !d_->haveFrame || width <= 0 || height <= 0) return false;
    State& s = *d_;
    const int clipWidth = s.frame->width;
    const int clipHeight = s.frame->height;
    if (clipWidth <= 0 || clipHeight <= 0) return false;
    // Two passes, each one of swscale's fast paths: planes scaled to the target (even sizes,
    // as 4:2:0 needs), then colours converted at that size. One pass doing both takes about
    // four times as long.
    const int evenWidth = even(width);
    const int evenHeight = even(height);
    // The cached context is reused while sizes and formats match, otherwise freed and replaced, so
    // the returned pointer must be stored back.
    s.scaler = sws_getCachedContext(s.scaler, clipWidth, clipHeight, AVPixelFormat(s.frame->format), evenWidth,
                                    evenHeight, AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
    s.converter = sws_getCachedContext(s.converter, evenWidth, evenHeight, AV_PIX_FMT_YUV420P, evenWidth, evenHeight,
                                       AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!s.scaler || !s.converter) return false;
    if (s.planesWidth != evenWidth || s.planesHeight != evenHeight) {
        av_freep(&s.planes[0]);
        // Cleared before allocating, so that after a failure the next draw doesn't take the freed
        // planes for usable ones.
        s.planesWidth = s.planesHeight = 0;
        if (av_image_alloc(s.planes, s.planeStrides, evenWidth, evenHeight, AV_PIX_FMT_YUV420P, 64) < 0) return false;
        s.planesWidth = evenWidth;
        s.planesHeight = evenHeight;
    }
    // HD clips are BT.709 unless they say otherwise.
    const int colours = s.frame->colorspace == AVCOL_SPC_BT470BG || s.frame->colorspace == AVCOL_SPC_SMPTE170M
                            ? SWS_CS_ITU601
                            : SWS_CS_ITU709;
    const bool fullRange = s.frame->color_range == AVCOL_RANGE_JPEG;
    if (s.tunedConverter != s.converter || s.tunedColours != colours || s.tunedFullRange != fullRange) {
        // Full-range output, with brightness, contrast and saturation left neutral (1 << 16 is 1.0
        // in 16.16 fixed point).
        sws_setColorspaceDetails(s.converter, sws_getCoefficients(colours), fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        s.tunedConverter = s.converter;
        s.tunedColours = colours;
        s.tunedFullRange = fullRange;
    }
    sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, clipHeight, s.planes, s.planeStrides);
    uint8_t* rgb[4] = {pixels, nullptr, nullptr, nullptr};
    const int rgbStrides[4] = {stride, 0, 0, 0};
    sws_scale(s.converter, s.planes, s.planeStrides, 0, evenHeight, rgb, rgbStrides);
    return true;
}

}  // namespace wendlow::platform::libav
