#!/bin/sh
# Times `cat`, the reader's index pass alone, `veyra info` and `veyra decode`
# (text to /dev/null) on a large
# Rohde & Schwarz measurement file written by gen_rohdeschwarz, with the peak
# memory of each. Run from a Release build with -DZYN_BUILD_BENCH=ON:
#   bench/run_rohdeschwarz.sh BUILD_DIR [SIZE_MB] [FILE]
# The file is removed afterwards.
set -eu
BUILD=${1:?usage: run_rohdeschwarz.sh BUILD_DIR [SIZE_MB] [FILE]}
SIZE_MB=${2:-1024}
FILE=${3:-/tmp/rohdeschwarz_bench_$$.cmd}
BIN="$BUILD/bin"
MEM=/tmp/rohdeschwarz_bench_mem_$$
trap 'rm -f "$FILE" "$MEM"' EXIT INT TERM

"$BIN/gen_rohdeschwarz" "$FILE" "$SIZE_MB"
BYTES=$(stat -c %s "$FILE")
cat "$FILE" > /dev/null  # into the page cache: the runs measure the program, not the disk

run() {
    name=$1
    shift
    start=$(date +%s.%N)
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f "%M" -o "$MEM" "$@" > /dev/null
        mem=$(tail -n 1 "$MEM")
    else
        "$@" > /dev/null
        mem=0
    fi
    end=$(date +%s.%N)
    awk -v n="$name" -v b="$BYTES" -v s="$start" -v e="$end" -v m="$mem" \
        'BEGIN { t = e - s; printf "%-8s %8.2f s  %8.1f MB/s  peak %d MB\n", n, t, b / 1048576 / t, m / 1024 }'
}

echo "file: $FILE ($((BYTES / 1048576)) MB)"
"$BIN/veyra" info "$FILE" | head -n 12
run cat cat "$FILE"
"$BIN/bench_rohdeschwarz_index" "$FILE"
run info "$BIN/veyra" info --quiet "$FILE"
run decode "$BIN/veyra" decode --quiet "$FILE"
