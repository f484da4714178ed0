/*
 * Opens an AVI movie through libavformat and decodes chosen frames of its first video stream into
 * one reused bitmap. Both ways of opening lead to openWith, which checks the stream and fills the
 * information; openDecoder must succeed before decodeFrame. decodeFrame seeks or reads on and
 * feeds packets to the decoder, receiveUpTo takes pictures out until the wanted one, and
 * convertPicture writes that into the bitmap. Stream timestamps are used as frame numbers. The
 * position kept between calls (lastDecoded, lastPacket, drained) decides whether the next frame
 * needs a seek.
 */
#include "platform/video/MovieReader.h"

#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/detail/CodecTable.h"
#include "platform/video/detail/MediaIo.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace platform::video {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

} // namespace

struct MovieReader::Impl {
    std::string name;
    // The format context reads through this, so it must live until format is closed.
    std::unique_ptr<detail::MediaIo> io;
    AVFormatContext* format = nullptr;
    // Points into format and is not freed by itself; null means that no movie is open.
    AVStream* stream = nullptr;
    MovieFileInfo fileInfo;
    MovieStreamInfo streamInfo;

    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* received = nullptr;
    AVFrame* picture = nullptr; // the frame decoded last, kept across calls
    // Cleared by a seek, so that an empty frame is not filled with a picture from before the jump.
    bool havePicture = false;
    SwsContext* toBitmap = nullptr;
    std::vector<std::uint8_t> bitmap;
    std::size_t rowBytes = 0;
    std::int32_t lastDecoded = -1;  // the frame in bitmap
    std::int64_t lastPacket = -1;   // the frame of the packet read last
    bool drained = false;           // the decoder has been sent the end of the stream

    ~Impl() { release(); }

    MovieResult fail(MovieResultKind kind, const std::string& problem) const { return {kind, name + ": " + problem}; }

    // Can run on a half-opened movie or twice: the libav free calls accept null and reset their
    // pointers, while sws_freeContext does not reset, hence the assignment. The name stays.
    void release()
    {
        sws_freeContext(toBitmap);
        toBitmap = nullptr;
        av_frame_free(&received);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        if (format != nullptr)
            avformat_close_input(&format); // leaves our I/O context alone (custom I/O)
        io.reset();
        stream = nullptr;
        fileInfo = {};
        streamInfo = {};
        bitmap.clear();
        havePicture = false;
        lastDecoded = -1;
        lastPacket = -1;
        drained = false;
    }

    MovieResult openWith(std::unique_ptr<detail::MediaIo> input);
    MovieResult convertPicture(std::int32_t index);
    // Sends what the decoder gives back until frame `index`; true when done.
    bool receiveUpTo(std::int32_t index, MovieResult& result);
};

MovieResult MovieReader::Impl::openWith(std::unique_ptr<detail::MediaIo> input)
{
    const AVInputFormat* avi = av_find_input_format("avi");
    if (avi == nullptr)
        return fail(MovieResultKind::NoHandler, "this build of the media libraries reads no AVI files");
    if (!input)
        return fail(MovieResultKind::OutOfMemory, "no memory for the file's buffer");
    io = std::move(input);
    format = avformat_alloc_context();
    if (format == nullptr)
        return fail(MovieResultKind::OutOfMemory, "no memory for the movie");
    format->pb = io->context();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int opened = avformat_open_input(&format, "", avi, nullptr);
    if (opened < 0) // the context is freed by the failed open
        return fail(detail::kindOfMediaError(opened, MovieResultKind::BadFormat),
                    "not an AVI movie, or a damaged one (" + detail::mediaErrorText(opened) + ")");
    for (unsigned i = 0; i < format->nb_streams && stream == nullptr; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            stream = format->streams[i];
    if (stream == nullptr)
        return fail(MovieResultKind::StreamOpen, "the movie holds no video stream");

    const AVCodecParameters* par = stream->codecpar;
    if (par->width < 1 || par->height < 1 || par->width > detail::kMaxFrameSide || par->height > detail::kMaxFrameSide
        || static_cast<std::int64_t>(par->width) * par->height > detail::kMaxFramePixels)
        return fail(MovieResultKind::BadFormat, "frames of " + std::to_string(par->width) + " x "
                                                    + std::to_string(par->height) + " pixels are not read");
    // Both parts become the unsigned rate and scale below, and frameTimeMs divides by the rate.
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0)
        return fail(MovieResultKind::BadFormat, "the video stream has no frame rate");
    int indexed = avformat_index_get_entries_count(stream);
    if (indexed <= 0 && stream->nb_frames > 0) {
        // No index at the end (cut off, or never written): read the frames
        // through once, which indexes them, and start again.
        AVPacket* scan = av_packet_alloc();
        if (scan == nullptr)
            return fail(MovieResultKind::OutOfMemory, "no memory to read the movie");
        while (av_read_frame(format, scan) >= 0)
            av_packet_unref(scan);
        av_packet_free(&scan);
        indexed = avformat_index_get_entries_count(stream);
        if (indexed > 0 && av_seek_frame(format, stream->index, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return fail(MovieResultKind::FileRead, "cannot go back to the first frame");
    }
    if (indexed <= 0 || stream->nb_frames == 0)
        return fail(MovieResultKind::NoFrames, "the video stream holds no frames");
    // A header that promises 100 frames with only 60 indexed is refused here. More entries than
    // promised are accepted, and the indexed count becomes the length.
    if (stream->nb_frames > indexed)
        return fail(MovieResultKind::FileRead, "the file ends before its " + std::to_string(stream->nb_frames)
                                                   + " frames (" + std::to_string(indexed) + " are there)");

    fileInfo = {par->width, par->height, indexed};
    streamInfo.codec = par->codec_tag == 0 ? kUncompressedCode : FourCharacterCode(par->codec_tag);
    streamInfo.right = par->width;
    streamInfo.bottom = par->height;
    streamInfo.length = indexed;
    // The time base is seconds per frame, so its parts swap: 1/25 gives rate 25 and scale 1.
    streamInfo.rate = static_cast<std::uint32_t>(stream->time_base.den);
    streamInfo.scale = static_cast<std::uint32_t>(stream->time_base.num);
    return {};
}

MovieResult MovieReader::Impl::convertPicture(std::int32_t index)
{
    // Reused while the picture's size and pixel format stay the same, and remade when they change
    // mid-stream. The target keeps the size from the stream's parameters, which the bitmap was
    // allocated for.
    toBitmap = sws_getCachedContext(toBitmap, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                    fileInfo.width, fileInfo.height, AV_PIX_FMT_BGR24,
                                    SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (toBitmap == nullptr)
        return fail(MovieResultKind::FileRead, "frame " + std::to_string(index) + " has a picture that cannot be converted");
    // A negative stride from the last row writes the rows bottom-up.
    std::uint8_t* rows[1] = {bitmap.data() + BitmapInfoHeader::kSize
                             + (static_cast<std::size_t>(fileInfo.height) - 1) * rowBytes};
    // With 3 rows of 16 bytes the first picture row goes to offset 40 + 32 = 72, the next to 56
    // and the last to 40.
    const int strides[1] = {-static_cast<int>(rowBytes)};
    if (sws_scale(toBitmap, picture->data, picture->linesize, 0, picture->height, rows, strides) <= 0)
        return fail(MovieResultKind::FileRead, "frame " + std::to_string(index) + " could not be converted");
    lastDecoded = index;
    return {};
}

// True means that the search is over, not that it went well: result may hold a failed conversion.
// On false, result is untouched and the caller goes on with the next packet or, once drained,
// gives up.
bool MovieReader::Impl::receiveUpTo(std::int32_t index, MovieResult& result)
{
    for (;;) {
        const int got = avcodec_receive_frame(decoder, received);
        if (got < 0)
            return false; // wants more input, or has given everything
        // av_frame_move_ref does not release what its target held, so the former picture is let go
        // first.
        av_frame_unref(picture);
        av_frame_move_ref(picture, received);
        havePicture = true;
        const std::int64_t at = picture->best_effort_timestamp != AV_NOPTS_VALUE ? picture->best_effort_timestamp : lastPacket;
        // Pictures before index, decoded on the way from the key frame, are not converted; the
        // next one replaces them.
        if (at >= index) {
            // A frame missing from the file shows the one after it.
            result = convertPicture(static_cast<std::int32_t>(std::min<std::int64_t>(at, fileInfo.length - 1)));
            return true;
        }
    }
}

MovieReader::MovieReader() : m_impl(std::make_unique<Impl>())
{
    detail::quietMediaLog();
}

// Defined here, where Impl is complete, as the unique_ptr needs in order to delete it.
MovieReader::~MovieReader() = default;

MovieResult MovieReader::open(const std::filesystem::path& path, MovieAccess access)
{
    close();
    m_impl->name = path.string();
    // Non-blocking, so a FIFO named as the movie is refused instead of waited on.
    const int flags = (access == MovieAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        return m_impl->fail(error == ENOMEM ? MovieResultKind::OutOfMemory : MovieResultKind::FileOpen,
                            std::string("cannot be opened") + (access == MovieAccess::ReadWrite ? " for reading and writing" : "")
                                + " (" + std::strerror(error) + ")");
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return m_impl->fail(MovieResultKind::FileOpen, "it is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    MovieResult result = m_impl->openWith(detail::MediaIo::overFile(fd, false));
    if (!result) {
        const std::string name = m_impl->name;
        m_impl->release();
        m_impl->name = name;
    }
    return result;
}

MovieResult MovieReader::openBytes(std::vector<std::uint8_t> bytes, const std::string& name)
{
    close();
    m_impl->name = name;
    MovieResult result = m_impl->openWith(detail::MediaIo::overBytes(std::move(bytes)));
    if (!result)
        m_impl->release();
    return result;
}

const MovieFileInfo& MovieReader::fileInfo() const
{
    return m_impl->fileInfo;
}

const MovieStreamInfo& MovieReader::streamInfo() const
{
    return m_impl->streamInfo;
}

std::int64_t MovieReader::frameTimeMs(std::int64_t frame) const
{
    const MovieStreamInfo& info = m_impl->streamInfo;
    if (info.rate == 0)
        return 0;
    // At rate 30000 and scale 1001, frame 1 is at 1001000 / 30000 = 33.37, given as 33 ms.
    return av_rescale_rnd(frame, static_cast<std::int64_t>(info.scale) * kMillisecondsPerSecond, info.rate, AV_ROUND_DOWN);
}

MovieResult MovieReader::openDecoder()
{
    Impl& r = *m_impl;
    if (r.stream == nullptr)
        return r.fail(MovieResultKind::Unsupported, "no movie is open");
    if (r.decoder != nullptr)
        return {};
    const AVCodec* codec = avcodec_find_decoder(r.stream->codecpar->codec_id);
    if (codec == nullptr)
        return r.fail(MovieResultKind::NoDecoder, "no decoder for its \"" + r.streamInfo.codec.text() + "\" frames");
    r.decoder = avcodec_alloc_context3(codec);
    r.packet = av_packet_alloc();
    r.received = av_frame_alloc();
    r.picture = av_frame_alloc();
    if (r.decoder == nullptr || r.packet == nullptr || r.received == nullptr || r.picture == nullptr
        || avcodec_parameters_to_context(r.decoder, r.stream->codecpar) < 0) {
        // Freeing also nulls the pointer, and decodeFrame takes a null decoder as not open.
        avcodec_free_context(&r.decoder);
        return r.fail(MovieResultKind::OutOfMemory, "no memory for the decoder");
    }
    // The coded data can carry a picture size of its own, which is held here to the same pixel
    // limit as the stream's. These settings have to be made before avcodec_open2.
    r.decoder->max_pixels = detail::kMaxFramePixels;
    r.decoder->thread_count = 1;
    r.decoder->pkt_timebase = r.stream->time_base;
    const int opened = avcodec_open2(r.decoder, codec, nullptr);
    if (opened < 0) {
        avcodec_free_context(&r.decoder);
        return r.fail(detail::kindOfMediaError(opened, MovieResultKind::NoDecoder),
                      "the \"" + r.streamInfo.codec.text() + "\" decoder does not open (" + detail::mediaErrorText(opened) + ")");
    }
    r.rowBytes = BitmapInfoHeader::rowBytes(r.fileInfo.width, BitmapInfoHeader::kTrueColourBits);
    r.bitmap.assign(BitmapInfoHeader::kSize + r.rowBytes * static_cast<std::size_t>(r.fileInfo.height), 0);
    BitmapInfoHeader::trueColour(r.fileInfo.width, r.fileInfo.height)
        .write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(r.bitmap.data(), BitmapInfoHeader::kSize));
    return {};
}

MovieResult MovieReader::decodeFrame(std::int32_t index)
{
    Impl& r = *m_impl;
    if (r.decoder == nullptr)
        return r.fail(MovieResultKind::Unsupported, "frame " + std::to_string(index) + " asked for before the decoder is open");
    if (index < 0 || index >= r.fileInfo.length)
        return r.fail(MovieResultKind::Unsupported, "frame " + std::to_string(index) + " is not in the movie's "
                                                        + std::to_string(r.fileInfo.length) + " frames");
    if (index == r.lastDecoded)
        return {};

    // Without AVSEEK_FLAG_ANY the search finds only key frames: the last one at or before index.
    // If there is none, decoding starts from frame 0.
    const int keyEntry = av_index_search_timestamp(r.stream, index, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* key = keyEntry >= 0 ? avformat_index_get_entry(r.stream, keyEntry) : nullptr;
    const std::int64_t keyFrame = key != nullptr ? key->timestamp : 0;
    // Reading on is chosen only if no key frame lies between the last packet and index. After
    // frame 10, with packet 10 read last, frame 12 with key frame 0 is read onward; frame 22 with
    // key frame 20 is reached by a seek, which skips 11 to 19.
    const bool onward = r.lastDecoded >= 0 && !r.drained && index > r.lastDecoded && keyFrame <= r.lastPacket;
    if (!onward) {
        if (av_seek_frame(r.format, r.stream->index, keyFrame, AVSEEK_FLAG_BACKWARD) < 0)
            return r.fail(MovieResultKind::FileRead, "cannot go to key frame " + std::to_string(keyFrame));
        // The pictures the decoder refers to belong to the old position, and a drained decoder
        // accepts no packets until it is flushed.
        avcodec_flush_buffers(r.decoder);
        r.drained = false;
        r.havePicture = false;
        // One before, so that a first packet without a dts counts as the key frame itself: key
        // frame 20 sets 19, and the packet becomes 20.
        r.lastPacket = keyFrame - 1;
    }

    MovieResult result;
    while (!r.drained) {
        const int read = av_read_frame(r.format, r.packet);
        if (read < 0) {
            // A null packet announces the end of the input, and the decoder then gives out the
            // pictures it held back. One of them may still be the wanted frame.
            avcodec_send_packet(r.decoder, nullptr);
            r.drained = true;
            if (r.receiveUpTo(index, result))
                return result;
            break;
        }
        if (r.packet->stream_index != r.stream->index) {
            av_packet_unref(r.packet);
            continue;
        }
        r.lastPacket = r.packet->dts != AV_NOPTS_VALUE ? r.packet->dts : r.lastPacket + 1;
        if (r.packet->size == 0) {
            // An empty frame repeats the picture before it.
            av_packet_unref(r.packet);
            // If packet 7 is empty and picture 6 is held, asking for 7 converts picture 6 again
            // and records it as frame 7. With no picture since the last seek, reading goes on to a
            // later frame.
            if (r.lastPacket >= index && r.havePicture)
                return r.convertPicture(index);
            continue;
        }
        const int sent = avcodec_send_packet(r.decoder, r.packet);
        av_packet_unref(r.packet);
        // A packet with damaged data does not end the search, so a later picture can still answer
        // the request.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            return r.fail(detail::kindOfMediaError(sent, MovieResultKind::FileRead),
                          "frame " + std::to_string(index) + " could not be decoded (" + detail::mediaErrorText(sent) + ")");
        if (r.receiveUpTo(index, result))
            return result;
    }
    // Forces the next request to seek, since the read position no longer follows from the frame in
    // the bitmap.
    r.lastDecoded = -1;
    return r.fail(MovieResultKind::FileRead, "frame " + std::to_string(index) + " could not be read");
}

std::span<const std::uint8_t> MovieReader::frameBitmap() const
{
    // A view of the reader's own buffer, which conversions overwrite in place; empty until the
    // decoder has been opened.
    return m_impl->bitmap;
}

void MovieReader::close()
{
    m_impl->release();
}

bool MovieReader::isOpen() const
{
    return m_impl->stream != nullptr;
}

} // namespace platform::video
