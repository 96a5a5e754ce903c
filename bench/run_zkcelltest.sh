#!/bin/sh
# Times `veyra info` and `veyra decode` (text to /dev/null) on a large DXC V5.5
# log written by gen_zkcelltest. Run from a Release build with -DZYN_BUILD_BENCH=ON:
#   bench/run_zkcelltest.sh BUILD_DIR [SIZE_MB] [FILE]
# The log is removed afterwards.
set -eu
BUILD=${1:?usage: run_zkcelltest.sh BUILD_DIR [SIZE_MB] [FILE]}
SIZE_MB=${2:-300}
FILE=${3:-/tmp/zkcelltest_bench_$$.txt}
BIN="$BUILD/bin"
trap 'rm -f "$FILE"' EXIT INT TERM

"$BIN/gen_zkcelltest" dxc55 "$FILE" "$SIZE_MB"
BYTES=$(stat -c %s "$FILE")
cat "$FILE" > /dev/null  # into the page cache: the runs measure the program, not the disk

run() {
    name=$1
    shift
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o /tmp/zkcelltest_bench_mem_$$ "$@" > /dev/null
    end=$(date +%s.%N)
    mem=$(cat /tmp/zkcelltest_bench_mem_$$)
    rm -f /tmp/zkcelltest_bench_mem_$$
    awk -v n="$name" -v b="$BYTES" -v s="$start" -v e="$end" -v m="$mem" \
        'BEGIN { t = e - s; printf "%-8s %8.2f s  %8.1f MB/s  peak %d MB\n", n, t, b / 1048576 / t, m / 1024 }'
}

echo "file: $FILE ($((BYTES / 1048576)) MB)"
"$BIN/veyra" info "$FILE"
run info "$BIN/veyra" info "$FILE"
run decode "$BIN/veyra" decode --quiet "$FILE"
