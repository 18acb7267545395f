#!/usr/bin/env bash
# Kills the store writer at random instants and checks that nothing saved is lost (not part of the tests: it
# takes minutes and wants a real disk).
#   tools/store-kill-test.sh [KILLS] [TOOL]
# Runs of "sorvelle-tool store FILE set KEY VALUE" are killed (SIGKILL) at a random instant of their run until
# KILLS (default 1000) kills have landed (a run that ends before its kill counts as finished, not killed). After each, the store must read, every value known to be saved must still be there, and the
# key being set must hold its old or its new value. The temporaries that killed writes leave behind are counted;
# the next open of the store must remove them. Exit status 0 when nothing was lost and at most one temporary was
# left after the final open.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
KILLS="${1:-1000}"
TOOL="${2:-}"
if [[ -z "$TOOL" ]]; then
  for t in "$SRC"/build/*/src/app/sorvelle-tool; do [[ -x "$t" ]] && TOOL="$t" && break; done
fi
[[ -x "$TOOL" ]] || { echo "store-kill-test: no sorvelle-tool built (give its path)" >&2; exit 2; }
export SORVELLE_KEYS="$SRC/assets/keys.conf"
DIR="$(mktemp -d "${TMPDIR:-/var/tmp}/sorvelle-kill-XXXXXX")"
trap 'rm -rf "$DIR"' EXIT
# A copy of its own, so that a rebuild while the test runs does not pull the program away under it.
cp "$TOOL" "$DIR/sorvelle-tool"
TOOL="$DIR/sorvelle-tool"
STORE="$DIR/XmlDefault.crypto"
KEYS=20

store() { "$TOOL" --data "$DIR" store "$STORE" "$@"; }
temporaries() { find "$DIR" -maxdepth 1 -name '.XmlDefault.crypto.tmp.*' | wc -l; }

declare -a saved
for ((k = 0; k < KEYS; ++k)); do
  store set "K$k" 0 >/dev/null
  saved[k]=0
done

# How long one write takes here: the kills are spread over that time and a little beyond.
start=$(date +%s%N)
for ((i = 0; i < 20; ++i)); do store set Probe "$i" >/dev/null; done
run_us=$((($(date +%s%N) - start) / 20000))
window_us=$((run_us + 1))
echo "one write takes about ${run_us} us; kills are spread over that time"

killed=0 finished=0 losses=0 unreadable=0 left_by_kills=0 most=0
for ((i = 1; killed < KILLS && i <= 20 * KILLS; ++i)); do
  k=$((i % KEYS))
  # The tool itself in the background (not a function, whose subshell would take the kill instead).
  "$TOOL" --data "$DIR" store "$STORE" set "K$k" "$i" >/dev/null 2>&1 &
  pid=$!
  delay_us=$(((RANDOM * 32768 + RANDOM) % window_us))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -9 "$pid" 2>/dev/null || true
  if wait "$pid" 2>/dev/null; then
    finished=$((finished + 1))
    saved[k]=$i
  else
    killed=$((killed + 1))
  fi
  now=$(temporaries)
  ((now > most)) && most=$now
  if ! dump="$(store 2>&1)"; then
    unreadable=$((unreadable + 1))
    echo "after run $i the store does not read: $dump" >&2
    continue
  fi
  for ((j = 0; j < KEYS; ++j)); do
    value="$(sed -n "s/^K$j=//p" <<<"$dump")"
    if ((j == k)) && [[ "$value" == "$i" ]]; then
      saved[k]=$i  # the killed write had got as far as its rename
    elif [[ "$value" != "${saved[j]}" ]]; then
      losses=$((losses + 1))
      echo "after run $i K$j is '$value', saved was '${saved[j]}'" >&2
    fi
  done
  # A temporary still here after a read is one a killed write left; the next set (an open) must remove it.
  left_by_kills=$((left_by_kills + now))
done
before=$(temporaries)
store set Final 1 >/dev/null
after=$(temporaries)

echo "runs $((i - 1)): killed $killed, finished before the kill $finished"
echo "losses $losses, unreadable stores $unreadable"
echo "temporaries: left by killed writes $left_by_kills in all, at most $most at once; before the final open $before, after it $after"
((losses == 0 && unreadable == 0 && after <= 1))
