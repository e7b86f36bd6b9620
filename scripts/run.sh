#!/usr/bin/env bash
# Installs what is missing, builds Kovima, prepares the demo working folder and starts the program in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target kovima quillo
bash scripts/make-demo.sh build demo
cd demo
exec ./kovima
