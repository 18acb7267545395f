#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a while.
#   tools/fuzz/run.sh [SECONDS_PER_TARGET] [PACKED_ASSETS_DIR]
# Everything is built and kept outside the checkout (which may be read-only), in SORVELLE_FUZZ_DIR (default
# ${XDG_CACHE_HOME:-~/.cache}/sorvelle-fuzz). SORVELLE_FUZZ_TARGETS names the targets to run (default: all);
# SORVELLE_FUZZ_JOBS runs that many workers per target at once (default 1). Seeds come from the readable sources,
# the packed assets and tools/fuzz/seeds. Findings (crash-*, leak-*, timeout-*, oom-*) stay in
# $SORVELLE_FUZZ_DIR/<target>/; the number of executions of each target is printed at the end.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
SECONDS_PER_TARGET="${1:-300}"
ASSETS="${2:-}"
if [[ -z "$ASSETS" ]]; then
  for d in "$SRC"/build/*/assets; do [[ -f "$d/Level_1.crypto" ]] && ASSETS="$d" && break; done
fi
OUT="${SORVELLE_FUZZ_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/sorvelle-fuzz}"
TARGETS="${SORVELLE_FUZZ_TARGETS:-level table store settings keyvalue layout manifest sheet keys}"
JOBS="${SORVELLE_FUZZ_JOBS:-1}"
mkdir -p "$OUT"
CXX=clang++ cmake -S "$SRC/tools/fuzz" -B "$OUT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT/build" -j 4
export SORVELLE_KEYS="$SRC/assets/keys.conf"
export SORVELLE_FUZZ_ENGINE_ASSETS="$SRC/tests/fixtures/engine"
# Undefined behaviour is a finding like a crash.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SRC/tools/fuzz/ubsan.supp"

seed() {  # seed TARGET_WORK FILES...
  local work="$1"
  shift
  for f in "$@"; do [[ -f "$f" ]] && cp "$f" "$work/seeds/$(basename "$(dirname "$f")")_$(basename "$f")"; done
  return 0
}

declare -A EXECUTIONS
for target in $TARGETS; do
  work="$OUT/$target"
  mkdir -p "$work/corpus" "$work/seeds"
  case $target in
    level) seed "$work" "$SRC"/assets/levels/*.json ${ASSETS:+"$ASSETS"/Level_*.crypto} ;;
    table) seed "$work" "$SRC"/assets/config/*.xml ${ASSETS:+"$ASSETS"/config/*.xml} ;;
    store | settings) seed "$work" "$SRC"/tools/fuzz/seeds/store/* ;;
    keyvalue) seed "$work" "$SRC"/tools/fuzz/seeds/keyvalue/* ;;
    layout) seed "$work" "$SRC"/tests/fixtures/engine/layouts/*.json "$SRC"/assets/layouts/*.json ;;
    manifest) seed "$work" "$SRC"/tests/fixtures/engine/animations/*.json "$SRC"/assets/animations/*.json ;;
    sheet) seed "$work" "$SRC"/tests/fixtures/engine/sheets/*.json "$SRC"/assets/sheets/*.json \
                        "$SRC"/tests/fixtures/engine/fonts/*.fnt ;;
    keys) seed "$work" "$SRC"/assets/keys.conf "$SRC"/tools/fuzz/seeds/keys/* ;;
  esac
  echo "== fuzz_$target for ${SECONDS_PER_TARGET}s, $JOBS worker(s) (seeds: $(ls "$work/seeds" | wc -l))"
  rm -f "$work"/fuzz-*.log
  (cd "$work" && "$OUT/build/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -jobs="$JOBS" -workers="$JOBS" corpus seeds > fuzz-main.log 2>&1 || true)
  # With one job libFuzzer writes to its own output; with more, each worker writes fuzz-N.log.
  logs=("$work"/fuzz-*.log)
  EXECUTIONS[$target]=$(cat "${logs[@]}" | awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
  tail -n 4 "$work/fuzz-main.log"
  ls "$work" | grep -E '^(crash|leak|timeout|oom)-' || echo "no findings"
done
echo "== executions"
total=0
for target in $TARGETS; do
  printf '%-10s %12d\n' "$target" "${EXECUTIONS[$target]}"
  total=$((total + EXECUTIONS[$target]))
done
printf '%-10s %12d\n' total "$total"
