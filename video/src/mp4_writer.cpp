/*
 * Encodes RGB frames to H.264 and muxes them into a hidden partial file that takes its final name
 * only at the end. Open sets up the muxer, encoder and colour conversion and writes the header.
 * Add converts and numbers one frame and sends it to the encoder, and Drain moves the resulting
 * packets into the container. Finish flushes the encoder, writes the trailer, syncs and renames.
 * State owns all of it, and its destructor cleans up after a failure at any stage.
 */
#include "video/mp4_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace video {

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Prefers libx264, for which Open sets extra options, and falls back to whichever H.264 encoder
// FFmpeg offers first; null when there is none.
const AVCodec* FindH264() {
  if (const AVCodec* codec = avcodec_find_encoder_by_name("libx264")) return codec;
  return avcodec_find_encoder(AV_CODEC_ID_H264);
}

}  // namespace

std::string H264EncoderName() {
  const AVCodec* codec = FindH264();
  return codec != nullptr ? codec->name : "";
}

struct Mp4Writer::State {
  std::string path, partial;
  VideoFormat format;
  AVFormatContext* container = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  SwsContext* convert = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t next = 0;  // the next frame's number
  bool headerWritten = false, finished = false;

  // The output is closed before its context is freed, because avformat_free_context does not close
  // it. The partial file goes last, unless Finish has renamed it; the error_code overload keeps a
  // missing file from throwing out of the destructor.
  ~State() {
    if (container != nullptr) {
      if (container->pb != nullptr) avio_closep(&container->pb);
      avformat_free_context(container);
    }
    avcodec_free_context(&encoder);
    sws_freeContext(convert);
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (!finished && !partial.empty()) {
      std::error_code ec;
      std::filesystem::remove(partial, ec);
    }
  }

  // Writes out every packet the encoder has ready.
  bool Drain(std::string* error) {
    for (;;) {
      const int got = avcodec_receive_packet(encoder, packet);
      // Neither code is a failure: EAGAIN means the encoder wants another frame first, and EOF
      // means it is fully flushed.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return Fail(error, "the encoder failed: " + AvError(got));
      // The encoder counts time in frames, while the muxer may have chosen a finer unit when the
      // header was written. At 30 frames per second and a stream unit of 1/15360 s, frame 3
      // becomes 1536.
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      const int wrote = av_interleaved_write_frame(container, packet);
      av_packet_unref(packet);
      if (wrote < 0) return Fail(error, "cannot write " + partial + ": " + AvError(wrote));
    }
  }
};

Mp4Writer::Mp4Writer(std::unique_ptr<State> state) : state_(std::move(state)) {}
Mp4Writer::~Mp4Writer() = default;

std::unique_ptr<Mp4Writer> Mp4Writer::Open(const std::string& path, const VideoFormat& format,
                                           std::string* error) {
  // Sizes must be even because yuv420p keeps one colour sample for each 2x2 block of pixels.
  if (format.width <= 0 || format.height <= 0 || format.width % 2 || format.height % 2 ||
      format.framesPerSecond <= 0) {
    Fail(error, "a video's size must be even and positive, its frame rate positive");
    return nullptr;
  }
  const AVCodec* codec = FindH264();
  if (codec == nullptr) {
    Fail(error, "this FFmpeg has no H.264 encoder");
    return nullptr;
  }
  // This level is global to FFmpeg, so it affects the whole process.
  av_log_set_level(AV_LOG_ERROR);  // the encoder's own chatter stays out of the program's output
  auto s = std::make_unique<State>();
  s->path = path;
  s->format = format;
  const std::filesystem::path target(path);
  // "out/clip.mp4" gives "out/.clip.mp4.partial". Staying in the same folder keeps the final
  // rename within one filesystem.
  s->partial = (target.parent_path() / ("." + target.filename().string() + ".partial")).string();
  // The format is named outright because the ".partial" ending would not tell FFmpeg which muxer
  // to use.
  if (avformat_alloc_output_context2(&s->container, nullptr, "mp4", s->partial.c_str()) < 0) {
    Fail(error, "no MP4 muxer");
    return nullptr;
  }
  s->container->flags |= AVFMT_FLAG_BITEXACT;  // no time or version in the file
  s->encoder = avcodec_alloc_context3(codec);
  s->frame = av_frame_alloc();
  s->packet = av_packet_alloc();
  if (s->encoder == nullptr || s->frame == nullptr || s->packet == nullptr) {
    Fail(error, "out of memory for the encoder");
    return nullptr;
  }
  AVCodecContext* e = s->encoder;
  e->width = format.width;
  e->height = format.height;
  e->time_base = AVRational{1, format.framesPerSecond};
  e->framerate = AVRational{format.framesPerSecond, 1};
  e->pix_fmt = AV_PIX_FMT_YUV420P;
  // At most one second passes between keyframes, which bounds how far a player must decode when
  // seeking.
  e->gop_size = format.framesPerSecond;
  // Without B-frames, packets leave the encoder in display order.
  e->max_b_frames = 0;
  e->thread_count = 1;  // the same bytes on every run, and nothing a sanitizer cannot see
  e->flags |= AV_CODEC_FLAG_BITEXACT;
  // MP4 keeps the codec's parameter sets in its header rather than in the stream, so this flag has
  // to be set before the encoder is opened.
  if (s->container->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // These are libx264's private options; another encoder keeps its own defaults.
  if (std::string(codec->name) == "libx264") {
    av_opt_set(e->priv_data, "preset", "veryfast", 0);
    av_opt_set(e->priv_data, "crf", "20", 0);
  }
  if (const int opened = avcodec_open2(e, codec, nullptr); opened < 0) {
    Fail(error, std::string("cannot open the encoder ") + codec->name + ": " + AvError(opened));
    return nullptr;
  }
  s->stream = avformat_new_stream(s->container, nullptr);
  // Copied only after the encoder is open, since opening it fills in the header data that the
  // stream needs.
  if (s->stream == nullptr || avcodec_parameters_from_context(s->stream->codecpar, e) < 0) {
    Fail(error, "cannot add the video stream");
    return nullptr;
  }
  // Only a hint: avformat_write_header may replace it, which is why Drain rescales time stamps.
  s->stream->time_base = e->time_base;
  s->stream->avg_frame_rate = e->framerate;
  if (const int opened = avio_open(&s->container->pb, s->partial.c_str(), AVIO_FLAG_WRITE);
      opened < 0) {
    Fail(error, "cannot write " + path + ": " + AvError(opened));
    return nullptr;
  }
  if (const int wrote = avformat_write_header(s->container, nullptr); wrote < 0) {
    Fail(error, "cannot write the MP4 header: " + AvError(wrote));
    return nullptr;
  }
  s->headerWritten = true;
  s->frame->format = e->pix_fmt;
  s->frame->width = e->width;
  s->frame->height = e->height;
  // The buffer is sized from the format, width and height, so those are set first.
  if (av_frame_get_buffer(s->frame, 0) < 0) {
    Fail(error, "out of memory for a frame");
    return nullptr;
  }
  s->convert =
      sws_getContext(e->width, e->height, AV_PIX_FMT_RGB24, e->width, e->height, e->pix_fmt,
                     SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (s->convert == nullptr) {
    Fail(error, "no colour conversion to yuv420p");
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Mp4Writer>(new Mp4Writer(std::move(s)));
}

bool Mp4Writer::Add(std::span<const uint8_t> rgb, std::string* error) {
  State& s = *state_;
  if (s.finished) return Fail(error, "the video is already finished");
  // Widened before multiplying so the product is not computed in int; 1280x720 takes 2764800
  // bytes.
  const size_t bytes = static_cast<size_t>(s.format.width) * s.format.height * 3;
  if (rgb.size() != bytes) {
    return Fail(error, "a frame of " + std::to_string(rgb.size()) + " bytes for a " +
                           std::to_string(s.format.width) + "x" + std::to_string(s.format.height) +
                           " video, which takes " + std::to_string(bytes));
  }
  // The encoder may still refer to the previous picture's buffer; this gives the frame a buffer of
  // its own before the conversion overwrites it.
  if (av_frame_make_writable(s.frame) < 0) return Fail(error, "the frame cannot be written");
  const uint8_t* source[1] = {rgb.data()};
  const int stride[1] = {s.format.width * 3};
  sws_scale(s.convert, source, stride, 0, s.format.height, s.frame->data, s.frame->linesize);
  // Time stamps are plain frame numbers because the encoder's time base is one frame: at 30 per
  // second, frame 45 is shown at 1.5 s.
  s.frame->pts = s.next++;
  if (const int sent = avcodec_send_frame(s.encoder, s.frame); sent < 0) {
    return Fail(error, "the encoder refused a frame: " + AvError(sent));
  }
  return s.Drain(error);
}

bool Mp4Writer::Finish(std::string* error) {
  State& s = *state_;
  // Calling again after success does nothing and reports success.
  if (s.finished) return true;
  // A null frame ends the input, so Drain now runs until the encoder reports EOF, including frames
  // it had been holding back.
  if (avcodec_send_frame(s.encoder, nullptr) < 0 || !s.Drain(error)) return false;
  // The trailer completes the index that players need, so it must follow the last packet.
  if (const int wrote = av_write_trailer(s.container); wrote < 0) {
    return Fail(error, "cannot complete " + s.partial + ": " + AvError(wrote));
  }
  // Closing pushes out buffered bytes before the sync below and nulls the pointer, so the
  // destructor does not close it again.
  if (avio_closep(&s.container->pb) < 0) return Fail(error, "cannot close " + s.partial);
  // On the disk before it takes the name: a crash leaves the old file or the whole new one.
  const int fd = ::open(s.partial.c_str(), O_RDONLY);
  // fsync works on the file rather than on one descriptor, so a fresh read-only one is enough.
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced) return Fail(error, "cannot sync " + s.partial);
  std::error_code ec;
  // Replaces a file already at the path in one step.
  std::filesystem::rename(s.partial, s.path, ec);
  if (ec) return Fail(error, "cannot put " + s.path + " in place: " + ec.message());
  // Set only after the rename, so a failure in any earlier step still has the destructor remove
  // the partial file.
  s.finished = true;
  return true;
}

int Mp4Writer::frames() const {
  // Numbering starts at 0, so the next frame's number is also the count so far.
  return static_cast<int>(state_->next);
}

const std::string& Mp4Writer::path() const {
  return state_->path;
}

}  // namespace video
