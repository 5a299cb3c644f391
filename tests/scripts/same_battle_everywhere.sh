#!/usr/bin/env bash
# Plays one level script three ways -- headless at 1/300 s and at 1/45 s per presented frame, and
# in a window under Xvfb paced by the wall clock -- and checks that the battle is the same: the
# lines the script prints (game frame and game time at the end, survivors of both sides) must be
# identical. Usage: same_battle_everywhere.sh SKIRMISH SCRIPT WORKDIR
set -euo pipefail
game="$1" script="$2" work="$3"
options=$(head -n 1 "$script" | sed -n 's/^# skirmish //p')
rm -rf "$work"
mkdir -p "$work"

play() {  # NAME ARGS...: the script's printed lines into WORK/NAME.txt
    local name="$1"
    shift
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

play headless-300 "$game" --headless --dt 0.0033333333
play headless-45 "$game" --headless --dt 0.0222222222
if command -v xvfb-run >/dev/null 2>&1; then
    play window xvfb-run -a -s "-screen 0 1280x720x24" "$game"
else
    echo "xvfb-run is missing: the window run cannot be played"
    exit 1
fi
[ -s "$work/headless-300.txt" ] || { echo "the script printed nothing to compare"; exit 1; }
diff -u "$work/headless-300.txt" "$work/headless-45.txt"
diff -u "$work/headless-300.txt" "$work/window.txt"
echo "the same battle every way"
