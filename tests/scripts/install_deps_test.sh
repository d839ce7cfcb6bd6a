#!/usr/bin/env bash
# The two package sets of scripts/install-deps.sh: what building and running install holds no
# browser, fuzzer or test framework, neither by name nor among the packages apt would pull in
# with it; the tests' set holds every package of it; and apt knows every name in both, so a
# fresh machine can install them.
# Usage: tests/scripts/install_deps_test.sh [SOURCE_DIR]
set -uo pipefail
source_dir=${1:-$(dirname "$0")/../..}
install_deps=$source_dir/scripts/install-deps.sh

failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}

mapfile -t run_set < <("$install_deps" --list) || fail "install-deps.sh --list failed"
mapfile -t full_set < <("$install_deps" --tests --list) || fail "install-deps.sh --tests --list failed"
((${#run_set[@]} > 0)) || fail "the run set is empty"

# Browsers, fuzzers and test frameworks, as Debian names their packages. (qt6-base-dev brings
# Qt's own small test library along with it in Debian 12; it is not one of these.)
not_for_running='^(chromium|firefox|epiphany|clang(-[0-9]+)?$|libclang-rt|libfuzzer|afl|googletest$|libgtest|libgmock|libbenchmark|libfaketime|xvfb$|lintian$|libcatch2|libboost-test)'

# forbidden LABEL NAME...: the names that are browsers, fuzzers or test frameworks.
forbidden() {
    local label=$1 found
    shift
    found=$(printf '%s\n' "$@" | grep -E "$not_for_running")
    [[ -z $found ]] || fail "$label:"$'\n'"$found"
}

forbidden "the run set names packages only the tests need" "${run_set[@]}"

declare -A in_full_set
for package in "${full_set[@]}"; do in_full_set[$package]=1; done
for package in "${run_set[@]}"; do
    [[ -v in_full_set[$package] ]] || fail "the tests' set lacks the run set's $package"
done
((${#full_set[@]} > ${#run_set[@]})) || fail "the tests' set adds nothing to the run set"
duplicates=$(printf '%s\n' "${full_set[@]}" | sort | uniq -d)
[[ -z $duplicates ]] || fail "named twice: $duplicates"

if compgen -G '/var/lib/apt/lists/*Packages*' >/dev/null && command -v apt-cache >/dev/null; then
    installable=$(apt-cache policy "${full_set[@]}" 2>/dev/null |
        awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) }
             /^  Candidate:/ && $2 != "(none)" { print name }')
    for package in "${full_set[@]}"; do
        grep -qxF "$package" <<<"$installable" || fail "apt has no package $package to install"
    done
    # Everything apt installs with the run set: its dependencies, recursively, recommendations
    # left out as install-deps.sh leaves them out. Every alternative counts.
    mapfile -t pulled < <(apt-cache depends --recurse --no-recommends --no-suggests \
        --no-conflicts --no-breaks --no-replaces --no-enhances "${run_set[@]}" 2>/dev/null |
        grep -v '^ ' | tr -d '<>' | sort -u)
    ((${#pulled[@]} > ${#run_set[@]})) || fail "apt-cache worked out no dependencies"
    forbidden "installing the run set pulls in packages only the tests need" "${pulled[@]}"
else
    echo "no apt package lists here: the names were not checked against apt"
fi

((failed == 0)) && echo "PASSED"
exit "$failed"
