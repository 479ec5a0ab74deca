#!/usr/bin/env bash
# Sets up the machine, builds the release and the sanitizer configurations, and runs every test.
#   scripts/test.sh            everything
#   KMX_SKIP_SANITIZE=1 ...    release build only (quicker local runs; no fuzzing either)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Every tracked source follows .clang-format: an unformatted change fails here, before the builds.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
fi

# Object files are shared with other clones of the tree through ccache (paths made relative here).
export CCACHE_BASEDIR="$PWD"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
# Precompiled headers are cacheable only with these relaxations (the header is rebuilt per target).
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DKMX_WERROR=$werror "$@"
  cmake --build "$dir" -j "$jobs"
  # GUI tests need an X display (screen-saver settings); everything else runs offscreen.
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_config build/release -DCMAKE_BUILD_TYPE=Release
if [ "${KMX_SKIP_SANITIZE:-}" != "1" ]; then
  run_config build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKMX_SANITIZE=address -DKMX_BUILD_BENCH=OFF
  # Thread sanitizer: only the tests where threads meet: the sensor link's readers, cancel and
  # abort on another thread during a call, and the program's acquisition, trend, search and link
  # call threads (their targets need only the program's window-free part).
  cmake -S . -B build/tsan -G Ninja -DKMX_WERROR=$werror -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKMX_SANITIZE=thread -DKMX_BUILD_BENCH=OFF
  cmake --build build/tsan -j "$jobs" --target kmxlink_tests app_measurement_tests \
    app_trend_tests app_search_settings_tests app_link_call_tests
  ctest --test-dir build/tsan --output-on-failure --timeout 600 \
    -R '^(ConcurrentReaders|CancelledTransfer|AbortedCall|MeasurementThreadTest|TrendThread|SensorSearch|LinkCallThread)\.'
  # Fuzzing: every decoder of outside input for 30 s on its corpus (clang, its own build).
  KMX_WERROR=$werror bash scripts/fuzz.sh
fi
