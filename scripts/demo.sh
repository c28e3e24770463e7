#!/usr/bin/env bash
# Installs what YAX needs, builds it and starts it on yax-modem, the emulated modem, in a
# home of its own (build/demo-home, or $YAX_DEMO_HOME). Its phone book holds the entry
# "Demo mailbox": open the phone book (Alt+D), dial it, watch the carrier lamp and the
# timer, hang up (Alt+H) and find the call in CALLING.LOG. Extra arguments go to yax.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAX_BENCH=OFF
cmake --build build -j"$(nproc)" --target yax yax-modem

home="${YAX_DEMO_HOME:-$PWD/build/demo-home}"
mkdir -p "$home"
export YAXHOME="$home"

# The modem's numbers: the demo mailbox, a busy line and one that never answers.
if [ ! -e "$home/MODEM.NUMBERS" ]; then
    cat > "$home/MODEM.NUMBERS" <<'NUMBERS'
# number    target       options
555-0100    demo         delay=2
555-0111    busy         delay=2
555-0122    no-answer    delay=5
NUMBERS
fi

# A phone book with one entry (the 496-byte record of the phone book file), written
# only when there is none yet.
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
int32() { printf "\\x$(printf %02x "$1")\\x00\\x00\\x00"; }
if [ ! -e "$home/PHONEBK" ]; then
    (
        umask 077
        {
            printf 'BOOK0.98\x1a'
            int32 0                                  # default book
            field '~Demo mailbox' 33
            field '555-0100' 65
            field '' 11                              # serial parameters: keep
            field '' 65                              # option file
            field '' 65                              # logfile
            field '' 161                             # auto login
            int32 0                                  # action: dial the number
            int32 1                                  # quick access in the Modem menu
            int32 0                                  # zone a
            int32 0                                  # emulation: don't care
            int32 0                                  # never called
            head -c 4 /dev/zero                      # call after: no reminder
            field 'The mailbox inside yax-modem' 52
            field '' 12                              # password
            head -c 4 /dev/zero
        } > "$home/PHONEBK"
    )
fi

build/tools/modem/yax-modem --numbers "$home/MODEM.NUMBERS" --link "$home/modem" > "$home/yax-modem.out" &
modem=$!
trap 'kill "$modem" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -L "$home/modem" ] && break
    sleep 0.1
done
build/gui/yax "$@" "$home/modem"
