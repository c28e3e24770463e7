#!/usr/bin/env bash
# Installs what YAX needs, builds it and starts it on the built-in demo line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAX_BENCH=OFF
cmake --build build -j"$(nproc)" --target yax yax-demo
exec build/tools/demo/yax-demo "$@"
