#!/usr/bin/env bash
# The battle command built for node against the native one: the same 500 v 500 mixed battle
# (swords, riflemen, SMG gunners, grenadiers; as bench/battle_mixed.cpp) for each seed, one worker
# each (the browser build has one thread). Prints both JSON lines, whether they match (all but
# wall_seconds), and the speed ratio WebAssembly / native (native wall time over node wall time).
#
#   bench/web/battle_compare.sh [SEEDS...]      (default 1 2 3 4 5; needs build/ and build-web/)
set -euo pipefail
cd "$(dirname "$0")/../.."
army="4:125,1:125,3:125,13:125"
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
same=0
for seed in "${seeds[@]}"; do
  native=$(build/bin/skirmish battle --army-a "$army" --army-b "$army" --seed "$seed" --threads 1 | tail -1)
  wasm=$(node build-web/skirmish-battle.js --army-a "$army" --army-b "$army" --seed "$seed" --threads 1 | tail -1)
  strip() { sed 's/"wall_seconds":[0-9.e+-]*,//' <<<"$1"; }
  wall() { sed 's/.*"wall_seconds":\([0-9.e+-]*\).*/\1/' <<<"$1"; }
  if [ "$(strip "$native")" = "$(strip "$wasm")" ]; then verdict=identical; same=$((same + 1)); else verdict=DIFFERENT; fi
  ratio=$(awk -v n="$(wall "$native")" -v w="$(wall "$wasm")" 'BEGIN { printf "%.2f", n / w }')
  echo "seed $seed: $verdict, speed ratio wasm/native $ratio"
  echo "  native $native"
  echo "  wasm   $wasm"
done
echo "$same of ${#seeds[@]} seeds identical"
