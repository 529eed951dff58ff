#!/usr/bin/env bash
# Installs what is missing, builds, installs into build/stage and starts Kestrune.
# Arguments are passed to the program.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to open Kestrune's window on (neither DISPLAY nor WAYLAND_DISPLAY is set); run it from a desktop session" >&2
  exit 1
fi
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cmake --install build --prefix "$PWD/build/stage" >/dev/null
# The staged icon theme and application entry, for the window's icon.
export XDG_DATA_DIRS="$PWD/build/stage/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
exec "$PWD/build/stage/bin/kestrune" "$@"
