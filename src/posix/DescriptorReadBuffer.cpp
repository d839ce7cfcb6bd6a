/*
 * Refills the stream's get area from the descriptor, one read of up to the 64 KiB buffer at a
 * time, and retries any read that a signal cut short.
 */
#include "posix/DescriptorReadBuffer.h"

#include <unistd.h>

#include <cerrno>

namespace korvane {

DescriptorReadBuffer::int_type DescriptorReadBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // Once a read has failed, the stream stays ended: later calls report end of file without
    // reading again, and error() keeps the first errno.
    if (error_ != 0) {
        return traits_type::eof();
    }
    for (;;) {
        const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            error_ = errno;
        }
        if (count <= 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(*gptr());
    }
}

}  // namespace korvane
