#!/usr/bin/env bash
# Runs the program as a user sees it: under Xvfb with a window manager (openbox) on the
# built-in demo line, driven with xdotool, and writes screenshots into the build folder
# for a person to look at. Checks along the way what only a real X server shows: the
# window opens centred on the screen, it can be maximised, the settings notebook opens
# from its key, and help asked for from the notebook is open above it.
#
# usage: scripts/x11-screenshots.sh YAX-DEMO-PROGRAM YAX-PROGRAM OUTPUT-FOLDER
# Exits 77 (skipped) when Xvfb, xdotool, openbox or ImageMagick's import are missing.
set -euo pipefail

demo=${1:?yax-demo program}
program=${2:?yax program}
out=${3:?output folder}
for tool in Xvfb xdotool openbox import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
# The test command runs everything else on Qt's offscreen platform; this needs the X one.
export QT_QPA_PLATFORM=xcb
rm -f "$out"/*.png

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the descriptor.
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

fail() { echo "FAIL: $*"; exit 1; }
shot() { import -window root "$out/$1.png"; echo "wrote $out/$1.png"; }
# The geometry of a window as x y width height (its client area).
geometry() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

# A fresh home: no saved window position, default options; no help at start.
export YAXHOME="$work/home" XDG_CONFIG_HOME="$work/config"
# Compose sequences are looked up for the locale; a UTF-8 one has them all.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
YAX_PROGRAM="$program" "$demo" >"$work/yax.log" 2>&1 &
pids+=($!)
main=$(xdotool search --sync --onlyvisible --name '^YAX ' | head -1) || fail "the main window did not appear"
sleep 2
shot 01-start

# Opened centred on the screen (within a few pixels for the frame).
read -r x y w h < <(geometry "$main")
cx=$((x + w / 2)); cy=$((y + h / 2))
[ $((cx > 640 ? cx - 640 : 640 - cx)) -le 20 ] || fail "window not centred across: $x $y $w $h"
[ $((cy > 400 ? cy - 400 : 400 - cy)) -le 40 ] || fail "window not centred down: $x $y $w $h"
# Dead keys through the desktop's compose handling: ´ e, ^ a and ¨ u reach the demo
# host, which echoes them ("You typed: éâü" in the screenshot).
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --delay 80 dead_acute e dead_circumflex a dead_diaeresis u Return
sleep 1
shot 01b-dead-keys
# The echo, as the logfile has it, in code page 437: 82 83 81 hex.
if compgen -G "$YAXHOME/LOG/*" >/dev/null; then
    grep -aq $'You typed: \x82\x83\x81' "$YAXHOME"/LOG/* || fail "the dead keys did not type é â ü"
    echo "ok: dead keys typed é â ü"
fi
title=$(xdotool getwindowname "$main")
case "$title" in *"(/dev/"*) ;; *) fail "the title names no device: $title" ;; esac

# Maximised, the window fills the screen and the terminal stays in its middle.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool windowsize --sync "$main" 100% 100% || true
sleep 1
read -r x y w h < <(geometry "$main")
[ "$w" -ge 1200 ] || fail "the window did not grow: $w x $h"
shot 02-large
xdotool windowsize --sync "$main" 520 330 || true
sleep 1
shot 03-small

# The settings notebook from its key, and help from the notebook's F1 above it.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+s
notebook=$(xdotool search --sync --onlyvisible --name '^Options Setting$' | head -1) || fail "no notebook"
sleep 1
shot 04-notebook
# The notebook asks for no maximise function (Motif hint bit 0x10) and one fixed size;
# whether the window manager still draws the button is its own choice.
if command -v xprop >/dev/null; then
    functions=$(xprop -id "$notebook" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
    [ -n "$functions" ] && [ $((functions & 0x10)) -eq 0 ] || fail "the notebook offers to be maximised: $functions"
    hints=$(xprop -id "$notebook" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*minimum size: //p' <<<"$hints"); max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "the notebook is not of one fixed size: $min / $max"
fi
xdotool key --window "$notebook" F1
help=$(xdotool search --sync --onlyvisible --name '^Help for YAX$' | head -1) || fail "no help window"
sleep 1
shot 05-help-over-notebook
# The help window takes the keyboard while the notebook is still open.
xdotool windowactivate --sync "$help" 2>/dev/null || true
[ "$(xdotool getactivewindow)" = "$help" ] || fail "the help window cannot be activated over the notebook"
xdotool key --window "$notebook" Escape
sleep 1
echo "ok: screenshots in $out"
