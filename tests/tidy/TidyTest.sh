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
cp "$src/scripts/lib/tidy_run.py" "$src/scripts/lib/tidy_db.py" "$work/scripts/lib/"
cp "$src/.clang-tidy" "$work/.clang-tidy"
# Configured as the program's build is (the options the whole-tree check looks for); SCRATCH_WERROR
# adds what a CI build compiles with: -Werror and a warning option that only GCC knows.
cat >"$work/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(tidy_scratch LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
option(ZORV_UNITY "" ON)
set(ZORV_UNITY_BATCH 16 CACHE STRING "")
option(ZORV_PCH "" OFF)
option(ZORV_TESTS "" ON)
option(ZORV_BENCH "" ON)
option(ZORV_FUZZ "" OFF)
option(SCRATCH_WERROR "" OFF)
set(CMAKE_UNITY_BUILD ${ZORV_UNITY})
if(SCRATCH_WERROR)
  add_compile_options(-Wall -Werror -Wno-subobject-linkage)
endif()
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
# The same check in the batches of a build folder configured as CI's is (-Werror): used as it is.
CXX=g++ cmake -S . -B "$work/build" -G Ninja -DSCRATCH_WERROR=ON >/dev/null
whole_in_build() { env -u TIDY_ALL_DIR BUILD_DIR="$work/build" bash scripts/tidy --all 2>&1; }
out=$(whole_in_build) || fail "the whole tree in the build's batches was refused: $out"
grep -q 'the batches of the build' <<<"$out" || fail "the build's batches were not used: $out"
git checkout -q -b work

# A finding in a changed line: both runs fail and name the check.
long_routine tooLong >>src/a.cpp
git -c user.email=t@t -c user.name=t commit -qam "long routine"
out=$(bash scripts/tidy --all 2>&1) && fail "whole tree: a planted finding passed: $out"
grep -q 'readability-function-size' <<<"$out" || fail "whole tree: the finding is not named: $out"
out=$(whole_in_build) && fail "whole tree in the build's batches: a planted finding passed: $out"
grep -q 'readability-function-size' <<<"$out" || fail "whole tree in the build's batches: the finding is not named: $out"
out=$(bash scripts/tidy 2>&1) && fail "changed lines: a planted finding passed: $out"
grep -q 'readability-function-size' <<<"$out" || fail "changed lines: the finding is not named: $out"
grep -q 'as the build in build compiles it' <<<"$out" || fail "changed lines: the build's commands were not used: $out"
# Without a build folder, one of single files is configured: the same finding.
out=$(BUILD_DIR="$work/none" bash scripts/tidy 2>&1) && fail "changed lines, own folder: a planted finding passed: $out"
grep -q 'readability-function-size' <<<"$out" || fail "changed lines, own folder: the finding is not named: $out"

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
