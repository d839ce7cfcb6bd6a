// korvane-bench-settings: times what a run spends reading its options (readRunOptions, the
// thirty-odd keys a scan, a clean and a timed run read) from settings files of growing size:
// the usual few hundred bytes, and the same keys followed by comment lines up to the largest
// file the program reads (16 MB). Beside each, the time of one plain read of the file (cat's
// work), so the figure reads as a ratio: a load that parses the file once per key would be
// thirty times that.
// Usage: korvane-bench-settings [REPEATS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/ScanChoices.h"
#include "settings/AtomicFile.h"
#include "settings/SettingsAccess.h"

namespace {

constexpr const char* kKeys =
    "[Main]\nFirstRun=0\n[Schedule]\nLastScan=6/16/99 10:30 PM\nAutoScan=1\n"
    "CheckHDSpace=0\nSpaceToCheck=100\nOptionChecked=3\nMinuteInterval=30\nHourInterval=5\n"
    "DayInterval=2\nWeekInterval=1\nMonthInterval=1\nHourParameter=30\n"
    "DayParameter=10:30 PM\nWeekParameter=0\nMonthParameter=1\n[Settings]\nAutoErase=1\n"
    "DeleteOption=2\nDrives=1,2,\n[Scan]\nCheck1=1\nCheck2=1\nCheck3=0\n"
    "ScanFor=*.tmp,1,*.bak,0,\n";

template <typename Step>
double medianMilliseconds(int repeats, Step step) {
    std::vector<double> times;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    char pattern[] = "/tmp/korvane-bench-settings-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string file = std::string(pattern) + "/KRVANE.INI";
    const std::string comment = "; " + std::string(98, 'c') + "\n";
    std::printf("%12s %14s %14s %8s\n", "file bytes", "load (ms)", "one read (ms)", "ratio");
    for (const std::size_t padding :
         {std::size_t{0}, std::size_t{1} << 20, std::size_t{8} << 20, std::size_t{15} << 20}) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << kKeys;
            for (std::size_t written = 0; written < padding; written += comment.size()) {
                out << comment;
            }
        }
        const double load = medianMilliseconds(repeats, [&] {
            const korvane::SettingsAccess settings(file);
            const korvane::Options options = korvane::readRunOptions(settings);
            if (options.patterns.empty()) {
                std::abort();
            }
        });
        const double read =
            medianMilliseconds(repeats, [&] { (void)korvane::readFileContents(file).text.size(); });
        std::printf("%12ju %14.2f %14.2f %8.1f\n",
                    static_cast<std::uintmax_t>(std::filesystem::file_size(file)), load, read,
                    load / read);
    }
    std::filesystem::remove_all(pattern);
    return 0;
}
