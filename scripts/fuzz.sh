#!/usr/bin/env bash
# Builds the archive fuzzer with clang (AddressSanitizer, UBSan, libFuzzer) and runs it for a
# bounded time (seconds, default 60) from the seed corpus in tests/archive/fuzz_corpus. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh sanitize
seconds=${1:-60}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFM_FUZZ=ON \
  -DFM_SANITIZE=ON >/dev/null
cmake --build "$dir" --target fuzz_archive -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/archive/fuzz_corpus/* "$work"/
"$dir"/fuzz_archive -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$dir"/ -print_final_stats=1 "$work"
