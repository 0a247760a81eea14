#!/usr/bin/env bash
# The pictures in docs/screens: the game's scripted tour of its screens (--tour), a new player's
# first session played in a real window under Xvfb over a throwaway save, once in a 9:16 phone
# window and once in a landscape desktop window. Pictures of steps the tour no longer takes go.
# Usage: scripts/screens.sh BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to docs/screens)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-docs/screens}"
case "$build" in /*) ;; *) build="./$build" ;; esac
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
run_tour() {  # size folder
  rm -rf "${data:?}"/* "$2"
  mkdir -p "$2"
  xvfb-run -a -s "-screen 0 1920x1200x24" "$build/orbdream" --window "$1" --data-dir "$data" --seed 7 --tour "$2"
}
run_tour 540x960 "$out/phone"
run_tour 1280x720 "$out/desktop"
echo "screens: $(ls "$out"/phone/*.png "$out"/desktop/*.png | wc -l) pictures in $out"
