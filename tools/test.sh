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
# Under the sanitizers, LeakSanitizer's exit-time scan now and then crashes
# inside Mesa's GL threads ("Tracer caught signal 11") in a test that passed:
# a failed test gets two more tries there. A real leak or failure repeats.
repeat=()
[ "${SANITIZE:-0}" = 1 ] && repeat=(--repeat until-pass:3)
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 300 "${repeat[@]}"
