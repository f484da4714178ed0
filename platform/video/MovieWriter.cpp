/*
 * Builds an AVI file under a temporary name and renames it over the destination once its index is
 * written. A stage value guards the order of calls: noting the path touches no disk, creating the
 * stream makes the temporary file and the muxer, and setting the frame format opens the encoder if
 * one was chosen and writes the headers. Each frame is first brought to 24-bit bottom-up rows,
 * then goes either straight to the muxer or through padding, colour conversion and the encoder.
 * Everything hangs on one shared state object, whose release function ends both a finished and an
 * abandoned movie.
 */
#include "platform/video/MovieWriter.h"

#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/detail/CodecTable.h"
#include "platform/video/detail/MediaIo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

namespace platform::video {
namespace {

// Bounds the search for an unused temporary name, so a folder full of clashing names ends in an
// error and not in an endless loop.
constexpr int kTemporaryNameTries = 100;
constexpr int kNewFileMode = 0666; // less the umask, as any new file
// Motion JPEG's quantiser runs from 1 (best) to 31; the codec's default
// quality of the compression options is taken as three quarters of the best.
constexpr int kBestQuantiser = 1;
constexpr int kWorstQuantiser = 31;
constexpr std::int32_t kMotionJpegDefaultQuality = 7500;
constexpr int kBitsPerByte = 8;

// Puts the path in front of the problem. It takes the path as an argument because some failures
// concern a file the writer has not taken as its destination.
MovieResult writerFailure(MovieResultKind kind, const std::filesystem::path& file, const std::string& problem)
{
    return {kind, file.string() + ": " + problem};
}

// Sorts an errno value from checking, creating or renaming a file. Missing permission and a
// read-only file system both count as ReadOnly; errors not listed here, such as a missing folder,
// fall to FileOpen.
MovieResultKind kindOfCreateError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return MovieResultKind::ReadOnly;
    case ENOMEM: return MovieResultKind::OutOfMemory;
    default: return MovieResultKind::FileOpen;
    }
}

// The pixel format a codec is fed: the first of ours it takes, else its own first.
AVPixelFormat encoderPixelFormat(const AVCodec* codec)
{
    // The order here decides, not the codec's: an encoder listing YUVJ420P before YUVJ444P still
    // gets YUVJ444P, which keeps colour at full resolution.
    static constexpr std::array<AVPixelFormat, 5> kPreferred{AV_PIX_FMT_RGB24, AV_PIX_FMT_BGR24, AV_PIX_FMT_YUVJ444P,
                                                             AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ420P};
    // Encoders may leave this list null, which says nothing about what they take; the writer then
    // feeds them its own 24-bit layout.
    if (codec->pix_fmts == nullptr)
        return AV_PIX_FMT_BGR24;
    for (AVPixelFormat wanted : kPreferred)
        for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
            if (*format == wanted)
                return wanted;
    return codec->pix_fmts[0];
}

// The J formats use all of 0 to 255 for brightness, where plain video YUV keeps to a narrower
// range. The encoder has to be told so, or the levels could be misread.
bool isFullRangeYuv(AVPixelFormat format)
{
    return format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ420P;
}

} // namespace

// All state of one movie. The pointers to libav objects are owned here and freed by release(),
// except the stream, which belongs to the format context.
struct MovieWriter::Impl {
    // The stages are passed in this order. FileNoted has only a path, StreamMade has the temporary
    // file and the muxer, and FormatSet means the headers are written, which is the one stage
    // where frames are taken and close() puts a movie in place.
    enum class Stage { Idle, FileNoted, StreamMade, FormatSet };

    Stage stage = Stage::Idle;
    std::filesystem::path destination;
    // Non-empty only while a temporary file is there to be removed; close() empties it after the
    // rename so that release() leaves the finished movie alone.
    std::filesystem::path temporary;
    VideoStreamHeader header;
    std::optional<detail::WritableCodec> codec; // none: full frames
    CompressionOptions options;

    std::unique_ptr<detail::MediaIo> io;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    SwsContext* toEncoder = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;

    // The header and colour table exactly as given, kept to recognise a repeated format and to
    // look up palette colours for 8-bit frames.
    std::vector<std::uint8_t> formatBytes;
    BitmapInfoHeader frameHeader;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Bytes from one row to the next in the caller's frames and in the 24-bit rows made from them;
    // the two differ for 8-bit frames.
    std::size_t rowBytesIn = 0;
    std::size_t rowBytesOut = 0;
    std::vector<std::uint8_t> staging; // 24-bit rows bottom-up, for 8-bit or top-down frames
    // The size the codec codes: the frame's, padded up to the codec's side
    // multiple, with the frame's last column and top row repeated into the
    // padding so no border shows. Every encoded frame is copied here, with
    // swscale's padding after the rows, so the caller's rows are never read
    // past their end.
    std::int32_t codedWidth = 0;
    std::int32_t codedHeight = 0;
    std::size_t rowBytesCoded = 0;
    std::vector<std::uint8_t> padded;
    // The position the next frame must have, which is also the number of frames taken so far.
    std::int32_t next = 0;

    ~Impl() { release(); }

    MovieResult fail(MovieResultKind kind, const std::string& problem) const
    {
        return writerFailure(kind, destination, problem);
    }

    // Returns to Idle from any stage, including one reached halfway through a failure, since the
    // free functions used here accept null pointers. The destination path is kept, so a failure
    // reported after this call can still name the file.
    void release()
    {
        sws_freeContext(toEncoder);
        toEncoder = nullptr;
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (format != nullptr) {
            format->pb = nullptr; // ours, freed with io
            avformat_free_context(format);
            format = nullptr;
        }
        // Freed together with the format context above, so it is only forgotten here.
        stream = nullptr;
        // Goes after the format context, which borrowed its I/O context, and before the temporary
        // file is removed.
        io.reset();
        if (!temporary.empty()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            temporary.clear();
        }
        formatBytes.clear();
        staging.clear();
        padded.clear();
        codec.reset();
        next = 0;
        stage = Stage::Idle;
    }

    MovieResult makeTemporary();
    MovieResult openEncoder();
    MovieResult writePacketsFromEncoder();
    const std::uint8_t* bottomUpRows(std::span<const std::uint8_t> pixels);
    const std::uint8_t* paddedRows(const std::uint8_t* rows);
};

// Creates the hidden file the movie is written to, in the destination's own folder, because a
// rename replaces a file in one step only within a file system.
MovieResult MovieWriter::Impl::makeTemporary()
{
    std::filesystem::path target = destination;
    std::error_code ec;
    // A rename onto a symbolic link would replace the link itself. Following it first keeps the
    // link and replaces the file it points to; if it cannot be resolved, the path is used as
    // given.
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(MovieResultKind::FileOpen, "it is a folder, not a file");
    // Renaming needs write permission on the folder only, so without this check a read-only file
    // would be replaced all the same.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return fail(kindOfCreateError(errno), std::string("the file cannot be written (") + std::strerror(errno) + ")");

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::random_device seed;
    std::mt19937 names(seed());
    int fd = -1;
    int error = 0;
    std::filesystem::path candidate;
    for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
        // For movie.avi this gives a name such as .movie.avi.48213.part.
        candidate = folder / ("." + target.filename().string() + "." + std::to_string(names() % 1000000) + ".part");
        // O_EXCL makes the call fail with EEXIST when the name is taken, so a file belonging to
        // something else is never opened or truncated. Only that error is worth another number;
        // any other one ends the loop.
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        // Saved at once, because later library calls may change errno before the message is built.
        error = fd < 0 ? errno : 0;
        if (fd < 0 && error != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(kindOfCreateError(error), "cannot create a file in its folder " + folder.string() + " ("
                                                  + std::strerror(error) + ")");
    if (exists)
        (void)::fchmod(fd, existing.st_mode & 07777); // the movie keeps the permissions of the one it replaces
    // From here on release() removes the file. The destination becomes the resolved target, so the
    // rename in close() goes to the same place that was checked here.
    temporary = candidate;
    destination = target;
    io = detail::MediaIo::overFile(fd, true);
    if (!io)
        return fail(MovieResultKind::OutOfMemory, "no memory for the file's buffer");
    return {};
}

// Sets up everything between 24-bit rows and compressed packets. It needs the frame size, the
// stream header and the options already stored. On failure it returns with whatever it had
// allocated, and setFrameFormat() clears that away.
MovieResult MovieWriter::Impl::openEncoder()
{
    const AVCodec* found = avcodec_find_encoder(codec->id);
    if (found == nullptr)
        return fail(MovieResultKind::NoCompressor, "no " + codec->info.name + " encoder is installed");
    encoder = avcodec_alloc_context3(found);
    if (encoder == nullptr)
        return fail(MovieResultKind::OutOfMemory, "no memory for the encoder");
    const std::int32_t multiple = std::max<std::int32_t>(codec->sideMultiple, 1);
    // Rounds up to the next multiple: with a multiple of 4, a width of 10 gives (10 + 3) / 4 * 4 =
    // 12, while 12 stays 12. The multiple is held to at least 1 so the division is always defined.
    codedWidth = (width + multiple - 1) / multiple * multiple;
    codedHeight = (height + multiple - 1) / multiple * multiple;
    rowBytesCoded = BitmapInfoHeader::rowBytes(codedWidth, BitmapInfoHeader::kTrueColourBits);
    // The extra bytes after the last row give swscale room to read beyond it without leaving the
    // buffer.
    padded.assign(rowBytesCoded * static_cast<std::size_t>(codedHeight) + detail::kScaleSourcePadding, 0);
    encoder->width = codedWidth;
    encoder->height = codedHeight;
    encoder->pix_fmt = encoderPixelFormat(found);
    // One tick lasts one frame, so a frame's position serves as its timestamp. At a rate of 30000
    // and a scale of 1001, each tick is 1001/30000 of a second.
    encoder->time_base = AVRational{static_cast<int>(header.scale), static_cast<int>(header.rate)};
    encoder->framerate = AVRational{static_cast<int>(header.rate), static_cast<int>(header.scale)};
    encoder->codec_tag = codec->info.code.value();
    // A single thread also rules out the delay of frame threading, where packets lag behind the
    // frames sent.
    encoder->thread_count = 1;
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if (isFullRangeYuv(encoder->pix_fmt))
        encoder->color_range = AVCOL_RANGE_JPEG;
    if (codec->info.takesKeyFrameInterval && options.keyFrameInterval > 0) {
        encoder->gop_size = options.keyFrameInterval;
        encoder->keyint_min = options.keyFrameInterval;
    }
    // A data rate wins over quality: if the codec takes one and it is set, the quality branch is
    // skipped.
    if (codec->info.takesDataRate && options.dataRate > 0) {
        // The data rate is a ceiling, as a second's worth of buffer lets it be.
        encoder->bit_rate = static_cast<std::int64_t>(options.dataRate) * kBitsPerByte;
        // The buffer size is an int, so a bit rate beyond its range is cut to the largest value.
        // The rate itself is computed in 64 bits, since eight times a large data rate would
        // overflow 32.
        encoder->rc_max_rate = encoder->bit_rate;
        encoder->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(encoder->bit_rate, INT32_MAX));
    } else if (codec->info.takesQuality) {
        const std::int32_t quality =
            options.quality == CompressionOptions::kDefaultQuality ? kMotionJpegDefaultQuality : options.quality;
        // Maps quality onto the quantiser scale in reverse, the best quality giving 1 and zero
        // giving 31. The default of 7500 out of 10000 gives 31 - 7500 * 30 / 10000 = 31 - 22 = 9,
        // the division dropping the half.
        const int quantiser =
            kWorstQuantiser - quality * (kWorstQuantiser - kBestQuantiser) / CompressionOptions::kBestQuality;
        // This flag selects a constant quantiser; libavcodec expects the value in its lambda
        // units, hence the factor on the next line.
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = quantiser * FF_QP2LAMBDA;
    }
    const int opened = avcodec_open2(encoder, found, nullptr);
    if (opened < 0)
        return fail(detail::kindOfMediaError(opened, MovieResultKind::FormatRefused),
                    codec->info.name + " refuses frames of " + std::to_string(width) + " x " + std::to_string(height)
                        + " (" + detail::mediaErrorText(opened) + ")");
    // Has to follow the opening of the encoder, which may fill in extra data that the file's
    // headers need.
    if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return fail(MovieResultKind::OutOfMemory, "no memory for the stream's format");
    stream->codecpar->codec_tag = codec->info.code.value();

    picture = av_frame_alloc();
    packet = av_packet_alloc();
    if (picture == nullptr || packet == nullptr)
        return fail(MovieResultKind::OutOfMemory, "no memory for a frame");
    picture->width = codedWidth;
    picture->height = codedHeight;
    picture->format = encoder->pix_fmt;
    picture->color_range = encoder->color_range;
    // The buffer is sized from the width, height and format set just above, so those must come
    // first.
    if (av_frame_get_buffer(picture, 0) < 0)
        return fail(MovieResultKind::OutOfMemory, "no memory for a frame");
    // Source and target have the same size, so only the pixel format changes. The source is BGR24
    // because bitmap rows store blue first.
    toEncoder = sws_getContext(codedWidth, codedHeight, AV_PIX_FMT_BGR24, codedWidth, codedHeight, encoder->pix_fmt,
                               SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (toEncoder == nullptr)
        return fail(MovieResultKind::FormatRefused, "frames cannot be converted for " + codec->info.name);
    return {};
}

// Gives the frame as 24-bit bottom-up rows. A frame already in that form is returned in place
// without copying; any other is rebuilt in the staging buffer, which the next such frame
// overwrites. The result is therefore good only during the current writeFrame() call.
const std::uint8_t* MovieWriter::Impl::bottomUpRows(std::span<const std::uint8_t> pixels)
{
    const bool topDown = frameHeader.height < 0;
    if (frameHeader.bitCount == BitmapInfoHeader::kTrueColourBits && !topDown)
        return pixels.data();
    const std::uint32_t colours = frameHeader.paletteColours();
    for (std::int32_t row = 0; row < height; ++row) {
        // For a top-down frame the rows are read backwards: with a height of 3, output row 0 comes
        // from input row 2, the lowest line of the picture.
        const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(topDown ? height - 1 - row : row) * rowBytesIn;
        std::uint8_t* out = staging.data() + static_cast<std::size_t>(row) * rowBytesOut;
        if (frameHeader.bitCount == BitmapInfoHeader::kTrueColourBits) {
            std::memcpy(out, in, rowBytesOut);
            continue;
        }
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t index = in[x];
            // Palette entries follow the 40-byte header at 4 bytes each, so index 2 starts at byte
            // 48. The first three bytes are blue, green and red, already in output order, and the
            // fourth is unused.
            const std::size_t entry = BitmapInfoHeader::kSize + index * BitmapInfoHeader::kPaletteEntrySize;
            // A pixel may hold an index beyond a short colour table. It becomes black, which also
            // keeps the lookup inside the stored bytes.
            for (int channel = 0; channel < 3; ++channel)
                out[x * 3 + channel] = index < colours ? formatBytes[entry + static_cast<std::size_t>(channel)] : 0;
        }
    }
    return staging.data();
}

// Copies the frame into the coded size, even when no padding is needed. With a height of 6 coded
// as 8, rows 6 and 7 both repeat row 5, the top line of the picture.
const std::uint8_t* MovieWriter::Impl::paddedRows(const std::uint8_t* rows)
{
    const std::size_t pixelBytes = BitmapInfoHeader::kTrueColourBits / kBitsPerByte;
    for (std::int32_t row = 0; row < codedHeight; ++row) {
        // Rows run bottom-up: those above the frame repeat its top row.
        const std::uint8_t* in = rows + static_cast<std::size_t>(std::min(row, height - 1)) * rowBytesOut;
        std::uint8_t* out = padded.data() + static_cast<std::size_t>(row) * rowBytesCoded;
        std::memcpy(out, in, static_cast<std::size_t>(width) * pixelBytes);
        const std::uint8_t* last = in + static_cast<std::size_t>(width - 1) * pixelBytes;
        for (std::int32_t x = width; x < codedWidth; ++x)
            std::memcpy(out + static_cast<std::size_t>(x) * pixelBytes, last, pixelBytes);
    }
    return padded.data();
}

// Writes out every packet the encoder has ready. No packet at all is also a success, as an encoder
// may hold frames back. It serves both each frame and the final flush.
MovieResult MovieWriter::Impl::writePacketsFromEncoder()
{
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet);
        // EAGAIN means the encoder wants another frame first; EOF means it is empty after the
        // flush in close().
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return {};
        if (got < 0)
            return fail(detail::kindOfMediaError(got, MovieResultKind::WriteFailed),
                        "a frame could not be compressed (" + detail::mediaErrorText(got) + ")");
        // The muxer may choose its own time base when it writes the headers, so timestamps counted
        // in frames have to be converted to it.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const int written = av_write_frame(format, packet);
        // av_write_frame() leaves the packet with its caller, so it is released here whether or
        // not the write succeeded.
        av_packet_unref(packet);
        if (written < 0)
            return fail(MovieResultKind::WriteFailed, "a frame could not be written (" + detail::mediaErrorText(written) + ")");
    }
}

MovieWriter::MovieWriter() : m_impl(std::make_unique<Impl>())
{
    detail::quietMediaLog();
}

// Destroying the writer after a frame format was set finishes the movie and puts it in place; call
// discard() first to prevent that. A failure at this point goes unreported, so callers who need
// the outcome should call close() themselves.
MovieWriter::~MovieWriter()
{
    (void)close();
}

bool MovieWriter::isOpen() const
{
    return m_impl->stage != Impl::Stage::Idle;
}

// Drops back to 0 when the movie is closed or discarded, so read it before that.
std::int32_t MovieWriter::framesWritten() const
{
    return m_impl->next;
}

MovieResult MovieWriter::openFile(const std::filesystem::path& path)
{
    Impl& w = *m_impl;
    // The message names the refused path, while the movie already under way keeps its destination
    // and its stage.
    if (w.stage != Impl::Stage::Idle)
        return writerFailure(MovieResultKind::Unsupported, path, "the writer already has " + w.destination.string() + " open");
    if (av_guess_format("avi", nullptr, nullptr) == nullptr)
        return writerFailure(MovieResultKind::NoHandler, path, "this build of the media libraries writes no AVI files");
    if (path.empty() || !path.has_filename())
        return writerFailure(MovieResultKind::FileOpen, path, "no file name");
    w.destination = path;
    w.stage = Impl::Stage::FileNoted;
    return {};
}

MovieResult MovieWriter::createVideoStream(const VideoStreamHeader& header)
{
    Impl& w = *m_impl;
    if (w.stage != Impl::Stage::FileNoted)
        return w.fail(MovieResultKind::Unsupported, w.stage == Impl::Stage::Idle ? "no file is open" : "the movie already has its video stream");
    // The muxer and encoder hold both numbers in signed ints, and each one serves as a
    // denominator, so zero and values above INT32_MAX are refused. The file is still only noted
    // then, and another header may be tried.
    if (header.rate < 1 || header.scale < 1 || header.rate > static_cast<std::uint32_t>(INT32_MAX)
        || header.scale > static_cast<std::uint32_t>(INT32_MAX))
        return w.fail(MovieResultKind::Unsupported, "a frame rate of " + std::to_string(header.rate) + "/"
                                                         + std::to_string(header.scale)
                                                         + " frames per second cannot be written (at least 1 frame in each unit of time)");
    w.header = header;
    // A failure from here on releases everything and returns to Idle, so openFile() has to be
    // called again before another try.
    if (MovieResult made = w.makeTemporary(); !made) {
        w.release();
        return made;
    }
    const int allocated = avformat_alloc_output_context2(&w.format, av_guess_format("avi", nullptr, nullptr), nullptr, nullptr);
    if (allocated < 0 || w.format == nullptr) {
        w.release();
        return writerFailure(MovieResultKind::OutOfMemory, w.destination, "no memory for the movie");
    }
    w.format->pb = w.io->context();
    // Marks the I/O context as supplied from outside, so libavformat does not close it. The
    // bit-exact flag keeps library version strings out of the file.
    w.format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    w.stream = avformat_new_stream(w.format, nullptr);
    if (w.stream == nullptr) {
        w.release();
        return writerFailure(MovieResultKind::OutOfMemory, w.destination, "no memory for the video stream");
    }
    w.stream->time_base = AVRational{static_cast<int>(header.scale), static_cast<int>(header.rate)};
    w.stream->avg_frame_rate = AVRational{static_cast<int>(header.rate), static_cast<int>(header.scale)};
    w.stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    w.stage = Impl::Stage::StreamMade;
    return {};
}

MovieResult MovieWriter::makeCompressedStream(const CompressionOptions& options)
{
    Impl& w = *m_impl;
    // A second call is refused even before the frame format is set, because the codec from the
    // first call is already stored.
    if (w.stage != Impl::Stage::StreamMade || w.codec)
        return w.fail(MovieResultKind::Unsupported, w.stage == Impl::Stage::FormatSet || w.codec
                                                        ? "the stream is already compressed or has its frame format"
                                                        : "the movie has no video stream yet");
    if (options.quality < CompressionOptions::kDefaultQuality || options.quality > CompressionOptions::kBestQuality
        || options.keyFrameInterval < 0 || options.dataRate < 0)
        return w.fail(MovieResultKind::Unsupported, "compression options out of range (quality "
                                                        + std::to_string(options.quality) + ", key frames every "
                                                        + std::to_string(options.keyFrameInterval) + ", data rate "
                                                        + std::to_string(options.dataRate) + ")");
    const std::optional<detail::WritableCodec> codec = detail::writableCodec(options.codec);
    if (!codec || !detail::canEncode(*codec))
        return w.fail(MovieResultKind::NoCompressor, "no compressor for \"" + options.codec.text() + "\"");
    // Only the choice is stored here. The encoder itself is opened in setFrameFormat(), once the
    // frame size is known.
    w.codec = codec;
    w.options = options;
    return {};
}

MovieResult MovieWriter::setFrameFormat(std::span<const std::uint8_t> headerAndColourTable)
{
    Impl& w = *m_impl;
    if (w.stage == Impl::Stage::FormatSet) {
        // Setting the same format again is harmless; the comparison covers every byte of the
        // header and colour table.
        if (std::ranges::equal(headerAndColourTable, w.formatBytes))
            return {};
        return w.fail(MovieResultKind::FormatRefused, "the stream already has another frame format");
    }
    if (w.stage != Impl::Stage::StreamMade)
        return w.fail(MovieResultKind::Unsupported, "the movie has no video stream yet");

    const std::optional<BitmapInfoHeader> parsed = BitmapInfoHeader::read(headerAndColourTable);
    if (!parsed)
        return w.fail(MovieResultKind::FormatRefused, "the frame format is not a 40-byte bitmap information header");
    const BitmapInfoHeader& h = *parsed;
    // Widened before the sign is dropped, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const std::int64_t height = std::abs(static_cast<std::int64_t>(h.height));
    if (h.planes != BitmapInfoHeader::kPlanes || h.compression != BitmapInfoHeader::kUncompressed
        || (h.bitCount != BitmapInfoHeader::kTrueColourBits && h.bitCount != BitmapInfoHeader::kPaletteBits))
        return w.fail(MovieResultKind::FormatRefused, "frames of " + std::to_string(h.bitCount)
                                                          + " bits per pixel, compression " + std::to_string(h.compression)
                                                          + ", are not taken (24-bit, or 8-bit with a colour table, uncompressed)");
    if (h.width < 1 || height < 1 || h.width > detail::kMaxFrameSide || height > detail::kMaxFrameSide
        || static_cast<std::int64_t>(h.width) * height > detail::kMaxFramePixels)
        return w.fail(MovieResultKind::FormatRefused,
                      "frames of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels are not taken");
    const std::uint32_t colours = h.paletteColours();
    // The count is checked against its limit first, so the size computed after it stays small.
    if (colours > BitmapInfoHeader::kMaxPaletteColours
        || headerAndColourTable.size() < BitmapInfoHeader::kSize + colours * BitmapInfoHeader::kPaletteEntrySize)
        return w.fail(MovieResultKind::FormatRefused, "the colour table of " + std::to_string(colours)
                                                          + " colours is missing or too long");

    // Nothing is stored until every check has passed, so a refused format leaves the stream ready
    // for another. openEncoder() reads the sizes set here.
    w.formatBytes.assign(headerAndColourTable.begin(), headerAndColourTable.end());
    w.frameHeader = h;
    w.width = h.width;
    w.height = static_cast<std::int32_t>(height);
    w.rowBytesIn = h.rowBytes();
    w.rowBytesOut = BitmapInfoHeader::rowBytes(h.width, BitmapInfoHeader::kTrueColourBits);
    if (h.bitCount != BitmapInfoHeader::kTrueColourBits || h.height < 0)
        w.staging.assign(w.rowBytesOut * static_cast<std::size_t>(height), 0);

    AVDictionary* muxerOptions = nullptr;
    if (!w.codec || w.codec->id == AV_CODEC_ID_NONE) {
        // Full frames go into the file as they come: 24-bit rows bottom-up.
        AVCodecParameters* par = w.stream->codecpar;
        par->codec_id = AV_CODEC_ID_RAWVIDEO;
        par->codec_tag = 0;
        par->format = AV_PIX_FMT_BGR24;
        par->bits_per_coded_sample = BitmapInfoHeader::kTrueColourBits;
        par->width = w.width;
        par->height = w.height;
        // Tells the AVI muxer that raw rows are stored bottom-up. Otherwise it would write a
        // negative height into the header, and players would show the movie upside down.
        av_dict_set(&muxerOptions, "flipped_raw_rgb", "1", 0);
        w.packet = av_packet_alloc();
        if (w.packet == nullptr)
            return w.fail(MovieResultKind::OutOfMemory, "no memory for a frame");
    } else if (MovieResult opened = w.openEncoder(); !opened) {
        // Undoes a partly built encoder. The stream and the chosen codec stay, so a format the
        // codec does accept can still be set.
        avcodec_free_context(&w.encoder);
        sws_freeContext(w.toEncoder);
        w.toEncoder = nullptr;
        av_frame_free(&w.picture);
        av_packet_free(&w.packet);
        w.formatBytes.clear();
        w.padded.clear();
        return opened;
    }
    const int written = avformat_write_header(w.format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (written < 0)
        return w.fail(detail::kindOfMediaError(written, MovieResultKind::WriteFailed),
                      "the movie's headers could not be written (" + detail::mediaErrorText(written) + ")");
    w.stage = Impl::Stage::FormatSet;
    return {};
}

MovieResult MovieWriter::writeFrame(std::int32_t position, std::span<const std::uint8_t> pixels, bool keyFrame)
{
    Impl& w = *m_impl;
    if (w.stage != Impl::Stage::FormatSet)
        return w.fail(MovieResultKind::WriteFailed, "frame " + std::to_string(position) + " cannot be written before the frame format");
    // Frames cannot be skipped or repeated, since positions become timestamps directly.
    if (position != w.next)
        return w.fail(MovieResultKind::WriteFailed, "frame " + std::to_string(position)
                                                        + " is not the next frame of the movie (" + std::to_string(w.next) + ")");
    // Bytes beyond the last row are allowed and ignored; only a shortfall is refused, as the rows
    // would be read past the caller's data.
    const std::size_t needed = w.rowBytesIn * static_cast<std::size_t>(w.height);
    if (pixels.size() < needed)
        return w.fail(MovieResultKind::WriteFailed, "frame " + std::to_string(position) + " has "
                                                        + std::to_string(pixels.size()) + " bytes where its rows take "
                                                        + std::to_string(needed));
    const std::uint8_t* rows = w.bottomUpRows(pixels);
    const std::size_t frameBytes = w.rowBytesOut * static_cast<std::size_t>(w.height);

    if (w.encoder == nullptr) {
        if (av_new_packet(w.packet, static_cast<int>(frameBytes)) < 0)
            return w.fail(MovieResultKind::OutOfMemory, "no memory for frame " + std::to_string(position));
        std::memcpy(w.packet->data, rows, frameBytes);
        w.packet->pts = position;
        w.packet->dts = position;
        w.packet->duration = 1;
        // Each uncompressed frame stands alone, so all are marked as key frames whatever the
        // caller passed.
        w.packet->flags |= AV_PKT_FLAG_KEY;
        w.packet->stream_index = w.stream->index;
        av_packet_rescale_ts(w.packet, AVRational{static_cast<int>(w.header.scale), static_cast<int>(w.header.rate)},
                             w.stream->time_base);
        const int written = av_write_frame(w.format, w.packet);
        av_packet_unref(w.packet);
        if (written < 0)
            return w.fail(MovieResultKind::WriteFailed, "frame " + std::to_string(position) + " could not be written ("
                                                            + detail::mediaErrorText(written) + ")");
        ++w.next;
        return {};
    }

    // The encoder may still hold a reference to the previous picture's buffer; in that case this
    // call gives the frame a new one.
    if (av_frame_make_writable(w.picture) < 0)
        return w.fail(MovieResultKind::OutOfMemory, "no memory for frame " + std::to_string(position));
    // Bottom-up rows read with a negative stride reach the encoder top-down.
    const std::uint8_t* coded = w.paddedRows(rows);
    const std::size_t codedRowBytes = w.rowBytesCoded;
    // Starts at the last stored row, the top of the picture, and steps backwards. With 4 coded
    // rows of 36 bytes, the pointer is at byte 108 and the stride is -36.
    const std::uint8_t* source[1] = {coded + (static_cast<std::size_t>(w.codedHeight) - 1) * codedRowBytes};
    const int sourceStride[1] = {-static_cast<int>(codedRowBytes)};
    sws_scale(w.toEncoder, source, sourceStride, 0, w.codedHeight, w.picture->data, w.picture->linesize);
    w.picture->pts = position;
    // Forces a key frame when asked; otherwise the encoder picks the frame type, so its own
    // key-frame interval still applies.
    w.picture->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    w.picture->quality = w.encoder->global_quality; // a fixed quantiser is read from each frame
    const int sent = avcodec_send_frame(w.encoder, w.picture);
    if (sent < 0)
        return w.fail(detail::kindOfMediaError(sent, MovieResultKind::WriteFailed),
                      "frame " + std::to_string(position) + " could not be compressed (" + detail::mediaErrorText(sent) + ")");
    // Draining after each frame keeps room in the encoder for the next one.
    if (MovieResult drained = w.writePacketsFromEncoder(); !drained)
        return drained;
    // Counted only after success, so a failed frame leaves the expected position unchanged.
    ++w.next;
    return {};
}

MovieResult MovieWriter::close()
{
    Impl& w = *m_impl;
    MovieResult result;
    // Before the frame format is set there is no movie to finish: the temporary file, if made, is
    // removed below and the answer is success.
    if (w.stage == Impl::Stage::FormatSet) {
        // A null frame tells the encoder that no more will come, so it gives up the frames it
        // still holds. Their packets must be in the file before the trailer, which writes the
        // index.
        if (w.encoder != nullptr && avcodec_send_frame(w.encoder, nullptr) >= 0)
            result = w.writePacketsFromEncoder();
        const int trailer = av_write_trailer(w.format);
        const bool finished = w.io->finish();
        // An earlier failure from the flush is kept, as it is nearer to the cause.
        if (result && (trailer < 0 || !finished))
            result = w.fail(MovieResultKind::WriteFailed, "the movie's headers and index could not be written ("
                                                              + (trailer < 0 ? detail::mediaErrorText(trailer)
                                                                             : std::string(std::strerror(w.io->lastError())))
                                                              + ")");
        if (result) {
            // Replaces an existing file in one step, so the destination holds either the old file
            // or the whole new one. If it fails, release() removes the temporary file and the old
            // one stays.
            if (::rename(w.temporary.c_str(), w.destination.c_str()) == 0)
                w.temporary.clear();
            else
                result = w.fail(kindOfCreateError(errno) == MovieResultKind::ReadOnly ? MovieResultKind::ReadOnly
                                                                                       : MovieResultKind::WriteFailed,
                                std::string("the movie could not take the file's place (") + std::strerror(errno) + ")");
        }
    }
    w.release();
    return result;
}

void MovieWriter::discard()
{
    m_impl->release();
}

} // namespace platform::video
