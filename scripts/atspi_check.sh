#!/usr/bin/env bash
# atspi_check.sh <program folder> [display number]: starts the Kumipo of a
# program folder under a virtual display with a D-Bus session and the
# accessibility bus on, and reads its record list through AT-SPI
# (scripts/atspi_list.py). Everything it starts is stopped again.
set -euo pipefail
folder="$(realpath -- "$1")"
display=":${2:-77}"
here="$(cd "$(dirname "$0")" && pwd)"

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY="$display"

eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
# The accessibility bus and its registry.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
sleep 1

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$folder/Kumipo" >/dev/null 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/atspi_list.py"
