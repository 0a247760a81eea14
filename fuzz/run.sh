#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build (make fuzz): first each target's saved reproducers
# (fuzz/regressions/<target>/, each input once), then each target for SECONDS from its seeds, up to
# JOBS targets at a time. Fails when any reproducer or any fuzzing run fails; the input that
# failed is kept under <build>/fuzz-run/<target>/artifacts/.
#
# usage: fuzz/run.sh BUILD_DIR [SECONDS [JOBS]]
# FUZZ_TARGETS, FUZZ_TIMEOUT (s) and FUZZ_RSS_LIMIT_MB in the environment override the defaults.
#
# Seeds are made at run time, never committed: copies of the shipped assets of each kind, the
# save-record seeds written by orbdream_fuzz_save_seeds (a new player's records and the same after
# a short session), and a dictionary of the JSON member names found in them. Each target's corpus
# (what it found) stays in <build>/fuzz-run/<target>/corpus/ and grows from run to run.
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS [JOBS]]}
SECONDS_EACH=${2:-60}
JOBS=${3:-$(nproc 2>/dev/null || echo 2)}
BUILD=$(cd "$BUILD" && pwd)
RUN="$BUILD/fuzz-run"
ASSETS="$ROOT/assets"

# Every target of fuzz/CMakeLists.txt; FUZZ_TARGETS="level song" runs only those.
read -r -a TARGETS <<< "${FUZZ_TARGETS:-level catalog song sound_recipe effect localisation save_record}"
# An input slower than this, in seconds, is a hang; more memory than this, in MB, is a leak or a
# runaway allocation (one allocation over it too).
TIMEOUT=${FUZZ_TIMEOUT:-25}
RSS_LIMIT_MB=${FUZZ_RSS_LIMIT_MB:-2560}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Copies the shipped assets of the target's kind into its seed folder.
seed_assets() {
  local target=$1 seeds=$2
  case "$target" in
    level) cp "$ASSETS"/Levels/*.json "$seeds"/ ;;
    catalog) cp "$ASSETS"/inventory.json "$seeds"/ ;;
    song) cp "$ASSETS"/Audio/Songs/*.json "$seeds"/ ;;
    sound_recipe)
      # Every recipe: the sounds (all of Audio/ but the sound index and the chord table) and the
      # songs' instruments, which are recipes too.
      find "$ASSETS"/Audio -maxdepth 1 -name '*.json' ! -name index.json ! -name chords.json -exec cp {} "$seeds"/ \;
      for f in "$ASSETS"/Audio/Instruments/*.json; do cp "$f" "$seeds/instrument-$(basename "$f")"; done ;;
    effect) cp "$ASSETS"/Effects/*.json "$seeds"/ ;;
    localisation) cp "$ASSETS"/Localisation/*.json "$seeds"/ ;;
    save_record) "$BUILD/fuzz/orbdream_fuzz_save_seeds" "$seeds" ;;
    *) echo "fuzz: no seeds for $target" >&2; return 1 ;;
  esac
}

# The member names of the seeds ("key": ...) and JSON's own tokens, as a libFuzzer dictionary.
write_dictionary() {
  local seeds=$1 dict=$2
  {
    printf '%s\n' '"{"' '"}"' '"["' '"]"' '":"' '","' '"null"' '"true"' '"false"' '"\""' '"-1"' '"0"' \
      '"1e400"' '"-1e308"' '"2147483648"' '"-2147483649"' '"9223372036854775808"' '"0.5"' '"1e-45"' '"NaN"'
    grep -ohaE '"[A-Za-z_][A-Za-z0-9_./:-]{0,40}"[[:space:]]*:' "$seeds"/* 2>/dev/null |
      sed -E 's/[[:space:]]*:$//; s/^"//; s/"$//' | sort -u |
      while IFS= read -r key; do printf '"\\"%s\\":"\n' "$key"; done
  } > "$dict"
}

# One target: its reproducers, then SECONDS of fuzzing. Writes <work>/result: status and stats.
run_target() {
  set +e  # a background job: every step's failure is recorded in the result, not fatal
  local target=$1
  local bin="$BUILD/fuzz/orbdream_fuzz_$target"
  local work="$RUN/$target"
  local regressions="$ROOT/fuzz/regressions/$target"
  rm -rf "$work/seeds" "$work/artifacts" "$work/result" "$work/tmp"
  mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts" "$work/tmp"
  # The target's private asset folder goes here; a crashed run leaves it behind, in the build.
  export TMPDIR="$work/tmp"
  : > "$work/log"
  local status=ok
  if [[ ! -x "$bin" ]]; then
    echo "missing $bin" >> "$work/log"
    echo "FAILED missing-binary" > "$work/result"
    return 0
  fi
  local common=(-timeout="$TIMEOUT" -rss_limit_mb="$RSS_LIMIT_MB" -artifact_prefix="$work/artifacts/")
  # The reproducers, each run once, must all pass.
  if [[ -d "$regressions" ]] && compgen -G "$regressions/*" > /dev/null; then
    if ! "$bin" "${common[@]}" -runs=1 "$regressions"/* >> "$work/log" 2>&1; then status=FAILED-regression; fi
  fi
  if [[ $status == ok ]]; then
    seed_assets "$target" "$work/seeds" >> "$work/log" 2>&1 || status=FAILED-seeds
  fi
  if [[ $status == ok ]]; then
    write_dictionary "$work/seeds" "$work/dict"
    if ! "$bin" "${common[@]}" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -dict="$work/dict" \
        "$work/corpus" "$work/seeds" >> "$work/log" 2>&1; then
      status=FAILED
    fi
  fi
  local execs rate units rss
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -n 1)
  units=$(sed -n 's/^stat::new_units_added: *//p' "$work/log" | tail -n 1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/log" | tail -n 1)
  echo "$status ${execs:--} ${rate:--} ${units:--} ${rss:--}" > "$work/result"
}

mkdir -p "$RUN"
echo "fuzz: ${#TARGETS[@]} targets, ${SECONDS_EACH} s each, ${JOBS} at a time (logs in $RUN/<target>/log)"
running=0
for target in "${TARGETS[@]}"; do
  if (( running >= JOBS )); then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=0
printf '%-14s %-18s %12s %8s %10s %8s\n' target result executions exec/s new-units rss-MB
for target in "${TARGETS[@]}"; do
  [[ -f "$RUN/$target/result" ]] || echo "FAILED no-result" > "$RUN/$target/result"
  read -r status execs rate units rss < "$RUN/$target/result"
  printf '%-14s %-18s %12s %8s %10s %8s\n' "$target" "$status" "$execs" "$rate" "$units" "$rss"
  if [[ $status != ok ]]; then
    failed=1
    echo "---- $target: the end of $RUN/$target/log" >&2
    tail -n 60 "$RUN/$target/log" >&2
    for artifact in "$RUN/$target"/artifacts/*; do
      [[ -e "$artifact" ]] && echo "fuzz: $target kept the failing input $artifact" >&2
    done
  fi
done
exit "$failed"
