#include "platform/linux/SparseCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "posix/WriteAll.h"

namespace korvane {
namespace {

constexpr std::size_t kBufferBytes = 1 << 17;
constexpr off_t kKernelStep = off_t{1} << 30;

class RangeCopier {
public:
    RangeCopier(int from, int to) : from_(from), to_(to) {}

    // Copies [start, end); a source that ends sooner ends the range.
    int copy(off_t start, off_t end) {
        if (lseek(from_, start, SEEK_SET) < 0 || lseek(to_, start, SEEK_SET) < 0) {
            return errno;
        }
        for (off_t left = end - start; left > 0;) {
            const ssize_t step = kernelCopy_ ? kernelStep(left) : bufferedStep(left);
            if (step < 0) {
                return -static_cast<int>(step);
            }
            if (step == 0) {
                return 0;
            }
            left -= step;
        }
        return 0;
    }

private:
    // copy_file_range copies without a trip through user space; older kernels and some pairs
    // of filesystems refuse it, and then plain reads and writes do the rest. The bytes copied,
    // 0 at the source's end, or the negated error.
    ssize_t kernelStep(off_t left) {
        for (;;) {
            const ssize_t copied =
                copy_file_range(from_, nullptr, to_, nullptr,
                                static_cast<std::size_t>(std::min(left, kKernelStep)), 0);
            if (copied >= 0) {
                return copied;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                return -errno;
            }
            kernelCopy_ = false;
            return bufferedStep(left);
        }
    }

    ssize_t bufferedStep(off_t left) {
        buffer_.resize(kBufferBytes);
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<off_t>(left, static_cast<off_t>(buffer_.size())));
        for (;;) {
            const ssize_t count = read(from_, buffer_.data(), wanted);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return count < 0 ? -errno : 0;
            }
            const int error =
                writeAll(to_, std::string_view(buffer_.data(), static_cast<std::size_t>(count)));
            return error != 0 ? -error : count;
        }
    }

    int from_;
    int to_;
    bool kernelCopy_ = true;
    std::vector<char> buffer_;
};

}  // namespace

int copySparse(int from, int to, off_t size) {
    RangeCopier copier(from, to);
    for (off_t offset = 0; offset < size;) {
        off_t data = lseek(from, offset, SEEK_DATA);
        off_t hole = size;
        if (data < 0) {
            if (errno == ENXIO) {
                break;  // only a hole remains, or the source shrank
            }
            if (errno != EINVAL) {
                return errno;
            }
            data = offset;  // a filesystem that cannot tell holes: all of it is data
        } else if (data >= size) {
            break;
        } else {
            hole = lseek(from, data, SEEK_HOLE);
            if (hole < 0) {
                return errno;
            }
            hole = std::min(hole, size);
            if (hole <= data) {
                break;
            }
        }
        if (const int error = copier.copy(data, hole); error != 0) {
            return error;
        }
        offset = hole;
    }
    return ftruncate(to, size) == 0 ? 0 : errno;
}

}  // namespace korvane
