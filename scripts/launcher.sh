#!/usr/bin/env bash
# The desktop launcher of an installed program folder, for the current user.
#   launcher.sh install <program folder> <icon folder>   desktop entry and icons
#   launcher.sh uninstall                                 removes both again
# Only the launcher and the icons are touched; the program folder and the
# diary in it are never removed.
set -euo pipefail

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
entry="$data_home/applications/kumipo.desktop"
icon_root="$data_home/icons/hicolor"
sizes=(48 128 256)

refresh_caches() {
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$data_home/applications" 2>/dev/null || true
  fi
  if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$icon_root/index.theme" ]; then
    gtk-update-icon-cache -q -t "$icon_root" 2>/dev/null || true
  fi
}

# A path as one argument of the entry's Exec key: quoted, with the characters
# that the desktop-entry format reserves escaped.
exec_argument() {
  local s="$1"
  s="${s//\\/\\\\\\\\}"
  s="${s//\"/\\\\\"}"
  s="${s//\`/\\\\\`}"
  s="${s//\$/\\\\\$}"
  s="${s//%/%%}"
  printf '"%s"' "$s"
}

case "${1:-}" in
  install)
    folder="$(realpath -m -- "$2")"
    icons="$3"
    exe="$folder/Kumipo"
    if [ ! -x "$exe" ]; then
      echo "launcher: $exe is not there; install the program folder first" >&2
      exit 1
    fi
    if [[ "$folder" == *$'\n'* ]]; then
      echo "launcher: the program folder's path holds a line break; no launcher made" >&2
      exit 1
    fi
    if [[ "$folder" == *%* ]]; then
      echo "launcher: note: menus built on GLib do not start a program whose path holds '%'" >&2
    fi
    for size in "${sizes[@]}"; do
      install -D -m 644 "$icons/kumipo-$size.png" "$icon_root/${size}x${size}/apps/kumipo.png"
    done
    mkdir -p "$(dirname "$entry")"
    tmp="$(mktemp --suffix=.desktop "$(dirname "$entry")/.kumipo-XXXXXX")"
    cat >"$tmp" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.0
Name=Kumipo
Name[ja]=クミポ
GenericName=Diet diary
GenericName[ja]=ダイエット日記
Comment=Record your weight, body fat, meals and exercise day by day
Comment[ja]=体重・体脂肪率・食事と運動を毎日記録します
Exec=$(exec_argument "$exe")
TryExec=${exe//\\/\\\\}
Icon=kumipo
Terminal=false
Categories=Utility;
Keywords=diet;weight;diary;ダイエット;体重;
StartupWMClass=Kumipo
ENTRY
    chmod 644 "$tmp"
    if command -v desktop-file-validate >/dev/null 2>&1 && ! desktop-file-validate "$tmp"; then
      rm -f "$tmp"
      echo "launcher: the desktop entry did not validate" >&2
      exit 1
    fi
    mv -f "$tmp" "$entry"
    refresh_caches
    echo "launcher: $entry -> $exe"
    ;;
  uninstall)
    rm -f "$entry"
    for size in "${sizes[@]}"; do
      rm -f "$icon_root/${size}x${size}/apps/kumipo.png"
    done
    refresh_caches
    echo "launcher: removed $entry and the Kumipo icons; the program folder and your diary stay where they are"
    ;;
  *)
    echo "usage: launcher.sh install <program folder> <icon folder> | uninstall" >&2
    exit 2
    ;;
esac
