#!/usr/bin/env bash
# Builds the program and runs every test: the unit, window and end-to-end
# tests, the unit tests again under AddressSanitizer and UndefinedBehavior-
# Sanitizer, a bounded fuzz run, the Windows build's tests under Wine, the
# page's tests in Chromium, Firefox and WebKit, and the checks of the Debian package.
# Installs what is missing first (as root), and ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${build_packages[@]}" "${qt_packages[@]}" "${test_packages[@]}" \
    "${desktop_packages[@]}" "${packaging_packages[@]}" "${windows_packages[@]}" \
    "${web_packages[@]}" || exit 1

passed=0
failed=0
failed_suites=()

# fail NAME COUNT: counts COUNT failures against the suite NAME.
fail() {
    failed=$((failed + $2))
    failed_suites+=("$1")
}

# tally NAME LOG: adds what a CTest run in LOG passed and failed to the totals.
tally() {
    local summary total bad
    summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$2" | tail -n 1)
    if [ -z "$summary" ]; then
        echo "$1: ran no test"
        fail "$1" 1
        return
    fi
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    [ "$bad" -eq 0 ] || fail "$1" "$bad"
}

# suite NAME BUILD_DIR CMAKE_ARGS...: configures, builds and runs one CTest suite.
suite() {
    local name=$1 dir=$2 log
    shift 2
    echo "== $name"
    log=$(mktemp)
    # the tests asked for: a folder configured without them before keeps that;
    # and any warning the project's own code gives is a failure, so none creeps in
    if "${configure_prefix[@]}" cmake -S . -B "$dir" -G Ninja -DBUILD_TESTING=ON \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >"$log" 2>&1 &&
        cmake --build "$dir" -j "$(build_jobs)" >>"$log" 2>&1; then
        "${ctest_prefix[@]}" ctest --test-dir "$dir" -j "$(build_jobs)" --output-on-failure \
            --timeout 600 2>&1 | tee "$log"
        tally "$name" "$log"
    else
        cat "$log"
        echo "$name: the build failed"
        fail "$name" 1
    fi
    rm -f "$log"
}

configure_prefix=()
ctest_prefix=()
# Each suite asks for every test that starts a desktop, a browser, Wine or the
# run scripts (BRACKETPAIRS_E2E=ON): a program missing fails the configure
# rather than leaving its tests out.
suite "sanitizers and fuzzing" build/sanitize \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DBRACKETPAIRS_SANITIZE=ON -DBRACKETPAIRS_FUZZ=ON -DBRACKETPAIRS_E2E=ON
# the Windows build's tests run through Wine, on a virtual display of their own,
# large enough for the window at twice the stored size (192 DPI)
ctest_prefix=(xvfb-run --auto-servernum --server-args="-screen 0 2560x1600x24")
suite "the Windows build, under Wine" build/win32 -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake -DBRACKETPAIRS_E2E=ON
ctest_prefix=()
suite "unit, window and end-to-end tests" build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRACKETPAIRS_E2E=ON
configure_prefix=(emcmake)
suite "the page: the core under Node, the page in Chromium, Firefox and WebKit" build/web -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DBRACKETPAIRS_E2E=ON
configure_prefix=()

echo "== the Debian package"
package_log=$(mktemp)
bash packaging/check-package.sh | tee "$package_log"
package_passed=$(grep -c '^ok - ' "$package_log")
package_failed=$(grep -c '^not ok - ' "$package_log")
passed=$((passed + package_passed))
[ "$package_failed" -eq 0 ] || fail "the Debian package" "$package_failed"
rm -f "$package_log"

echo
[ ${#failed_suites[@]} -eq 0 ] || echo "failing: ${failed_suites[*]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
