#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a while.
#   tools/fuzz/run.sh [SECONDS_PER_TARGET] [PACKED_ASSETS_DIR]
# Seeds come from the packed assets (encrypted levels and tables) and the readable sources. Findings
# (crash-*, leak-*, timeout-*) are left in build/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_PER_TARGET="${1:-300}"
ASSETS="${2:-}"
if [[ -z "$ASSETS" ]]; then
  for d in build/*/assets; do [[ -f "$d/Level_1.crypto" ]] && ASSETS="$d" && break; done
fi
OUT=build/fuzz
CXX=clang++ cmake -S tools/fuzz -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT" -j 4
export SORVELLE_KEYS="$PWD/assets/keys.conf"
for target in level table; do
  work="$OUT/$target"
  mkdir -p "$work/corpus" "$work/seeds"
  if [[ $target == level ]]; then
    cp assets/levels/*.json "$work/seeds/" 2>/dev/null || true
    [[ -n "$ASSETS" ]] && cp "$ASSETS"/Level_*.crypto "$work/seeds/" 2>/dev/null || true
  else
    cp assets/config/*.xml "$work/seeds/" 2>/dev/null || true
    [[ -n "$ASSETS" ]] && for f in "$ASSETS"/config/*.xml; do cp "$f" "$work/seeds/packed_$(basename "$f")"; done
  fi
  echo "== fuzz_$target for ${SECONDS_PER_TARGET}s (seeds: $(ls "$work/seeds" | wc -l))"
  (cd "$work" && "../fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 corpus seeds 2>&1 | tail -n 25)
done
