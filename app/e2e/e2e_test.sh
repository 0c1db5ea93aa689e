#!/usr/bin/env bash
# The real program as a person runs it: started from a folder of its own under Xvfb, driven with
# real mouse clicks and key presses, printing on the CUPS default printer.
#
#   e2e_test.sh BIN_DIR FIXTURES_DIR CHECKER ARTWORK_DIR SHOTS_DIR
#
# Run 1: close the about box, pick Scalu, value 50, the back side and 2 copies, print, switch to
# English, end. The preview, the printed PDF, the job's copies, the registration store, the
# settings and the exit are checked. Run 2: a text file named like a plug-in lies first in the
# folder; the error dialog shows once, is ignored, and the good currencies are listed.
#
# Screenshots go to SHOTS_DIR (kept after the run). Exit 77 when no printer queue of
# scripts/test is there.
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 BIN_DIR FIXTURES_DIR CHECKER ARTWORK_DIR SHOTS_DIR" >&2
  exit 2
fi
bin=$1 fixtures=$2 check=$3 artwork=$4 shots=$5

if [ -z "${LORVEX_CUPS_PDF_DIR:-}" ]; then
  echo "SKIPPED: LORVEX_CUPS_PDF_DIR is not set, so there is no cups-pdf default printer whose"
  echo "pages this test can read back; scripts/test starts one (scripts/cups-pdf-printer)."
  exit 77
fi
for tool in xvfb-run xdotool xwd pdfinfo pdftoppm ipptool lpstat; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing (scripts/setup installs it)"
    exit 1
  }
done

# Everything below runs on a private X server of its own.
if [ -z "${LORVEX_E2E_DISPLAY_READY:-}" ]; then
  export LORVEX_E2E_DISPLAY_READY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-e2e.XXXXXX")
rm -rf "$shots"
mkdir -p "$shots"
scalu=("$artwork/sheet_Lorvex2.jpg" "$artwork/sheet_Lorvex1.jpg" "$artwork/sheet_Lorvex3.jpg")
brindel=("$artwork/sheet_Lorvex1.jpg" "$artwork/sheet_Lorvex2.jpg" "$artwork/sheet_Lorvex3.jpg")
pimbo=("$artwork/sheet_Lorvex3.jpg" "$artwork/sheet_Lorvex1.jpg" "$artwork/sheet_Lorvex2.jpg")
export QT_QPA_PLATFORM=xcb
store=${XDG_RUNTIME_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}}/lorvex/com-registry
settings=${XDG_CONFIG_HOME:-$HOME/.config}/Lorvex/Lorvex.ini

pid=
shot_no=0
passed=0

# However the run ends, the program started last does not outlive it.
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    sleep 0.3
    kill -9 "$pid" 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now_ms() { date +%s%3N; }

log() { echo "[$(date +%T.%3N)] $*"; }

# A screenshot of the whole screen as PNG; its path goes to $shot_path.
shot_path=
shot() {
  shot_no=$((shot_no + 1))
  local name
  name=$(printf '%s/%02d-%s' "$shots" "$shot_no" "$1")
  if xwd -root -silent >"$name.xwd" 2>/dev/null && "$check" png "$name.xwd" "$name.png" >/dev/null; then
    rm -f "$name.xwd"
    shot_path=$name.png
  else
    shot_path="(no screenshot: xwd failed)"
  fi
}

# Shows what was seen, ends the program by its id and fails the test.
fail() {
  echo "FAIL: $*"
  shot failure
  echo "screenshot of what was on the screen: $shot_path"
  if [ -n "$pid" ]; then
    kill -0 "$pid" 2>/dev/null && echo "the program (process $pid) still runs" ||
      echo "the program (process $pid) has ended"
  fi
  echo "windows of the program:"
  list_windows | sed 's/^/  /'
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    sleep 0.5
    kill -9 "$pid" 2>/dev/null
  fi
  for f in "$work"/run*.log; do
    [ -s "$f" ] && { echo "--- $f"; tail -n 30 "$f"; }
  done
  echo "screenshots: $shots"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}

pass() {
  passed=$((passed + 1))
  log "ok: $*"
}

# A wrong result that leaves the run able to go on: counted, and the run goes on.
failed=0
fault() {
  failed=$((failed + 1))
  log "FAIL: $*"
}

list_windows() {
  [ -n "$pid" ] || return 0
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/^ *//p' | tr '\n' ' ')"
  done
}

# Visible windows of the program whose title matches the pattern (all when it is empty).
windows() {
  if [ -n "$1" ]; then
    xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null
  else
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null
  fi
}

# Whether window $1 of the program is on the screen.
visible() { grep -qx "$1" <<<"$(windows "")"; }

# Waits up to $2 seconds for exactly one visible window matching $1; prints its id.
wait_window() {
  local pattern=$1 limit=$(($2 * 1000)) start found
  start=$(now_ms)
  while [ $(($(now_ms) - start)) -lt "$limit" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    found=$(windows "$pattern")
    if [ "$(echo "$found" | grep -c .)" -eq 1 ]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds until no visible window matches $1.
wait_gone() {
  local limit=$(($2 * 1000)) start
  start=$(now_ms)
  while [ $(($(now_ms) - start)) -lt "$limit" ]; do
    [ -z "$(windows "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}

# Sets X, Y, WIDTH, HEIGHT to the window's inner area on the screen.
geometry() {
  local out
  out=$(xdotool getwindowgeometry --shell "$1") || fail "window $1 has no geometry"
  eval "$out"
}

# A real click at screen position x, y; the pointer then leaves so no tooltip covers anything.
click() {
  xdotool mousemove --sync "$1" "$2" click 1 || fail "xdotool could not click at $1,$2"
  sleep 0.15
}
rest_pointer() { xdotool mousemove --sync 1279 1023 >/dev/null 2>&1; }

# The window shown last has the keyboard focus; without a window manager a window that lost it
# is given it back directly.
focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
  log "window $1 has no keyboard focus; giving it"
  xdotool windowfocus --sync "$1" 2>/dev/null || fail "window $1 cannot take the keyboard focus"
}

# Keys go to the window that has the keyboard focus, as a person's would.
keys() { xdotool key --delay 40 "$@" || fail "xdotool could not press $*"; }
type_text() { xdotool type --delay 60 "$1" || fail "xdotool could not type $1"; }

# Repeats a screenshot check until it passes (the window may still be painting), up to $1 s.
# Keeps the last screenshot's path in $seen and the checker's words in $said.
seen= said=
see() {
  local limit=$(($1 * 1000)) label=$2 start
  shift 2
  start=$(now_ms)
  while :; do
    shot "$label"
    seen=$shot_path
    if said=$("$check" preview "$seen" "$@" 2>&1); then
      return 0
    fi
    [ $(($(now_ms) - start)) -lt "$limit" ] || return 1
    # Only the last try is kept.
    rm -f "$seen"
    shot_no=$((shot_no - 1))
    sleep 0.3
  done
}

# Control places in the main window, from its inner size (the layout's rules, in pixels; the
# twips of the design divided by 15).
layout() {
  local w=$1 h=$2
  # The tool strip along the right edge, 1.15 times the 38-pixel print button wide; each button
  # 4 pixels inside it; button centres 19 pixels in.
  strip=$(awk -v w="$w" 'BEGIN { printf "%d", w - 1.15 * 38 + 0.5 }')
  but_x=$((strip + 4 + 19))
  print_y=$((3 + 19))                                         # PicBut(0)
  end_y=$((2 * 38 + 30 + 19))                                 # PicBut(2)
  english_y=$(awk 'BEGIN { printf "%d", 8.5 * 38 + 3 + 19 }') # PicBut(11)
  # The page at 5 % of the width and 2 % of the height, 0.65 * H wide; the selection frame
  # beside it, 0.15 of the page's width further right.
  local page_left page_width
  page_left=$(awk -v w="$w" 'BEGIN { printf "%d", 0.05 * w + 0.5 }')
  page_width=$(awk -v h="$h" 'BEGIN { printf "%d", 0.65 * h + 0.5 }')
  frame_x=$(awk -v l="$page_left" -v p="$page_width" 'BEGIN { printf "%d", l + 1.15 * p }')
  frame_y=$(awk -v h="$h" 'BEGIN { printf "%d", 0.02 * h + 0.5 }')
  # Inside the frame: currency list at 24,24 and side list at 24,72 (113 wide); the value
  # option k at 45, 112 + 24 (k - 1); the copies box at 96,400 (33 x 19).
  currency_x=$((frame_x + 24 + 40)) currency_y=$((frame_y + 24 + 10))
  side_x=$((frame_x + 24 + 40)) side_y=$((frame_y + 72 + 10))
  copies_x=$((frame_x + 96 + 16)) copies_y=$((frame_y + 400 + 9))
}
option_y() { echo $((frame_y + 112 + 24 * ($1 - 1) + 8)); }
option_x() { echo $((frame_x + 45 + 8)); }

# Opens a drop-down list with a click, picks the entry that starts with the typed text, and
# waits for the list to close again.
choose() {
  local x=$1 y=$2 text=$3 before popup
  before=$(windows "" | sort)
  click "$x" "$y"
  local start
  start=$(now_ms)
  while :; do
    popup=$(comm -13 <(echo "$before") <(windows "" | sort) | head -n 1)
    [ -n "$popup" ] && break
    [ $(($(now_ms) - start)) -lt 5000 ] || fail "the list at $x,$y did not open"
    sleep 0.1
  done
  # The open list takes the keyboard once it is mapped; give it a moment to paint.
  sleep 0.2
  type_text "$text"
  keys Return
  start=$(now_ms)
  while visible "$popup"; do
    [ $(($(now_ms) - start)) -lt 5000 ] || fail "the list at $x,$y did not close"
    sleep 0.1
  done
}

# Starts a copy of the program from folder $1; waits for the about box and closes it with OK.
start_program() {
  local folder=$1 logfile=$2
  "$folder/Lorvex" >"$logfile" 2>&1 &
  pid=$!
  log "started $folder/Lorvex as process $pid"
  # The about box comes first; it is the program's only window then.
  local about
  about=$(wait_window "" 20) || fail "no about box within 20 s"
  geometry "$about"
  [ "$WIDTH" -eq 356 ] && [ "$HEIGHT" -eq 329 ] ||
    fail "the first window is not the about box (${WIDTH}x$HEIGHT)"
  shot about-box
  pass "the about box shows first: $shot_path"
  # Its OK button: 200,256 and 65 x 30 pixels inside the box.
  click $((X + 232)) $((Y + 271))
  rest_pointer
  wait_gone_window "$about" 10 || fail "the about box did not close on OK"
}

wait_gone_window() {
  local start limit=$(($2 * 1000))
  start=$(now_ms)
  while visible "$1"; do
    [ $(($(now_ms) - start)) -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# Entries of the registration store that name a plug-in or its class (the first line is the
# store's own header comment).
registered() {
  grep -v '^#' "$store" 2>/dev/null | grep -i -e 'lorvex' -e 'clsPicture'
}

main_title='^Lorvex  2\.[0-9][0-9]\.[0-9]{4}$'
dialog_title='^Fehler / Error! $'

# Clicks the end button and waits for the program to end; checks its exit code and time.
end_program() {
  local started code
  started=$(now_ms)
  click $((X + but_x)) $((Y + end_y))
  while kill -0 "$pid" 2>/dev/null; do
    [ $(($(now_ms) - started)) -lt 5000 ] || fail "the program still runs 5 s after the end click"
    sleep 0.05
  done
  wait "$pid"
  code=$?
  local took=$(($(now_ms) - started))
  pid=
  [ "$code" -eq 0 ] || fail "the program ended with exit code $code"
  pass "the program ended with code 0, $took ms after the end click"
}

# The print jobs of the default printer over IPP: "id,name,copies,state" lines.
printer_name=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
[ -n "$printer_name" ] || fail "no CUPS default printer"
cat >"$work/jobs.test" <<'EOF'
{
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name $user
  ATTR keyword which-jobs all
  ATTR keyword requested-attributes job-id,job-name,copies,job-state
  DISPLAY job-id
  DISPLAY job-name
  DISPLAY copies
  DISPLAY job-state
}
EOF
jobs() {
  ipptool -c "ipp://localhost/printers/$printer_name" "$work/jobs.test" 2>/dev/null |
    grep -E '^[0-9]+,'
}

"$check" printer || fail "this test is written for the A4 cups-pdf queue of scripts/cups-pdf-printer"

# ---------------------------------------------------------------------------------------------
log "run 1: the happy path"
prog1=$work/program1
mkdir -p "$prog1"
for f in Lorvex Lorvex1.dll Lorvex2.dll Lorvex3.dll liblorvexplatform.so lorvex-regsvr; do
  cp "$bin/$f" "$prog1/" || fail "cannot copy $bin/$f"
done
last_job=$(jobs | cut -d, -f1 | sort -n | tail -n 1)
last_job=${last_job:-0}

start_program "$prog1" "$work/run1.log"
main=$(wait_window "$main_title" 20) || fail "the main window did not show after the about box"
geometry "$main"
log "main window at $X,$Y, ${WIDTH}x$HEIGHT"
layout "$WIDTH" "$HEIGHT"
win=("$X" "$Y" "$WIDTH" "$HEIGHT")

see 20 start "${win[@]}" 0 "${brindel[@]}" ||
  fail "after start the preview does not show the front of Brindel's value 1 ($seen): $said"
pass "after start the preview shows Brindel's value 1, front: $seen"
[ "$(registered | grep -c '^Lorvex[123]\.clsPicture=')" -eq 3 ] ||
  fail "the three plug-ins are not registered while the program runs ($store)"
pass "the three plug-ins are registered while the program runs"

choose $((X + currency_x)) $((Y + currency_y)) Scalu
click $((X + $(option_x))) $((Y + $(option_y 6)))
choose $((X + side_x)) $((Y + side_y)) R
# The copies box: click into it, select its text, type the count.
click $((X + copies_x)) $((Y + copies_y))
focus "$main"
keys ctrl+a
type_text 2
rest_pointer
if see 10 before-print "${win[@]}" 11 "${scalu[@]}"; then
  echo "$said" | sed 's/^/    /'
  pass "before printing the preview shows Scalu's value 50, back side: $seen"
else
  echo "$said" | sed 's/^/    /'
  fault "the preview does not show the back of Scalu's value 50 ($seen)"
fi
[ "$(windows "" | grep -c .)" -eq 1 ] || fail "another window is open besides the main window"

click $((X + but_x)) $((Y + print_y))
rest_pointer
# The print runs inside the click; the job then goes through CUPS.
job=
start=$(now_ms)
while [ $(($(now_ms) - start)) -lt 60000 ]; do
  job=$(jobs | awk -F, -v last="$last_job" '$1 > last && $2 == "Lorvex" && $4 == "completed"' | tail -n 1)
  [ -n "$job" ] && break
  [ -z "$(windows "$dialog_title")" ] || fail "the print button brought up the error dialog"
  sleep 0.3
done
[ -n "$job" ] || fail "no completed print job of the program within 60 s (jobs: $(jobs | tail -n 3 | tr '\n' ' '))"
job_id=${job%%,*}
copies=$(echo "$job" | cut -d, -f3)
if [ "$copies" = 2 ]; then
  pass "print job $job_id completed with 2 copies"
else
  fault "print job $job_id has ${copies:-1} copies, not 2"
fi
pdf=
start=$(now_ms)
while [ $(($(now_ms) - start)) -lt 20000 ]; do
  pdf=$(ls -t "$LORVEX_CUPS_PDF_DIR"/*-job_"$job_id".pdf 2>/dev/null | head -n 1)
  [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
  pdf=
  sleep 0.3
done
[ -n "$pdf" ] || fail "no PDF of job $job_id in $LORVEX_CUPS_PDF_DIR"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 2 ] || fault "the PDF of job $job_id has ${pages:-no} pages, not the 2 copies of one page"
cp "$pdf" "$shots/printed.pdf"
pdftoppm -r 60 -f 1 -l 1 -singlefile -png "$pdf" "$shots/printed-page" >/dev/null 2>&1
sheet_report=$("$check" sheet "$pdf" 87.5 44.8 6 11 "${scalu[@]}" 2>&1)
sheet_ok=$?
echo "$sheet_report" | sed 's/^/    /'
if [ "$sheet_ok" -eq 0 ]; then
  pass "the printed page holds six whole notes of Scalu's value 50, back, at 87.5 x 44.8 mm: $shots/printed-page.png"
else
  fault "the printed page is not six whole notes of Scalu's value 50, back, at 87.5 x 44.8 mm ($shots/printed.pdf, $shots/printed-page.png)"
fi

click $((X + but_x)) $((Y + english_y))
rest_pointer
if see 10 english "${win[@]}" 10 "${scalu[@]}"; then
  pass "the English button brought the front back: $seen"
else
  echo "$said" | sed 's/^/    /'
  fault "after the English button the preview does not show the front again ($seen)"
fi

end_program
if [ -n "$(registered)" ]; then
  fault "plug-ins are still registered after the end: $(registered | head -n 3)"
else
  pass "no plug-in is registered any more"
fi
if grep -qx 'Sprache=" 1000"' "$settings" 2>/dev/null; then
  pass "the settings hold Sprache=\" 1000\""
else
  fault "the settings do not hold Sprache=\" 1000\": $(cat "$settings" 2>&1)"
fi

# ---------------------------------------------------------------------------------------------
log "run 2: a text file named like a plug-in"
prog2=$work/program2
mkdir -p "$prog2"
for f in Lorvex Lorvex1.dll Lorvex2.dll Lorvex3.dll liblorvexplatform.so lorvex-regsvr; do
  cp "$bin/$f" "$prog2/" || fail "cannot copy $bin/$f"
done
cp "$fixtures/LorvexText.dll" "$prog2/Lorvex0.dll" || fail "cannot copy the text fixture"
ept=$prog2/Lorvex.EPT

start_program "$prog2" "$work/run2.log"
dialog=$(wait_window "$dialog_title" 20) || fail "no error dialog after the about box"
[ -n "$(windows "$main_title")" ] && fail "the main window shows before the error is answered"
shot error-dialog
pass "the error dialog shows: $shot_path"
entries=$(grep -c 'F E H L E R P R O T O K O L L' "$ept" 2>/dev/null)
if [ "${entries:-0}" -eq 1 ] && grep -qP '^ {10}Modul:\tfrmLorvex\r$' "$ept" &&
  grep -qP '^ {10}Prozedur / procedure:\tAddPicture\r$' "$ept"; then
  pass "the protocol log holds one entry naming frmLorvex and AddPicture"
else
  fault "the protocol log $ept does not hold one entry naming frmLorvex and AddPicture: $(tr -d '\r' <"$ept" 2>&1)"
fi

# Alt+I is the access key of "Ignorieren   Ignore".
focus "$dialog"
keys alt+i
wait_gone "$dialog_title" 10 || fail "the error dialog did not close on Alt+I"
main=$(wait_window "$main_title" 20) || fail "the main window did not show after Ignore"
geometry "$main"
layout "$WIDTH" "$HEIGHT"
win=("$X" "$Y" "$WIDTH" "$HEIGHT")
see 20 run2-start "${win[@]}" 0 "${brindel[@]}" ||
  fail "after Ignore the preview does not show the first good currency, Brindel ($seen): $said"
pass "after Ignore the main window shows Brindel: $seen"
choose $((X + currency_x)) $((Y + currency_y)) Pimbo
rest_pointer
see 10 run2-pimbo "${win[@]}" 0 "${pimbo[@]}" ||
  fail "Pimbo cannot be chosen from the currency list ($seen): $said"
pass "the last good currency, Pimbo, is listed and shows: $seen"
[ -z "$(windows "$dialog_title")" ] || fail "a second error dialog shows"

end_program
entries=$(grep -c 'F E H L E R P R O T O K O L L' "$ept" 2>/dev/null)
if [ "${entries:-0}" -eq 1 ]; then
  pass "at the end the protocol log still holds exactly one entry"
else
  fault "the protocol log holds ${entries:-no} entries at the end, not 1"
fi
if [ -n "$(registered)" ]; then
  fault "plug-ins are still registered after the end of run 2: $(registered | head -n 3)"
else
  pass "no plug-in is registered any more"
fi

rm -rf "$work"
[ "$failed" -eq 0 ] || echo "screenshots and the printed page: $shots"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
