/*
 * Demuxes a file with libavformat, decodes its best video stream and turns each picture into
 * tightly packed RGB. ReadMp4 feeds packets to the decoder, and Take collects the finished
 * pictures after each one and once more at the end. Reading owns the FFmpeg objects, so each early
 * return frees what was set up so far.
 */
#include "video/mp4_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace video {

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Everything one read holds, freed however it ends.
struct Reading {
  AVFormatContext* container = nullptr;
  AVCodecContext* decoder = nullptr;
  SwsContext* convert = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // The FFmpeg free functions used here accept null, so this works whichever step of the set-up
  // was reached.
  ~Reading() {
    avformat_close_input(&container);
    avcodec_free_context(&decoder);
    sws_freeContext(convert);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  void Take(DecodedVideo& out) {
    // One packet may yield no picture or several, so this loops until the decoder has none ready.
    while (avcodec_receive_frame(decoder, frame) == 0) {
      // Created from the first decoded picture, whose pixel format is known by then, and reused
      // afterwards.
      if (convert == nullptr) {
        convert = sws_getContext(
            frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
            frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_BITEXACT, nullptr, nullptr, nullptr);
      }
      std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
      uint8_t* target[1] = {rgb.data()};
      // Rows have no padding: a width of 1280 gives 3840 bytes per row.
      const int stride[1] = {frame->width * 3};
      sws_scale(convert, frame->data, frame->linesize, 0, frame->height, target, stride);
      out.frames.push_back(std::move(rgb));
    }
  }
};

}  // namespace

bool ReadMp4(const std::string& path, DecodedVideo& out, std::string* error) {
  out = DecodedVideo();
  Reading r;
  if (avformat_open_input(&r.container, path.c_str(), nullptr, nullptr) < 0) {
    return Fail(error, "cannot open " + path);
  }
  if (avformat_find_stream_info(r.container, nullptr) < 0) {
    return Fail(error, "no streams in " + path);
  }
  const int index = av_find_best_stream(r.container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return Fail(error, "no video stream in " + path);
  const AVStream* stream = r.container->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return Fail(error, "no decoder for " + path);
  r.decoder = avcodec_alloc_context3(codec);
  if (r.decoder == nullptr || avcodec_parameters_to_context(r.decoder, stream->codecpar) < 0) {
    return Fail(error, "cannot set up the decoder for " + path);
  }
  r.decoder->thread_count = 1;
  if (avcodec_open2(r.decoder, codec, nullptr) < 0) {
    return Fail(error, "cannot open the decoder for " + path);
  }
  out.codec = codec->name;
  out.width = stream->codecpar->width;
  out.height = stream->codecpar->height;
  out.framesPerSecond = av_q2d(stream->avg_frame_rate);
  // The container counts in AV_TIME_BASE units (microseconds), so 2500000 becomes 2.5; an unknown
  // duration is negative and becomes 0.
  out.seconds =
      r.container->duration > 0 ? static_cast<double>(r.container->duration) / AV_TIME_BASE : 0.0;
  while (av_read_frame(r.container, r.packet) >= 0) {
    if (r.packet->stream_index == index) {
      if (avcodec_send_packet(r.decoder, r.packet) < 0) {
        av_packet_unref(r.packet);
        return Fail(error, "cannot decode " + path);
      }
      r.Take(out);
    }
    av_packet_unref(r.packet);
  }
  // A null packet marks the end of input and makes the decoder release pictures it still holds
  // back, which the last Take collects.
  avcodec_send_packet(r.decoder, nullptr);
  r.Take(out);
  return true;
}

}  // namespace video
