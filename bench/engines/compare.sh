#!/bin/sh
# yax-transfer against lrzsz through the line simulator, in one run, as a table:
# efficiency at 115200 bit/s (clean ZMODEM both ways beside the sz -> rz pair, ZMODEM
# with one bit flip per 5000 bytes, XMODEM-1K and YMODEM-1K beside sx -k / sb -k) and
# processor time per MB on an unthrottled line (ours against sz and rz).
#   bench/engines/compare.sh [BUILD] [bench options: --repeat N --kbytes N --cpu-kbytes N --only GROUP]
# BUILD is a configured build directory with YAX_BENCH on (default: build); build
# bench_transfer_speed there first. Every case runs three times unless --repeat says
# otherwise; the median run is shown.
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bench/engines/bench_transfer_speed"
tool="$build/tools/transfer/yax-transfer"
for f in "$bench" "$tool"; do
    if [ ! -x "$f" ]; then
        echo "compare.sh: $f is missing; run: cmake --build $build --target bench_transfer_speed" >&2
        exit 2
    fi
done
for p in sz rz sx rx sb rb; do
    if ! command -v "$p" >/dev/null 2>&1; then
        echo "compare.sh: $p (lrzsz) is not installed; scripts/deps.sh installs it" >&2
        exit 2
    fi
done
case " $* " in
*" --repeat "*) exec "$bench" --tool "$tool" "$@" ;;
*) exec "$bench" --tool "$tool" --repeat 3 "$@" ;;
esac
