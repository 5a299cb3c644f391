#!/usr/bin/env bash
# Plays a level's battle three ways and checks that it is the same battle: the lines the scripts
# print (game frame and game time at the end, survivors of both sides) must be identical.
#   1. SCRIPT headless at 1/300 s per presented frame (one game frame each);
#   2. SCRIPT headless at 1/45 s per presented frame (6.67 game frames each);
#   3. SPEEDS_SCRIPT, the same armies played at every speed with pauses, in a window under Xvfb
#      paced by the wall clock.
# Usage: same_battle_everywhere.sh SKIRMISH WORKDIR SCRIPT SPEEDS_SCRIPT
set -euo pipefail
game="$1" work="$2" script="$3" speeds="$4"
rm -rf "$work"
mkdir -p "$work"

play() {  # NAME SCRIPT ARGS...: the script's printed lines into WORK/NAME.txt
    local name="$1" script="$2"
    shift 2
    local options
    options=$(head -n 1 "$script" | sed -n 's/^# skirmish //p')
    # shellcheck disable=SC2086
    if ! "$@" $options --data-dir "$work/$name" --script "$script" >"$work/$name.log" 2>&1; then
        echo "the $name run failed:"
        tail -n 20 "$work/$name.log"
        exit 1
    fi
    grep -E '^(time: |Current)' "$work/$name.log" >"$work/$name.txt"
    echo "$name:"
    sed 's/^/  /' "$work/$name.txt"
}

play headless-300 "$script" "$game" --headless --dt 0.0033333333
play headless-45 "$script" "$game" --headless --dt 0.0222222222
if command -v xvfb-run >/dev/null 2>&1; then
    play window-speeds "$speeds" xvfb-run -a -s "-screen 0 1280x720x24" "$game"
else
    echo "xvfb-run is missing: the window run cannot be played"
    exit 1
fi
[ -s "$work/headless-300.txt" ] || { echo "the script printed nothing to compare"; exit 1; }
diff -u "$work/headless-300.txt" "$work/headless-45.txt"
diff -u "$work/headless-300.txt" "$work/window-speeds.txt"
echo "the same battle every way"
