#!/usr/bin/env bash
# Start to window shown: the built program started RUNS times (default 10) in a
# fresh data folder each, from the process start to its "main window shown"
# line, with the web engine's plug-in beside it as installed, on the offscreen
# platform and on a real X server (Xvfb) when xvfb-run is there. Also reports
# whether a run with nothing to show loaded the plug-in (it must not).
#   bench/startup.sh [BUILD-FOLDER [RUNS]]   (default: build, 10)
# A benchmark, not a test: run it on an idle machine for the figure that counts.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(readlink -m "${1:-$ROOT/build}")
RUNS=${2:-10}
targets=(kestrune kestrune-startup-bench)
if ninja -C "$BUILD" -t targets all 2>/dev/null | grep -q '^kestrune-webengine:'; then
  targets+=(kestrune-webengine)
fi
cmake --build "$BUILD" --target "${targets[@]}" >/dev/null
PROGRAM=$BUILD/bin/kestrune
BENCH=$BUILD/bench/ui/kestrune-startup-bench
if [ -e "$BUILD/bin/libkestrune-webengine.so" ]; then
  echo "web engine plug-in: beside the program ($BUILD/bin/libkestrune-webengine.so)"
else
  echo "web engine plug-in: not built (the figure is without it)"
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$BENCH" "$PROGRAM" "$RUNS"
if command -v xvfb-run >/dev/null; then
  echo "== Xvfb (xcb)"
  env -u QT_QPA_PLATFORM xvfb-run -a "$BENCH" "$PROGRAM" "$RUNS"
fi

# One more start, held open, to look at what it mapped.
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$TMP/data/Kestrune/temp" "$TMP/run"
chmod 700 "$TMP/run"
printf '\xff\xfe[\0A\0p\0p\0]\0\r\0\n\0' >"$TMP/data/Kestrune/config.ini"
QT_QPA_PLATFORM=offscreen HOME=$TMP XDG_DATA_HOME=$TMP/data XDG_RUNTIME_DIR=$TMP/run \
  KESTRUNE_DEBUG=1 KESTRUNE_SETTING_SERVICE_ADVERTISING=0 "$PROGRAM" 2>"$TMP/err" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "main window shown" "$TMP/err" && break
  sleep 0.05
done
if grep -q kestrune-webengine "/proc/$pid/maps"; then
  echo "nothing to show: the web engine plug-in WAS loaded"
else
  echo "nothing to show: the web engine plug-in was not loaded"
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
