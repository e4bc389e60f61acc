#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/) and runs each for
# SECONDS (default 60), or only the targets named after it:
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
#
# Each run starts from the seed corpus in fuzz/corpus/TARGET/ and keeps what
# it finds new in build-fuzz/corpus/TARGET/. Crashes, hangs and leaks go to
# build-fuzz/findings/TARGET/ and are printed at the end; the exit status is
# 1 if there is any. FUZZ_PARALLEL=N runs N targets at once (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
all=(scene script command_line build_list image sound sprite)
targets=("${all[@]}")
[ $# -gt 0 ] && targets=("$@")

# The longest input worth trying, per target: a few times its largest seed.
declare -A max_len=([scene]=16384 [script]=4096 [command_line]=512 [build_list]=1024
                    [image]=8192 [sound]=8192 [sprite]=1024)
declare -A dict=([scene]=fuzz/json.dict [build_list]=fuzz/json.dict [sprite]=fuzz/json.dict
                 [script]=fuzz/script.dict [command_line]=fuzz/command_line.dict)

for t in "${targets[@]}"; do
  [ -n "${max_len[$t]:-}" ] || { echo "fuzz.sh: no target '$t'; the targets are ${all[*]}" >&2; exit 2; }
done

bash tools/install-deps.sh clang-14 libfuzzer-14-dev
build=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPROTOPLAY_FUZZ=ON -DPROTOPLAY_TESTS=OFF -DPROTOPLAY_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

run() {
  local t=$1
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs"
  local args=(-max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=2048
              -print_final_stats=1 -artifact_prefix="$build/findings/$t/")
  [ -n "${dict[$t]:-}" ] && args+=(-dict="${dict[$t]}")
  # The first folder takes the new inputs; the seeds stay as they are.
  "$build/fuzz/fuzz_$t" "${args[@]}" "$build/corpus/$t" "fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1 || true
  local done_line
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/logs/$t.log" | tail -1 || true)
  echo "$t: ${done_line:-did not finish, see $build/logs/$t.log}"
}

running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "${FUZZ_PARALLEL:-1}" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

found=0
for t in "${targets[@]}"; do
  for f in "$build/findings/$t"/*; do
    [ -e "$f" ] || continue
    found=1
    echo "finding: $f (replay: $build/fuzz/fuzz_$t $f)"
  done
done
exit "$found"
