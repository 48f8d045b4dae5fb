#!/usr/bin/env bash
# Figures of the browser version in headless chromium: builds it (scripts/build_web.sh), then
# runs bench/web_figures.js (or, with "phone", bench/web_phone_figures.js), which prints the table
# rows of docs/FIGURES.md. Benchmarks, not tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build_web.sh >&2
web=${WEB_BUILD_DIR:-build-web}
(cd tests/web && [ -d node_modules ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >&2)
# "phone": the page on a CPU slowed 4x (bench/web_phone_figures.js) instead.
if [ "${1:-}" = phone ]; then
  FM_WEB_DIR=$PWD/$web/web node bench/web_phone_figures.js
else
  FM_WEB_DIR=$PWD/$web/web node bench/web_figures.js
fi
