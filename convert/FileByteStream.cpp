/*
 * Writes the WAV file's bytes to a file descriptor for the sink, which may call from a thread of
 * its own. Every call that touches the descriptor or the error holds m_mutex, and after close
 * those calls return Shutdown. createNew makes only a file that did not exist; failed calls keep
 * their errno for lastError.
 */
#include "convert/FileByteStream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

unsigned capabilitiesOf(int fd)
{
    // lseek fails on a pipe or socket, so only a positionable descriptor is marked seekable.
    const bool seekable = lseek(fd, 0, SEEK_CUR) != -1;
    return ByteStream::Writable | (seekable ? ByteStream::Seekable : 0u);
}

} // namespace

std::shared_ptr<FileByteStream> FileByteStream::createNew(const std::string& path)
{
    // O_EXCL refuses any existing path, a symbolic link included; null is returned with errno left
    // by open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd == -1)
        return nullptr;
    return std::shared_ptr<FileByteStream>(new FileByteStream(fd));
}

FileByteStream::FileByteStream(int fd)
    : m_fd(fd)
    , m_capabilities(capabilitiesOf(fd))
{
}

FileByteStream::~FileByteStream()
{
    close();
}

unsigned FileByteStream::capabilities() const
{
    return m_capabilities;
}

MediaStatus FileByteStream::setCurrentPosition(std::uint64_t position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd == -1)
        return MediaStatus::Shutdown;
    // A position above INT64_MAX cannot fit a signed file offset.
    if (position > static_cast<std::uint64_t>(INT64_MAX))
        return MediaStatus::InvalidArg;
    return lseek(m_fd, static_cast<off_t>(position), SEEK_SET) == -1 ? failed(errno) : MediaStatus::Ok;
}

MediaStatus FileByteStream::write(const std::uint8_t* data, std::size_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd == -1)
        return MediaStatus::Shutdown;
    while (size > 0) {
        // Short writes loop on the rest; an interrupted call is retried, and a zero count becomes
        // EIO so the loop cannot spin.
        const ssize_t written = ::write(m_fd, data, size);
        if (written == -1 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed(written == 0 ? EIO : errno);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return MediaStatus::Ok;
}

MediaStatus FileByteStream::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd == -1)
        return MediaStatus::Ok;
    const int result = ::close(m_fd);
    // Marked closed even when close fails, so the destructor's call returns Ok without closing
    // again.
    m_fd = -1;
    return result == 0 ? MediaStatus::Ok : failed(errno);
}

int FileByteStream::lastError()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

// Under the mutex: the writing thread's errno is its own.
MediaStatus FileByteStream::failed(int error)
{
    m_lastError = error;
    return MediaStatus::IoError;
}
