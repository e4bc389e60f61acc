#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. With SANITIZE=1 the
# build uses AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
if [ "${SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR=build-asan
  bash tools/build.sh -DPROTOPLAY_SANITIZE=ON -DPROTOPLAY_BENCH=OFF
else
  export BUILD_DIR=build
  bash tools/build.sh
fi
# Window tests need a display; start a virtual one where there is none.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 1
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
ctest_run() { ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"; }
if [ "${SANITIZE:-0}" = 1 ]; then
  # The tests that draw into a GL window, inside the test process or through
  # the app they start, run without the exit-time leak scan: LeakSanitizer's
  # scan crashes there, under load, inside Mesa's and SDL's threads ("Tracer
  # caught signal 11") after the drawing has passed. Address and
  # undefined-behaviour checks stay on for them, and every other test keeps
  # the leak scan.
  gl_tests='^([A-Za-z]*RenderTest|WindowDeviceTest|ScreenshotTest|StartupScreenshot)\.'
  ctest_run -E "$gl_tests"
  ASAN_OPTIONS=detect_leaks=0 ctest_run -R "$gl_tests"
else
  ctest_run
fi
