#!/usr/bin/env bash
# Installs the build (stripped) into a temporary prefix and checks what a user gets: exactly the
# program, its three plug-ins, its registration helper and the platform libraries in
# <prefix>/lib/lorvex, the launcher in <prefix>/bin, the desktop entry, icons, copyright and
# change log in <prefix>/share, run paths of $ORIGIN only, and a prefix that still works after it
# is moved; one real start and end of the installed program on a private X server; and the Debian
# package built from the same build holds the same files, depends on what the binaries link, runs
# no maintainer script, and passes lintian (every tag it keeps is overridden with a reason).
#   install-test.sh CMAKE BUILD_DIR LAUNCHER_SOURCE
set -uo pipefail
cmake=$1 build=$2 launcher_source=$3

# shellcheck source=cmake/test-lib.sh
source "$(dirname "$0")/test-lib.sh"
require_tools xvfb-run xdotool desktop-file-validate dpkg-deb dpkg-shlibdeps readelf file lintian
# Everything below runs with a private X server of its own.
run_on_private_display "$@"

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-install.XXXXXX")
pid=
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  # The program started here does not outlive the test.
  end_process "$pid"
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# Exactly these files, nothing else (no tests, fixtures, tools or benchmarks).
expected="bin/lorvex
lib/lorvex/Lorvex
lib/lorvex/Lorvex1.dll
lib/lorvex/Lorvex2.dll
lib/lorvex/Lorvex3.dll
lib/lorvex/README.HTM
lib/lorvex/liblorvexcom.so.1
lib/lorvex/liblorvexforms.so
lib/lorvex/liblorvexruntime.so
lib/lorvex/liblorvexsystem.so
lib/lorvex/lorvex-regsvr
share/applications/lorvex.desktop
share/doc/lorvex/changelog.gz
share/doc/lorvex/copyright
share/icons/hicolor/256x256/apps/lorvex.png
share/icons/hicolor/32x32/apps/lorvex.png"
files_of() { (cd "$1" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); }
actual=$(files_of "$prefix")
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

for f in bin/lorvex lib/lorvex/Lorvex lib/lorvex/lorvex-regsvr; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done
# The readme the about box names lies beside the program, as it was built.
cmp -s "$prefix/lib/lorvex/README.HTM" "$build/bin/README.HTM" ||
  fail "README.HTM beside the installed program is missing or differs from the build's"
platform="liblorvexruntime.so liblorvexsystem.so liblorvexcom.so.1 liblorvexforms.so"

# Every installed binary looks for libraries in its own folder only: a run path of $ORIGIN
# alone, never a folder of the build machine or the working folder; and it is stripped.
check_binaries() {
  local root=$1 f runpath sections count=0
  while IFS= read -r f; do
    readelf -h "$f" >/dev/null 2>&1 || continue
    count=$((count + 1))
    runpath=$(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    # shellcheck disable=SC2016 # the literal $ORIGIN
    [ "$runpath" = '$ORIGIN' ] || fail "${f#"$root"/} has run path '$runpath', not \$ORIGIN alone"
    sections=$(readelf -S "$f")
    grep -q -e '\.symtab' -e '\.debug_' <<<"$sections" && fail "${f#"$root"/} is not stripped"
  done < <(find "$root" -type f)
  [ "$count" -ge 5 ] || fail "only $count binaries found under $root"
}
check_binaries "$prefix"

# The menu entry: valid, starting the launcher on the PATH, with an icon of the theme at both
# sizes.
desktop=$prefix/share/applications/lorvex.desktop
desktop-file-validate "$desktop" >"$work/validate.log" 2>&1 ||
  fail "the desktop entry does not validate: $(cat "$work/validate.log")"
grep -qx 'Exec=lorvex' "$desktop" || fail "the desktop entry does not start the launcher"
grep -qx 'Icon=lorvex' "$desktop" || fail "the desktop entry does not name the icon"
for size in 32 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/lorvex.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
    fail "the ${size}-pixel icon is: $(file -b "$icon")"
done

# The prefix moves as a whole: the loader still finds the platform libraries beside the program.
moved=$work/moved
mv "$prefix" "$moved"
deps=$(ldd "$moved/lib/lorvex/Lorvex")
for lib in $platform; do
  grep -q "$lib => $moved/lib/lorvex/$lib" <<<"$deps" ||
    fail "the program does not load $lib beside itself:
$deps"
done
grep -q "not found" <<<"$deps" && fail "unresolved libraries:
$deps"
for f in Lorvex1.dll Lorvex2.dll Lorvex3.dll; do
  # ldd's whole answer is read first: grep -q stops reading early, and with pipefail the SIGPIPE
  # that a writer then gets would fail the check at random.
  deps=$(ldd "$moved/lib/lorvex/$f")
  grep -q "liblorvexcom.so.1 => $moved/lib/lorvex/" <<<"$deps" ||
    fail "$f does not load the object model's library beside itself"
  # A plug-in needs neither Qt Widgets nor Qt PrintSupport.
  grep -q -e "libQt6Widgets" -e "libQt6PrintSupport" -e "liblorvexforms" <<<"$(readelf -d "$moved/lib/lorvex/$f")" &&
    fail "$f depends on Qt Widgets, Qt PrintSupport or the forms library"
done

# The launcher, called through a link from another folder, runs the program of its own prefix
# with the arguments it was given (a stand-in program that reports how it was called).
fake=$work/fake
mkdir -p "$fake/bin" "$fake/lib/lorvex" "$work/path"
cp "$launcher_source" "$fake/bin/lorvex"
# shellcheck disable=SC2016 # written as it stands, for the stand-in to expand
printf '#!/bin/sh\necho "$0|$#|$1|$2"\n' >"$fake/lib/lorvex/Lorvex"
chmod +x "$fake/bin/lorvex" "$fake/lib/lorvex/Lorvex"
ln -s "$fake/bin/lorvex" "$work/path/lorvex"
got=$(PATH="$work/path:$PATH" lorvex "two words" second)
[ "$got" = "$fake/lib/lorvex/Lorvex|2|two words|second" ] || fail "the launcher ran: $got"

# One start and end of the real program through the moved prefix's launcher, as the menu entry
# starts it: the about box comes first, OK brings the main window, its end button ends the
# program with code 0, and the plug-ins registered at the start are unregistered again.
# The prefix is read-only for the program, as a package under /usr is, and holds a file that is
# no plug-in, so the start reports at least one error (more without a default printer); each
# is answered with Cancel. Every report lands in the user's state folder without one failure
# message.
printf 'not a library\n' >"$moved/lib/lorvex/Lorvex9.dll"
chmod -R a-w "$moved"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Root writes anywhere; without the two capabilities that override file modes it obeys them.
  # shellcheck disable=SC2054 # one argument: the capabilities to drop
  as_user=(setpriv --bounding-set -dac_override,-dac_read_search)
  "${as_user[@]}" true || fail "setpriv cannot drop the capabilities that override file modes"
fi
state_log=$HOME/.local/state/lorvex/Lorvex.EPT
[ -z "${XDG_STATE_HOME:-}" ] || state_log=$XDG_STATE_HOME/lorvex/Lorvex.EPT
# Clicks at x, y inside window $1.
click_in() {
  # shellcheck disable=SC2034 # what the eval below sets, kept local
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}
store=$XDG_RUNTIME_DIR/lorvex/com-registry
run_program() {
  env -u QT_QPA_PLATFORM "${as_user[@]}" "$moved/bin/lorvex" >"$work/run.log" 2>&1 &
  pid=$!
  local about='' main='' error started reports=0
  started=$(now_ms)
  while [ -z "$about" ] && [ $(($(now_ms) - started)) -lt 20000 ] && kill -0 "$pid" 2>/dev/null; do
    about=$(windows '')
    sleep 0.1
  done
  [ "$(grep -c . <<<"$about")" -eq 1 ] || { fail "no about box"; return; }
  # The about box's OK button, 200,256 and 65 x 30 pixels inside it.
  click_in "$about" 232 271
  started=$(now_ms)
  while [ $(($(now_ms) - started)) -lt 20000 ] && kill -0 "$pid" 2>/dev/null; do
    error=$(windows '^Fehler / Error! $' | head -n 1)
    if [ -n "$error" ]; then
      xdotool windowfocus --sync "$error" key alt+a
      reports=$((reports + 1))
      sleep 0.3
      continue
    fi
    main=$(windows '^Lorvex  2\.[0-9][0-9]\.[0-9]{4}$')
    [ -n "$main" ] && break
    # Anything else, such as a message that the log could not be written, is a failure.
    local w name
    for w in $(windows ''); do
      name=$(xdotool getwindowname "$w" 2>/dev/null)
      [[ $name =~ ^(Fehler\ /\ Error!\ |Lorvex\ \ 2\..*)$ ]] && continue
      fail "an unexpected window '$name' came up"
      return
    done
    sleep 0.1
  done
  echo "the start reported $reports errors"
  [ $reports -ge 1 ] || fail "the file that is no plug-in was not reported"
  local logged
  logged=$(grep -c 'F E H L E R P R O T O K O L L' "$state_log" 2>/dev/null)
  [ "${logged:-0}" -eq $reports ] || fail "$state_log holds ${logged:-no} entries for $reports reports"
  [ ! -e "$moved/lib/lorvex/Lorvex.EPT" ] || fail "a log was written in the read-only program folder"
  [ "$(grep -c . <<<"$main")" -eq 1 ] || { fail "no main window"; return; }
  [ "$(grep -c '^Lorvex[123]\.clsPicture=' "$store" 2>/dev/null)" -eq 3 ] ||
    fail "the three plug-ins are not registered while the program runs"
  # The end button: third in the tool strip along the right edge (1.15 times 38 pixels wide).
  # shellcheck disable=SC2034 # what the eval below sets, kept local
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  click_in "$main" "$(awk -v w="$WIDTH" 'BEGIN { printf "%d", w - 1.15 * 38 + 0.5 + 23 }')" 125
  started=$(now_ms)
  while kill -0 "$pid" 2>/dev/null; do
    [ $(($(now_ms) - started)) -lt 5000 ] || { fail "the program still runs 5 s after the end click"; return; }
    sleep 0.05
  done
  wait "$pid"
  local code=$?
  pid=
  [ $code -eq 0 ] || fail "the installed program ended with $code"
  grep -qi -e '^Lorvex' -e 'clsPicture' "$store" && fail "plug-ins are still registered after the end"
}
run_program
chmod -R u+w "$moved"
[ $failures -eq 0 ] || { echo "the program's output:"; cat "$work/run.log"; }

# The Debian package from this build holds what the install holds (and its lintian overrides),
# under /usr, stripped, with run paths of $ORIGIN alone; it depends on what the binaries link and
# on nothing else, and runs no maintainer script (the libraries' folder is no ldconfig folder).
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
  >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/package/*.deb 2>/dev/null)
if [ -f "$deb" ]; then
  echo "package contents of $(basename "$deb"):"
  dpkg-deb -c "$deb"
  dpkg-deb -x "$deb" "$work/unpacked"
  packaged=$(files_of "$work/unpacked")
  mapfile -t installed <<<"$actual"
  want=$( (printf 'usr/%s\n' "${installed[@]}"; echo usr/share/lintian/overrides/lorvex) | LC_ALL=C sort)
  [ "$packaged" = "$want" ] || fail "package files differ from the install:
$(diff <(echo "$want") <(echo "$packaged"))"
  check_binaries "$work/unpacked"
  depends=$(dpkg-deb -f "$deb" Depends)
  for dep in libqt6widgets6 libqt6printsupport6 libqt6gui6 libc6 libcups2 qt6-translations-l10n; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "the package does not depend on $dep: $depends"
  done
  # Qt's X11 platform plug-in and CUPS print support come with libqt6gui6 and
  # libqt6printsupport6; the program runs no CUPS command.
  for dep in qt6-qpa-plugins cups-client; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" && fail "the package depends on $dep, which it does not use"
  done
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm|triggers')
  [ -z "$scripts" ] || fail "the package has maintainer scripts or triggers: $scripts"
  zcat "$work/unpacked/usr/share/doc/lorvex/changelog.gz" | head -n 1 |
    grep -q "^lorvex ($(dpkg-deb -f "$deb" Version)) " || fail "the change log's newest entry is not this version"
  # Any error or warning that the package's overrides do not explain fails.
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v '^running with root' "$work/lintian.log")"
else
  fail "no package was built"
fi

[ $failures -eq 0 ] && echo "install layout, program run and package OK"
exit $((failures > 0))
