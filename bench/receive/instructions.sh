#!/bin/sh
# Instructions per received byte on the path from the port's descriptor to the cell
# screen, with the capture buffer and a logfile, counted by callgrind on a 2 MiB prefix
# of each benchmark stream. Unlike times, the counts repeat from run to run.
#   usage: instructions.sh [path/to/bench_receive]
set -eu
bench=${1:-./bench_receive}
printf '%-7s %s\n' stream instructions/byte
for stream in plain ansi region short; do
    out=$(mktemp)
    bytes=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
        "$bench" --instructions "$stream" 2>/dev/null | awk '{print $1}')
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
    rm -f "$out"
    awk -v s="$stream" -v t="$total" -v b="$bytes" 'BEGIN { printf "%-7s %.1f\n", s, t / b }'
done
