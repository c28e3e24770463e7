#!/bin/sh
# Instructions per input byte of the terminal engine, counted by callgrind on a 2 MiB
# prefix of each benchmark stream: TermWrite alone, and the whole receive path with the
# capture buffer and a logfile on. Unlike times, the counts repeat from run to run.
#   usage: instructions.sh [path/to/bench_terminal]
set -eu
bench=${1:-./bench_terminal}
printf '%-7s %-10s %s\n' stream path instructions/byte
for stream in plain ansi; do
    for path in termwrite receive; do
        out=$(mktemp)
        bytes=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
            "$bench" --instructions "$stream" "$path" 2>/dev/null | awk '{print $1}')
        total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
        rm -f "$out"
        awk -v s="$stream" -v p="$path" -v t="$total" -v b="$bytes" \
            'BEGIN { printf "%-7s %-10s %.1f\n", s, p, t / b }'
    done
done
