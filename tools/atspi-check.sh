#!/usr/bin/env bash
# Starts the program on a private X server (Xvfb) with a private D-Bus session
# bus and the AT-SPI accessibility bus, with Qt's AT-SPI bridge on, and asks
# an AT-SPI client (python3-pyatspi) for the start button as a push button.
# What a screen reader on a Linux desktop would see.
#
# Usage: tools/atspi-check.sh PATH/TO/kestrune [ROLE NAME]
# Exit 0: found; 1: not found or the program failed; 77: a piece is missing
# (Xvfb, dbus-run-session, the AT-SPI bus launcher, pyatspi): skipped.
set -uo pipefail

program=${1:?usage: atspi-check.sh PATH/TO/kestrune [ROLE NAME]}
role=${2:-push button}
name=${3:-批量转换}
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "atspi-check: skipped: $*" >&2; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (xvfb)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (dbus-daemon)"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || skip "the AT-SPI bus launcher is not installed (at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi is not installed (python3-pyatspi)"
[ -x "$program" ] || { echo "atspi-check: no program at $program" >&2; exit 1; }

# Everything below runs inside its own session bus, which ends with it.
if [ -z "${ATSPI_CHECK_INSIDE:-}" ]; then
  export ATSPI_CHECK_INSIDE=1
  exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d /tmp/kestrune-atspi-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, chosen by the server itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# The accessibility bus for this session (tools find it through the session bus).
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
ok=""
for _ in $(seq 1 200); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
       >/dev/null 2>&1; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || skip "the AT-SPI bus did not start: $(cat "$work/atspi.log")"

mkdir -p "$work/home/data" "$work/home/config" "$work/run"
chmod 700 "$work/run"
env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    XDG_RUNTIME_DIR="$work/run" KESTRUNE_DEBUG=1 \
    KESTRUNE_SETTING_SERVICE_ADVERTISING=0 KESTRUNE_SETTING_SERVICE_SIGNIN=0 \
    "$program" >"$work/program.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/atspi-find.py" "$role" "$name" 90
rc=$?
if [ $rc -ne 0 ]; then
  echo "--- program output" >&2
  cat "$work/program.log" >&2
fi
exit $rc
