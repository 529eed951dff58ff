#!/usr/bin/env bash
# Installs what is missing, builds, installs into build/stage and starts Kestrune.
# Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cmake --install build --prefix "$PWD/build/stage" >/dev/null
exec "$PWD/build/stage/bin/kestrune" "$@"
