#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: exactly the program,
# its three plug-ins, its registration helper and the platform library in <prefix>/lib/lorvex,
# the launcher in <prefix>/bin, run paths of $ORIGIN only, and a prefix that still works after it is moved.
#   install-test.sh CMAKE BUILD_DIR LAUNCHER_SOURCE
set -uo pipefail
cmake=$1 build=$2 launcher_source=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# Exactly these files, nothing else (no tests, fixtures, tools or benchmarks).
expected="bin/lorvex
lib/lorvex/Lorvex
lib/lorvex/Lorvex1.dll
lib/lorvex/Lorvex2.dll
lib/lorvex/Lorvex3.dll
lib/lorvex/liblorvexplatform.so
lib/lorvex/lorvex-regsvr"
actual=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

for f in bin/lorvex lib/lorvex/Lorvex lib/lorvex/lorvex-regsvr; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done
for f in Lorvex Lorvex1.dll Lorvex2.dll Lorvex3.dll liblorvexplatform.so lorvex-regsvr; do
  runpath=$(readelf -d "$prefix/lib/lorvex/$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ "$runpath" = '$ORIGIN' ] || fail "$f has run path '$runpath', not \$ORIGIN alone"
done

# The prefix moves as a whole: the loader still finds the platform library beside the program.
moved=$work/moved
mv "$prefix" "$moved"
deps=$(ldd "$moved/lib/lorvex/Lorvex")
grep -q "liblorvexplatform.so => $moved/lib/lorvex/liblorvexplatform.so" <<<"$deps" ||
  fail "the program does not load the platform library beside itself:
$deps"
grep -q "not found" <<<"$deps" && fail "unresolved libraries:
$deps"
for f in Lorvex1.dll Lorvex2.dll Lorvex3.dll; do
  # ldd's whole answer is read first: grep -q stops reading early, and with pipefail the SIGPIPE
  # that a writer then gets would fail the check at random.
  deps=$(ldd "$moved/lib/lorvex/$f")
  grep -q "liblorvexplatform.so => $moved/lib/lorvex/" <<<"$deps" ||
    fail "$f does not load the platform library beside itself"
done

# The launcher, called through a link from another folder, runs the program of its own prefix
# with the arguments it was given (a stand-in program that reports how it was called).
fake=$work/fake
mkdir -p "$fake/bin" "$fake/lib/lorvex" "$work/path"
cp "$launcher_source" "$fake/bin/lorvex"
printf '#!/bin/sh\necho "$0|$#|$1|$2"\n' >"$fake/lib/lorvex/Lorvex"
chmod +x "$fake/bin/lorvex" "$fake/lib/lorvex/Lorvex"
ln -s "$fake/bin/lorvex" "$work/path/lorvex"
got=$(PATH="$work/path:$PATH" lorvex "two words" second)
[ "$got" = "$fake/lib/lorvex/Lorvex|2|two words|second" ] || fail "the launcher ran: $got"

# The real launcher of the moved prefix starts the real program: it is still running after two
# seconds (its about box waits for the user) instead of failing to load or crash.
QT_QPA_PLATFORM=offscreen timeout -k 2 2 "$moved/bin/lorvex" >"$work/run.log" 2>&1
rc=$?
[ $rc -eq 124 ] || fail "the installed program ended with $rc instead of running:
$(cat "$work/run.log")"

[ $failures -eq 0 ] && echo "install layout OK"
exit $((failures > 0))
