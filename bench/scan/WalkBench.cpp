// Walks a folder with a chosen number of readers and counts what the walk reports, so the
// readers' effect can be timed apart from the rest of a scan (start-up, rows, output).
//
// Usage: korvane-bench-walk READERS FOLDER PATTERN...
// READERS is a number (0: the walk reads every folder itself) or "auto" (the machine's plan).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scan/FileFinder.h"
#include "scan/ReaderCount.h"

namespace {

class CountingVisitor : public korvane::FinderVisitor {
public:
    bool fileFound(std::size_t, const std::string&, const korvane::SearchRecord& record) override {
        ++files;
        bytes += record.size;
        return true;
    }
    bool enteringFolder(const std::string&) override {
        ++folders;
        return true;
    }

    unsigned long long files = 0;
    unsigned long long bytes = 0;
    unsigned long long folders = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: korvane-bench-walk READERS FOLDER PATTERN...\n");
        return 2;
    }
    const std::string readers = argv[1];
    korvane::FinderOptions options;
    if (readers != "auto") {
        options.readers = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    }
    std::vector<korvane::WildcardPattern> patterns;
    for (int index = 3; index < argc; ++index) {
        patterns.emplace_back(argv[index]);
    }
    CountingVisitor visitor;
    korvane::findFilesForPatterns(argv[2], patterns, visitor, options);
    const korvane::ReaderPlan plan = korvane::readerPlan(options.readers);
    std::printf("%llu files, %llu bytes, %llu folders, %u to %u readers\n", visitor.files,
                visitor.bytes, visitor.folders, plan.initial, plan.most);
    return 0;
}
