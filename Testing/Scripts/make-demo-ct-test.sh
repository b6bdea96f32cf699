#!/usr/bin/env bash
# scripts/make-demo-ct.sh builds the generator alone, in the program's build folder, and never
# configures the test build. A stand-in cmake records what it is asked.
set -euo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$CMAKE_CALLS"
if [ "$1" = "-S" ]; then
  mkdir -p "$4" && touch "$4/CMakeCache.txt"
elif [ "$1" = "--build" ]; then
  mkdir -p "$2/Tools/DemoData"
  printf '#!/bin/sh\necho "$@" >"%s/generator"\n' "$(dirname "$CMAKE_CALLS")" >"$2/Tools/DemoData/kavorMakeDemoCT"
  chmod +x "$2/Tools/DemoData/kavorMakeDemoCT"
fi
FAKE
chmod +x "$work/bin/cmake"

fail() {
  echo "FAILED: $1" >&2
  echo "cmake was called with:" >&2
  cat "$work/calls" >&2 || true
  exit 1
}

PATH="$work/bin:$PATH" CMAKE_CALLS="$work/calls" QOR_APP_BUILD_DIR="$work/app" \
  QOR_BUILD_DIR="$work/tests" bash "$top/scripts/make-demo-ct.sh" --small
[ -e "$work/tests" ] && fail "the test build folder was made"
grep -q -- "-B $work/app .*-DQOR_BUILD_TESTING=OFF" "$work/calls" || fail "the program's folder was not configured without tests"
[ "$(grep -c -- '--build' "$work/calls")" = 1 ] || fail "more than one build"
grep -q -- "--build $work/app --target kavorMakeDemoCT " "$work/calls" || fail "not only the generator was built"
[ "$(cat "$work/generator")" = "--small $work/app/DemoCT" ] || fail "the series was not written into the program's folder"

# A configured folder is not configured again.
: >"$work/calls"
PATH="$work/bin:$PATH" CMAKE_CALLS="$work/calls" QOR_APP_BUILD_DIR="$work/app" \
  bash "$top/scripts/make-demo-ct.sh" "$work/series"
grep -q -- "-S" "$work/calls" && fail "a configured folder was configured again"
[ "$(cat "$work/generator")" = "$work/series" ] || fail "the given folder was not used"
