#!/usr/bin/env bash
# `skirmish battle --watch` plays the battle the headless command computes: the same JSON (wall
# time aside) on the flat field and on a city battlefield, and a picture of the window at the end.
# Usage: watch_matches_headless.sh SKIRMISH WORKDIR
set -euo pipefail
game="$1" work="$2"
rm -rf "$work"
mkdir -p "$work"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing: no window to watch in"; exit 1; }

check() {  # NAME ARGS...: the headless and the watched JSON must match
    local name="$1"
    shift
    "$game" battle "$@" | tail -n 1 | sed 's/"wall_seconds":[0-9.]*,//' >"$work/$name-headless.json"
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" battle "$@" --watch \
        --screenshot "$work/$name.png" 2>"$work/$name-watch.log" |
        tail -n 1 | sed 's/"wall_seconds":[0-9.]*,//' >"$work/$name-watch.json"
    echo "$name: $(cat "$work/$name-headless.json")"
    grep -q '"winner":"Team' "$work/$name-headless.json" || { echo "no winner"; exit 1; }
    diff -u "$work/$name-headless.json" "$work/$name-watch.json"
    [ -s "$work/$name.png" ] || { echo "no screenshot of the watched battle"; exit 1; }
}

check flat --army-a "Riot Shield:4,Handgunner:4" --army-b "Brawler:4,Handgunner:2" --seed 1
check park --army-a "Rifleman:6,Brawler:6" --army-b "Bat Swinger:6,SMG Gunner:6" --seed 2 \
    --battlefield park
echo "the watched battles end as the headless ones"
