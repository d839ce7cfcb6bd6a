// korvane-bench-open-files: times what a clean spends once to learn which files are in use,
// reading /proc/<pid>/fd of every process it may read; the disposal benchmark runs it while
// many processes hold files open.
// Usage: korvane-bench-open-files [REPEATS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/linux/ProcOpenFiles.h"

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> milliseconds;
    std::size_t known = 0;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        const auto files = korvane::ProcOpenFiles::read();
        const auto end = std::chrono::steady_clock::now();
        known = files->size();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%zu open regular files known; look-up median %.1f ms (of %d)\n", known,
                milliseconds[milliseconds.size() / 2], repeats);
    return 0;
}
