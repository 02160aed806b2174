#!/usr/bin/env bash
# The launcher of a program folder whose path holds a space and every
# character that the Exec key's quoting escapes (" $ ` \): the entry
# validates, a desktop menu's reading of its Exec starts exactly
# the folder's program, and uninstalling removes the entry and icons but
# leaves the folder. Everything happens in a temporary folder.
set -euo pipefail
repo="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/share" HOME="$tmp/home"
mkdir -p "$HOME"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

folder="$tmp/My \"Kumipo\" \$HOME \`x\` back\\slash"
mkdir -p "$folder" "$tmp/icons"
printf '#!/bin/sh\n' >"$folder/Kumipo"
chmod +x "$folder/Kumipo"
echo data >"$folder/Bk_Kumipo.xls"
for size in 48 128 256; do echo "png $size" >"$tmp/icons/kumipo-$size.png"; done

"$repo/scripts/launcher.sh" install "$folder" "$tmp/icons" >/dev/null
entry="$XDG_DATA_HOME/applications/kumipo.desktop"
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the entry does not validate"
fi
grep -qx 'Name\[ja\]=クミポ' "$entry" || fail "no Japanese name"
grep -qx 'Icon=kumipo' "$entry" || fail "no icon name"
for size in 48 128 256; do
  [ -f "$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/kumipo.png" ] || fail "no ${size}px icon"
done

# Exec read back as a desktop menu reads it: the program's path, one argument.
if /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  argv0="$(/usr/bin/python3 - "$entry" <<'PY'
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
ok, argv = GLib.shell_parse_argv(info.get_commandline())
assert ok and len(argv) == 1, argv
print(argv[0], end="")
PY
)"
  [ "$argv0" = "$folder/Kumipo" ] || fail "Exec starts '$argv0'"
fi

"$repo/scripts/launcher.sh" uninstall >/dev/null
[ ! -e "$entry" ] || fail "the entry stayed"
[ ! -e "$XDG_DATA_HOME/icons/hicolor/48x48/apps/kumipo.png" ] || fail "an icon stayed"
[ "$(cat "$folder/Bk_Kumipo.xls")" = data ] || fail "the diary was touched"
echo "launcher: ok"
