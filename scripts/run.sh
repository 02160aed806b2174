#!/usr/bin/env bash
# Starts a Kumipo program folder's executable, or explains why it can't.
set -u
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
Kumipo needs a display, and none was found (DISPLAY and WAYLAND_DISPLAY are not set).
Run it from a desktop session, or start it under a virtual display:
    xvfb-run -a make run
MSG
  exit 1
fi
exec "$exe"
