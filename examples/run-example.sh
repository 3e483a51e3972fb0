#!/usr/bin/env bash
# Runs the main job on a shipped example: volm takes the design through the
# chain as far as the chain is built.
set -euo pipefail
bin=${1:-build/bin}
here=$(cd "$(dirname "$0")" && pwd)
design=${2:-$here/counter.vlm}
out=$(mktemp -d)
"$bin/volm" "$design" -o "$out"
name=$(basename "${design%.*}")
echo "output in $out (the JEDEC file is $name.jed):"
ls -l "$out"
