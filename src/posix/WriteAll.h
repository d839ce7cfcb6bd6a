// Writing a whole buffer to a descriptor, however many calls the kernel takes for it.
#pragma once

#include <string_view>

namespace korvane {

/// Writes every byte, retrying short and interrupted writes; 0 when all were written, else
/// the error of the write that failed.
int writeAll(int fd, std::string_view bytes);

}  // namespace korvane
