#!/usr/bin/env bash
# Runs the main job on a shipped example: the design goes through the chain.
set -euo pipefail
bin=${1:-build/bin}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
if [ -x "$bin/volm" ]; then
  "$bin/volm" "$here/counter.vlm" -o "$out"
  echo "output in $out:"
  ls -l "$out"
else
  "$bin/recast" -I"$here/tm1/counter.tm1" -O"$out/counter.tm2"
  echo "RECAST wrote $out/counter.tm2"
fi
