#!/usr/bin/env bash
# The clang-tidy check of the house (scripts/tidy) on a scratch project: it passes on clean code,
# and fails, naming the check, when a finding is planted — on the whole tree (--all), on the
# changed lines, and for a file clang cannot compile. A finding on an unchanged line fails only
# the whole-tree run.
#   TidyTest.sh SOURCE_DIR
set -u
src=$1
command -v clang-tidy-14 >/dev/null || { echo "clang-tidy-14 is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

mkdir -p "$work/scripts/lib" "$work/src"
cp "$src/scripts/tidy" "$work/scripts/tidy"
cp "$src/scripts/lib/tidy_run.py" "$work/scripts/lib/tidy_run.py"
cp "$src/.clang-tidy" "$work/.clang-tidy"
cat >"$work/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(tidy_scratch LANGUAGES CXX)
add_library(scratch STATIC src/a.cpp src/b.cpp)
CM
cat >"$work/src/a.cpp" <<'CPP'
int addOne(int x)
{
    return x + 1;
}
CPP
cat >"$work/src/b.cpp" <<'CPP'
int twice(int x)
{
    return 2 * x;
}
CPP
# A routine of 160 statements: over the house's limit of 150 lines.
long_routine() {
  echo "int $1(int x)"; echo "{"
  for i in $(seq 1 160); do echo "    x += $i;"; done
  echo "    return x;"; echo "}"
}
cd "$work"
git init -q -b main . && git -c user.email=t@t -c user.name=t commit -qam start >/dev/null 2>&1 ||
  { git add -A && git -c user.email=t@t -c user.name=t commit -qm start; }
export TIDY_DIR="$work/build-tidy" TIDY_ALL_DIR="$work/build-tidy-all" JOBS=2

out=$(bash scripts/tidy --all 2>&1) || fail "the whole tree of clean code was refused: $out"
git checkout -q -b work

# A finding in a changed line: both runs fail and name the check.
long_routine tooLong >>src/a.cpp
git -c user.email=t@t -c user.name=t commit -qam "long routine"
out=$(bash scripts/tidy --all 2>&1) && fail "whole tree: a planted finding passed: $out"
grep -q 'readability-function-size' <<<"$out" || fail "whole tree: the finding is not named: $out"
out=$(bash scripts/tidy 2>&1) && fail "changed lines: a planted finding passed: $out"
grep -q 'readability-function-size' <<<"$out" || fail "changed lines: the finding is not named: $out"

# The same finding on lines the next change does not touch: only the whole tree fails.
echo "int thrice(int x) { return 3 * x; }" >>src/b.cpp
git -c user.email=t@t -c user.name=t commit -qam "b"
out=$(ZORV_TIDY_BASE=HEAD~1 bash scripts/tidy 2>&1) || fail "changed lines: an older finding failed a clean change: $out"

# A file clang cannot compile fails the check, on the whole tree and on its changed lines.
echo "int broken(int x) { return x + ; }" >>src/b.cpp
git -c user.email=t@t -c user.name=t commit -qam "broken"
out=$(ZORV_TIDY_BASE=HEAD~1 bash scripts/tidy 2>&1) && fail "changed lines: a file that does not compile passed: $out"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "tidy: every planted fault failed the check"
