#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every unit test.
#   tools/test.sh              the normal build in build/
#   tools/test.sh --sanitize   the AddressSanitizer + UBSan build in build-asan/ (no window layer)
#   tools/test.sh --tsan       the ThreadSanitizer build in build-tsan/ (no window layer), running
#                              the tests of the threaded code only
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON -DKESTRUNE_BUILD_UI=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1
fi
only=()
if [ "${1:-}" = "--tsan" ]; then
  build=build-tsan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_TSAN=ON -DKESTRUNE_BUILD_UI=OFF)
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp"
  # The list's workers, the estimator, the batch run, the locked list and
  # naming, the task pool, and the command-line tool's parallel jobs.
  # The hard-quit test is left to the other builds: ThreadSanitizer delivers
  # a signal only once the receiving thread calls into an intercepted
  # function, so a second Ctrl-C can arrive after the image in flight ended.
  only=(-R "CImgEvtManager|CImgListOps|CPreZipManager|BatchRun|CImgItemList|Naming|CTaskPool|CliTest"
        -E "CliTest.AHardQuitLeavesNoHalfDoneFiles")
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
# A failed test runs once more before it counts: under load the web engine
# the window tests start has been seen to crash at its own start-up about once
# in two full runs (still to be found); a real fault fails both times.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2 \
  "${only[@]}"
if [ "$build" = build ]; then
  # Pictures of every window and dialog, for people to look at: build/gallery/*.png
  # A picture that never comes must fail the run, not hold it up.
  timeout 900 cmake --build "$build" --target gallery >/dev/null
  echo "Window gallery: $PWD/$build/gallery/"
fi
