/*
 * Connects libavformat's I/O callbacks to a file descriptor or to a byte vector in memory. A
 * factory builds the object, and makeContext() registers the static callbacks with the object as
 * their opaque pointer. The callbacks then pick the source by m_fd: negative means the bytes in
 * m_bytes, read at m_position. Failed reads, writes and closes leave their errno in m_lastError.
 * Writers must call finish(), because the destructor closes the descriptor without flushing.
 */
#include "platform/video/detail/MediaIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace platform::video::detail {
namespace {

constexpr int kIoBufferSize = 32 * 1024;

} // namespace

void quietMediaLog()
{
    // The log level is global to the process, so one call serves every thread.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

MovieResultKind kindOfMediaError(int error, MovieResultKind otherwise)
{
    if (error == AVERROR(ENOMEM))
        return MovieResultKind::OutOfMemory;
    // A file that ends too early counts as a read failure; EIO is what readPacket() gives for a
    // failed read.
    if (error == AVERROR(EIO) || error == AVERROR_EOF)
        return MovieResultKind::FileRead;
    return otherwise;
}

std::string mediaErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

std::unique_ptr<MediaIo> MediaIo::overFile(int fd, bool writable)
{
    std::unique_ptr<MediaIo> io(new MediaIo);
    // The descriptor is owned from here on, so it is closed even when makeContext() fails.
    io->m_fd = fd;
    if (!io->makeContext(writable))
        return nullptr;
    return io;
}

std::unique_ptr<MediaIo> MediaIo::overBytes(std::vector<std::uint8_t> bytes)
{
    std::unique_ptr<MediaIo> io(new MediaIo);
    io->m_bytes = std::move(bytes);
    if (!io->makeContext(false))
        return nullptr;
    return io;
}

bool MediaIo::makeContext(bool writable)
{
    // Must come from av_malloc, since avio may free or replace it.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr)
        return false;
    // `this` is stored in the context, so the object must stay at its address; the factories keep
    // it on the heap.
    m_context = avio_alloc_context(buffer, kIoBufferSize, writable ? 1 : 0, this, writable ? nullptr : &MediaIo::readPacket,
                                   writable ? &MediaIo::writePacket : nullptr, &MediaIo::seekTo);
    if (m_context == nullptr) {
        av_free(buffer);
        return false;
    }
    return true;
}

MediaIo::~MediaIo()
{
    if (m_context != nullptr) {
        av_freep(&m_context->buffer); // avio may have replaced the buffer it was given
        avio_context_free(&m_context);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MediaIo::finish()
{
    bool good = true;
    if (m_context != nullptr && m_context->write_flag) {
        avio_flush(m_context);
        // A failed writePacket() earlier on shows up here too, since avio keeps the error in the
        // context.
        good = m_context->error == 0;
    }
    if (m_fd >= 0) {
        if (::close(m_fd) != 0) {
            m_lastError = errno;
            good = false;
        }
        // Given up even when close failed, so that the destructor does not close it a second time.
        m_fd = -1;
    }
    return good;
}

int MediaIo::readPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* io = static_cast<MediaIo*>(opaque);
    if (io->m_fd < 0) {
        // Zero or negative after a seek to or past the end, which then reads as end of file.
        const auto available = static_cast<std::int64_t>(io->m_bytes.size()) - io->m_position;
        if (available <= 0)
            return AVERROR_EOF;
        const auto count = static_cast<int>(std::min<std::int64_t>(available, size));
        std::memcpy(buffer, io->m_bytes.data() + io->m_position, static_cast<std::size_t>(count));
        io->m_position += count;
        return count;
    }
    for (;;) {
        const ssize_t got = ::read(io->m_fd, buffer, static_cast<std::size_t>(size));
        if (got > 0)
            return static_cast<int>(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR) {
            io->m_lastError = errno;
            return AVERROR(EIO);
        }
    }
}

int MediaIo::writePacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* io = static_cast<MediaIo*>(opaque);
    int written = 0;
    // write() may take fewer bytes than asked, so the rest is offered again until the block is
    // done.
    while (written < size) {
        const ssize_t put = ::write(io->m_fd, buffer + written, static_cast<std::size_t>(size - written));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            io->m_lastError = errno;
            return AVERROR(errno);
        }
        written += static_cast<int>(put);
    }
    return size;
}

std::int64_t MediaIo::seekTo(void* opaque, std::int64_t offset, int whence)
{
    auto* io = static_cast<MediaIo*>(opaque);
    // AVSEEK_FORCE is a flag added to whence and would keep the cases below from matching.
    whence &= ~AVSEEK_FORCE;
    if (io->m_fd < 0) {
        const auto size = static_cast<std::int64_t>(io->m_bytes.size());
        std::int64_t target = 0;
        switch (whence) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = io->m_position + offset; break;
        case SEEK_END: target = size + offset; break;
        default: return AVERROR(EINVAL);
        }
        // Past the end is allowed, as with lseek. With 100 bytes, SEEK_END and -8 give 92, while
        // -101 is refused.
        if (target < 0)
            return AVERROR(EINVAL);
        io->m_position = target;
        return target;
    }
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        if (::fstat(io->m_fd, &info) != 0)
            return AVERROR(errno);
        return info.st_size;
    }
    const off_t at = ::lseek(io->m_fd, static_cast<off_t>(offset), whence);
    if (at < 0)
        return AVERROR(errno);
    return at;
}

} // namespace platform::video::detail
