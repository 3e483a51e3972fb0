#!/usr/bin/env bash
# Runs the main job on a shipped example: volm takes the design through the
# chain as far as the chain is built.
set -euo pipefail
bin=${1:-build/bin}
here=$(cd "$(dirname "$0")" && pwd)
design=${2:-$here/counter.vlm}
out=$(mktemp -d)
"$bin/volm" "$design" -o "$out"
echo "output in $out:"
ls -l "$out"
