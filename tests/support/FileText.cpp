/*
 * Reads a whole file by streaming its buffer into a string, which is empty when the file cannot be
 * opened. Writes by truncating the file and checking the stream only after close, so a failed
 * flush also throws.
 */
#include "support/FileText.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvane::test {

std::string readFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFileText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace korvane::test
