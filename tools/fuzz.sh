#!/usr/bin/env bash
# Runs the fuzz harnesses built in build/fuzz (make fuzz builds them): each for
# FUZZ_SECONDS (default 120), FUZZ_JOBS harnesses at a time (default 1), from seeds out of
# data/, the tests and fuzz/seeds/. FUZZ_RUNS stops each earlier, after that many inputs;
# FUZZ_ONLY="png ogg" runs just those. Crashes, leaks,
# inputs slower than 1 s and sanitizer reports are findings, kept in build/fuzz/findings/;
# the script fails when there is any. The corpus grows in build/fuzz/corpus/ between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${FUZZ_SECONDS:-120}
jobs=${FUZZ_JOBS:-1}
bin=build/fuzz
findings=$bin/findings
mkdir -p "$findings" "$bin/logs"
# The harnesses write each input to a scratch folder, and the settings store syncs what it
# writes: on a busy disk one sync can outlast the 1 s limit. In memory it measures the reader.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# The files each harness starts from.
seeds_for() {
    case $1 in
        scene) find data/scenes -name '*.json' ;;
        template) find data/templates -name '*.json' ;;
        input_script) echo data/demo/course.json; find tests -maxdepth 2 -name '*.json' ;;
        wav) find data/audio tests -name '*.wav' ;;
        ogg) find data tests -name '*.ogg' ;;
        controller) find data/animators -name '*.json' ;;
        material) find data/materials fuzz/seeds/material -name '*.json' ;;
        lua) find data/custom fuzz/seeds/lua -name '*.lua' ;;
        # The example level, packed as the game packs it (zip, deflated).
        package) mkdir -p "$bin/seeds" && (cd data/custom/Example && python3 -c 'import os, sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)
for d, _, fs in sorted(os.walk(".")):
    for f in sorted(fs): z.write(os.path.join(d, f), os.path.relpath(os.path.join(d, f)))' "$OLDPWD/$bin/seeds/Example.brimlevel") &&
                 echo "$bin/seeds/Example.brimlevel" ;;
        *) [ -d "fuzz/seeds/$1" ] && find "fuzz/seeds/$1" -type f ;;
    esac
}

run_one() {
    local name=$1 exe=$bin/${1}_fuzz corpus=$bin/corpus/$1
    mkdir -p "$corpus"
    seeds_for "$name" | sort -u | while read -r f; do [ -f "$f" ] && cp "$f" "$corpus/seed-$(basename "$f" | tr ' ' '_')"; done
    # Sounds are long; a prefix of each seed is as good a start and keeps inputs quick.
    local start=$SECONDS
    "$exe" "$corpus" -max_total_time="$secs" ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} -timeout=1 -rss_limit_mb=2048 \
        -max_len=16384 -artifact_prefix="$findings/$name-" -print_final_stats=1 >"$bin/logs/$name.log" 2>&1 || true
    local took=$((SECONDS - start))
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$bin/logs/$name.log" | grep -o '[0-9]*$' || echo 0)
    local found
    found=$(find "$findings" -name "$name-*" | wc -l)
    printf '%-14s %10s inputs in %ss, %s findings\n' "$name" "${runs:-0}" "$took" "$found"
}
export -f run_one seeds_for
export bin findings secs

names=()
for exe in "$bin"/*_fuzz; do
    n=$(basename "$exe" _fuzz)
    if [ -n "${FUZZ_ONLY:-}" ] && [[ " $FUZZ_ONLY " != *" $n "* ]]; then continue; fi
    names+=("$n")
done
[ ${#names[@]} -gt 0 ] || { echo "fuzz: no harness built in $bin"; exit 1; }
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
total=$(find "$findings" -type f | wc -l)
if [ "$total" -gt 0 ]; then
    echo "fuzz: $total findings in $findings (logs in $bin/logs)"
    exit 1
fi
echo "fuzz: no findings"
