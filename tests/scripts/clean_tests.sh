#!/usr/bin/env bash
# make clean's guard: build folders go (the demo's made-up diary with them),
# but never a folder that holds the installed program folder or a diary.
set -euo pipefail
repo="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
layout() {
  rm -rf build other
  mkdir -p build/Kumipo build/KumipoDemo other
  echo demo >build/KumipoDemo/Bk_Kumipo.xls
}

# Nothing of the user's inside: everything named goes.
layout
"$repo/scripts/clean.sh" "$tmp/home/Kumipo" build other missing || fail "a plain clean refused"
[ ! -e build ] && [ ! -e other ] || fail "a build folder stayed"

# A diary left in the build tree (an older build's program folder): nothing goes.
layout
echo mine >build/Kumipo/Bk_Kumipo.xls
if "$repo/scripts/clean.sh" "$tmp/home/Kumipo" other build 2>/dev/null; then fail "removed a diary"; fi
[ "$(cat build/Kumipo/Bk_Kumipo.xls)" = mine ] && [ -d other ] || fail "the refused clean removed something"

# PREFIX inside a build folder: nothing goes.
layout
if "$repo/scripts/clean.sh" "$tmp/build/installed" build 2>/dev/null; then fail "removed the program folder"; fi
[ -d build/Kumipo ] || fail "the refused clean removed something"
echo "clean: ok"
