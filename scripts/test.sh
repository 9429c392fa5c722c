#!/usr/bin/env bash
# Runs every test: the optimised build's unit and host-level tests, the same tests under
# ThreadSanitizer, and the state fuzzer under AddressSanitizer. Sets the machine up first.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=env.sh
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
bash "$root/scripts/setup.sh"
mkdir -p "$root/build"

run_ctest() {
    # GUI tests need a display; Xvfb gives them one.
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$root/build/$1" --output-on-failure "${@:2}"
}

echo "== optimised build"
configure_and_build release -DFERROGLINT_BUILD_TESTS=ON
run_ctest release

echo "== ThreadSanitizer build"
configure_and_build tsan -DFERROGLINT_BUILD_TESTS=ON -DFERROGLINT_SANITIZER=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest tsan -L threads

echo "== AddressSanitizer build"
configure_and_build asan -DFERROGLINT_BUILD_TESTS=ON -DFERROGLINT_SANITIZER=address -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" run_ctest asan -L asan
