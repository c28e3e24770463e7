#!/bin/sh
# YAX and xterm side by side under Xvfb, fed the same stream files through a
# pseudo-terminal: the bytes per second each takes unthrottled, its processor time and
# the X server's at a serial line's speed, and both idle. YAX runs with its capture
# buffer and a logfile on, reading the line with its own port driver.
#   usage: compare.sh BUILD_DIR [MEGABYTES] [SECONDS] [BPS]
set -eu
build=$(cd "${1:?usage: compare.sh BUILD_DIR [MEGABYTES] [SECONDS] [BPS]}" && pwd)
megabytes=${2:-8}
seconds=${3:-15}
bps=${4:-115200}
yax=$build/gui/yax
feed=$build/bench/termview/bench_feed
for tool in "$yax" "$feed" "$build/bench/receive/bench_streams" "$build/tools/options/yax-options"; do
    [ -x "$tool" ] || { echo "compare.sh: $tool is not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null && command -v xterm >/dev/null ||
    { echo "compare.sh: Xvfb and xterm are needed (scripts/deps.sh)" >&2; exit 1; }

work=$(mktemp -d /tmp/yaxcompare.XXXXXX)
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$build/bench/receive/bench_streams" "$work" "$megabytes"

# An X server of our own on the first free display.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 2
export DISPLAY=":$display"
unset QT_QPA_PLATFORM

# YAX's home: default settings with the logfile on.
home=$work/home
mkdir -p "$home/OPTIONS"
"$build/tools/options/yax-options" reset "$home/OPTIONS/STANDARD" >/dev/null
"$build/tools/options/yax-options" set "$home/OPTIONS/STANDARD" LogState=2 "LogPath=$home" \
    LogName=bench.log LogAppend=0 >/dev/null
export YAXHOME="$home" YAX_LOCKDIR="$home"

results=$work/results
: >"$results"
run_yax() {
    rm -f "$home/bench.log"
    "$feed" --label yax --xserver "$xpid" --result "$results" "$@" -- "$yax" /U "{tty}"
}
run_xterm() {
    xterm -geometry 80x24 -e "$feed" --self --label xterm --xserver "$xpid" --result "$results" "$@"
}

for stream in plain ansi region short; do
    run_yax --file "$work/$stream"
    run_xterm --file "$work/$stream"
done
for stream in plain ansi region short; do
    run_yax --file "$work/$stream" --bps "$bps" --seconds "$seconds"
    run_xterm --file "$work/$stream" --bps "$bps" --seconds "$seconds"
done
run_yax --idle --seconds "$seconds"
run_xterm --idle --seconds "$seconds"

echo "Streams of $megabytes MB; paced runs at $bps bit/s for $seconds s; cpu: the program's share of one core, X: the X server's."
cat "$results"
