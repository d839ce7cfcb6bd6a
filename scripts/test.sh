#!/usr/bin/env bash
# Checks that every C++ file is formatted as .clang-format says, then builds and runs every
# test: once in a plain build (whose Debian package is then built and checked), once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

# Formatting first: a file clang-format would change fails the run before anything is built.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# Then the layers: no file includes a header of a layer above its own.
scripts/check-layers.sh

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DKORVANE_WERROR=ON "$@"
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
scripts/package-test.sh build/test
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON

scripts/fuzz.sh build/fuzz
