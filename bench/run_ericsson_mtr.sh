#!/bin/sh
# Times `veyra info` (the readers alone) and `veyra decode` (text to /dev/null) on a large binary MTR file and a
# large hex-dump MTR file written by gen_ericsson_mtr. Run from a Release build
# with -DZYN_BUILD_BENCH=ON:
#   bench/run_ericsson_mtr.sh BUILD_DIR [SIZE_MB] [DIR]
# RUNS=n repeats each timing n times. The files are removed afterwards.
set -eu
BUILD=${1:?usage: run_ericsson_mtr.sh BUILD_DIR [SIZE_MB] [DIR]}
SIZE_MB=${2:-300}
DIR=${3:-/tmp}
BIN="$BUILD/bin"
BINFILE="$DIR/ericsson_mtr_bench_$$.bin"
HEXFILE="$DIR/ericsson_mtr_bench_$$.MTR"
TIMES="$DIR/ericsson_mtr_bench_time_$$"
trap 'rm -f "$BINFILE" "$HEXFILE" "$TIMES"' EXIT INT TERM

run() {
    name=$1
    file=$2
    shift 2
    bytes=$(stat -c %s "$file")
    /usr/bin/time -f "%e %U %S %M" -o "$TIMES" "$@" > /dev/null
    read -r wall user sys mem < "$TIMES"
    awk -v n="$name" -v b="$bytes" -v w="$wall" -v u="$user" -v s="$sys" -v m="$mem" 'BEGIN {
        mb = b / 1048576; c = u + s
        printf "%-12s %6d MB  wall %6.2f s %7.1f MB/s   cpu %6.2f s %7.1f MB/s   peak %d MB\n",
               n, mb, w, mb / w, c, mb / c, m / 1024
    }'
}

"$BIN/gen_ericsson_mtr" bin "$BINFILE" "$SIZE_MB"
"$BIN/gen_ericsson_mtr" hex "$HEXFILE" "$SIZE_MB"
cat "$BINFILE" "$HEXFILE" > /dev/null  # into the page cache: the runs measure the program, not the disk
"$BIN/veyra" info "$BINFILE"
"$BIN/veyra" info "$HEXFILE"
for _ in $(seq "${RUNS:-1}"); do
    run "info bin" "$BINFILE" "$BIN/veyra" info "$BINFILE"
    run "info hex" "$HEXFILE" "$BIN/veyra" info "$HEXFILE"
    run "decode bin" "$BINFILE" "$BIN/veyra" decode --quiet "$BINFILE"
    run "decode hex" "$HEXFILE" "$BIN/veyra" decode --quiet "$HEXFILE"
done
