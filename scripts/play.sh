#!/usr/bin/env bash
# Builds the game and starts it with build/ as its working folder (the archive is read from there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build && exec ./fruit-machine
