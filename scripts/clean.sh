#!/usr/bin/env bash
# clean.sh <prefix> <folder>...: removes the build folders, unless the
# installed program folder lies inside one of them, or one of them holds a
# diary (a program folder laid out by an older build and used there). The demo
# folder's made-up diary goes with the build.
set -euo pipefail
prefix="$(realpath -m -- "$1")"
shift
for folder in "$@"; do
  [ -e "$folder" ] || continue
  abs="$(realpath -m -- "$folder")"
  if [ "$prefix" = "$abs" ] || [[ "$prefix" == "$abs"/* ]]; then
    echo "clean: $folder holds the program folder $prefix and its diary; not removed" >&2
    exit 1
  fi
  diaries="$(find "$folder" -name Bk_Kumipo.xls -not -path '*/KumipoDemo/*' 2>/dev/null || true)"
  if [ -n "$diaries" ]; then
    echo "clean: $folder holds a diary; move it to your program folder (or delete it yourself) first:" >&2
    echo "$diaries" >&2
    exit 1
  fi
done
for folder in "$@"; do
  rm -rf -- "$folder"
done
