// Reading an open descriptor through a std::istream, for a file that was checked on the
// descriptor itself (its owner, its mode): reopening it by name would read whatever is at that
// name by then.
#pragma once

#include <array>
#include <streambuf>

namespace korvane {

/// A stream buffer that reads the descriptor it is given (it does not own or close it). A
/// failed read ends the stream and is kept in error().
class DescriptorReadBuffer : public std::streambuf {
public:
    explicit DescriptorReadBuffer(int fd) : fd_(fd) {}

    /// The error of the read that failed, 0 while none did.
    int error() const { return error_; }

protected:
    int_type underflow() override;

private:
    int fd_;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_{};
};

}  // namespace korvane
