#!/usr/bin/env bash
# The real program as a person runs it: started from a folder of its own under Xvfb, driven with
# real mouse clicks and key presses, printing on the CUPS default printer.
#
#   e2e_test.sh BIN_DIR FIXTURES_DIR CHECKER ARTWORK_DIR SHOTS_DIR
#
# Run 1: close the about box, pick Scalu, value 50, the back side and 2 copies, print, switch to
# English, end. The preview, the printed PDF, the job's copies, the registration store, the
# settings and the exit are checked. Run 2: a text file named like a plug-in lies first in the
# folder; the error dialog shows once, is ignored, and the good currencies are listed. Run 3: no
# printer at all, German interface; no dialog at start, the preview shows, the print button asks
# where to save in German, a path that cannot be written is one error whose Retry asks again with
# that path, and the saved file holds one page per copy inside the printable area of 6.35 mm; the
# job's folder is gone after the save and after the end. Run 4: a printer with unprintable
# borders; notes of four values and the coin strip print whole inside its printable area. Run 5: a default printer that
# rejects jobs; one error dialog, one log entry, nothing queued. Run 6: no printer; the program
# ended by a signal while the save dialog asks, and by End in the error dialog, leaves no job
# folder behind. Expected item counts come from the printable area and the size table.
#
# Screenshots go to SHOTS_DIR (kept after the run). Exit 77 when the printer queues of
# scripts/test are not there (a failure under scripts/test).
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 BIN_DIR FIXTURES_DIR CHECKER ARTWORK_DIR SHOTS_DIR" >&2
  exit 2
fi
bin=$1 fixtures=$2 check=$3 artwork=$4 shots=$5

if [ -z "${LORVEX_CUPS_PDF_ROOT:-}" ] || [ -z "${LORVEX_CUPS_QUEUE:-}" ]; then
  echo "the printer queues of scripts/test are not set up, so there is no cups-pdf printer whose"
  echo "pages this test can read back; scripts/test starts them (scripts/cups-pdf-printer)."
  [ -n "${LORVEX_TEST_STRICT:-}" ] && { echo "FAIL: under scripts/test this test must run"; exit 1; }
  echo "SKIPPED"
  exit 77
fi
# shellcheck source=cmake/test-lib.sh
source "$(dirname "$0")/../../cmake/test-lib.sh"
require_tools xvfb-run xdotool xwd pdfinfo pdftoppm ipptool lpstat
# Everything below runs on a private X server of its own.
run_on_private_display "$@"

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-e2e.XXXXXX")
rm -rf "$shots"
mkdir -p "$shots"
scalu=("$artwork/sheet_Lorvex2.jpg" "$artwork/sheet_Lorvex1.jpg" "$artwork/sheet_Lorvex3.jpg")
brindel=("$artwork/sheet_Lorvex1.jpg" "$artwork/sheet_Lorvex2.jpg" "$artwork/sheet_Lorvex3.jpg")
pimbo=("$artwork/sheet_Lorvex3.jpg" "$artwork/sheet_Lorvex1.jpg" "$artwork/sheet_Lorvex2.jpg")
export QT_QPA_PLATFORM=xcb
# The user's private folder: the runtime folder (private under the test runner), else the cache.
store=${XDG_RUNTIME_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}}/lorvex/com-registry
settings=${XDG_CONFIG_HOME:-$HOME/.config}/Lorvex/Lorvex.ini

pid=
# The last window's place and size (geometry).
X=0 Y=0 WIDTH=0 HEIGHT=0
shot_no=0
passed=0

# However the run ends, the program started last does not outlive it.
cleanup() { end_process "$pid"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

log() { echo "[$(date +%T.%3N)] $*"; }

# Indents the lines it reads, under the line that names them.
indent() { sed 's/^/    /'; }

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
  end_process "$pid"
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

# Counted as a pass when the protocol log $1 holds exactly one entry that has a line matching
# each further pattern (grep -P), else as a fault showing the log; $2 says what is expected.
expect_one_entry() {
  local ept=$1 what=$2 entries pattern found=1
  shift 2
  entries=$(grep -c 'F E H L E R P R O T O K O L L' "$ept" 2>/dev/null)
  [ "${entries:-0}" -eq 1 ] || found=0
  for pattern in "$@"; do
    grep -qP "$pattern" "$ept" || found=0
  done
  if [ "$found" -eq 1 ]; then
    pass "the protocol log holds one entry $what"
  else
    fault "the protocol log $ept does not hold one entry $what: $(tr -d '\r' <"$ept" 2>&1)"
  fi
}

list_windows() {
  [ -n "$pid" ] || return 0
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/^ *//p' | tr '\n' ' ')"
  done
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
seen='' said=''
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

# How many items of height $5 (mm) fit on paper of $6 x $7 points whose printable area is the
# PPD-style box $1 $2 $3 $4 (points from the lower left corner), when the column starts $8 mm
# below the top margin: the margins are the area's offsets at 11.8125 dots per millimetre of a
# 300-dpi device plus 1 mm, the paper's height counted in twips at 56.7 per millimetre.
rows_on() {
  awk -v l="$1" -v b="$2" -v r="$3" -v t="$4" -v item="$5" -v w="$6" -v h="$7" -v first="$8" '
    function rint(x) { return (x - int(x) == 0.5 && int(x) % 2 == 0) ? int(x) : int(x + 0.5) }
    function floor(x) { return x < 0 && x != int(x) ? int(x) - 1 : int(x) }
    BEGIN {
      paper = rint(h * 20) / 56.7
      printable = rint((t - b) * 300 / 72) / (300 / 25.4)
      top = rint(rint((h - t) * 300 / 72) / 11.8125)
      bottom = floor(paper - printable - top) + 1
      top += 1
      printf "%d", (printable - top - bottom - first) / item
    }'
}

# The paper and printable area of a PPD's paper $2: "l b r t w h" in points.
ppd_area() {
  local area dim
  area=$(sed -n "s|^\*ImageableArea $2/[^:]*: \"\(.*\)\"|\1|p" "$1" | tr -d '\r')
  dim=$(sed -n "s|^\*PaperDimension $2/[^:]*: \"\(.*\)\"|\1|p" "$1" | tr -d '\r')
  echo "$area $dim"
}

# The job folders of the program (named after it) in its temporary folder.
job_folders() { ls -d "${TMPDIR:-/tmp}"/Lorvex-* 2>/dev/null; }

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
  if [ "$WIDTH" -ne 356 ] || [ "$HEIGHT" -ne 329 ]; then
    fail "the first window is not the about box (${WIDTH}x$HEIGHT)"
  fi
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

# The print jobs of a queue (the default printer unless named) over IPP: "id,name,copies,state"
# lines.
printer_name=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
[ "$printer_name" = "$LORVEX_CUPS_QUEUE" ] ||
  fail "the default printer of this HOME is '$printer_name', not the test queue $LORVEX_CUPS_QUEUE"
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
# The scheduler of scripts/test listens on a socket, whose path goes escaped into the host part.
ipp_server=${CUPS_SERVER:-localhost}
ipp_server=${ipp_server//\//%2F}
jobs() {
  ipptool -c "ipp://$ipp_server/printers/${1:-$printer_name}" "$work/jobs.test" 2>/dev/null |
    grep -E '^[0-9]+,'
}
last_job_of() {
  local last
  last=$(jobs "$1" | cut -d, -f1 | sort -n | tail -n 1)
  echo "${last:-0}"
}

# Waits for the program's next completed job on queue $1 after job $2 and for the PDF the queue
# wrote for it; sets job_id, copies and pdf.
await_printed() {
  local queue=$1 last=$2 job start
  start=$(now_ms)
  job=
  while [ $(($(now_ms) - start)) -lt 60000 ]; do
    job=$(jobs "$queue" | awk -F, -v last="$last" '$1 > last && $2 == "Lorvex" && $4 == "completed"' | tail -n 1)
    [ -n "$job" ] && break
    [ -z "$(windows "$dialog_title")" ] || fail "the print button brought up the error dialog"
    sleep 0.3
  done
  [ -n "$job" ] || fail "no completed print job of the program on $queue within 60 s (jobs: $(jobs "$queue" | tail -n 3 | tr '\n' ' '))"
  job_id=${job%%,*}
  copies=$(echo "$job" | cut -d, -f3)
  pdf=
  start=$(now_ms)
  while [ $(($(now_ms) - start)) -lt 20000 ]; do
    # shellcheck disable=SC2012 # the queue's own file names, newest first
    pdf=$(ls -t "$LORVEX_CUPS_PDF_ROOT/$queue"/*-job_"$job_id".pdf 2>/dev/null | head -n 1)
    [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
    pdf=
    sleep 0.3
  done
  [ -n "$pdf" ] || fail "no PDF of job $job_id in $LORVEX_CUPS_PDF_ROOT/$queue"
}

# A folder holding a copy of the program, as a user installs it.
program_files=(Lorvex lorvex-regsvr Lorvex1.dll Lorvex2.dll Lorvex3.dll
  liblorvexruntime.so liblorvexsystem.so liblorvexcom.so.1 liblorvexforms.so)
copy_program() {
  mkdir -p "$1"
  for f in "${program_files[@]}"; do
    cp "$bin/$f" "$1/" || fail "cannot copy $bin/$f"
  done
}

"$check" printer || fail "this test is written for the A4 cups-pdf queue of scripts/cups-pdf-printer"

# ---------------------------------------------------------------------------------------------
log "run 1: the happy path"
prog1=$work/program1
copy_program "$prog1"
last_job=$(last_job_of "$printer_name")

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
  indent <<<"$said"
  pass "before printing the preview shows Scalu's value 50, back side: $seen"
else
  indent <<<"$said"
  fault "the preview does not show the back of Scalu's value 50 ($seen)"
fi
[ "$(windows "" | grep -c .)" -eq 1 ] || fail "another window is open besides the main window"

click $((X + but_x)) $((Y + print_y))
rest_pointer
# The print runs inside the click; the job then goes through CUPS.
await_printed "$printer_name" "$last_job"
if [ "$copies" = 2 ]; then
  pass "print job $job_id completed with 2 copies"
else
  fault "print job $job_id has ${copies:-1} copies, not 2"
fi
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 2 ] || fault "the PDF of job $job_id has ${pages:-no} pages, not the 2 copies of one page"
cp "$pdf" "$shots/printed.pdf"
pdftoppm -r 60 -f 1 -l 1 -singlefile -png "$pdf" "$shots/printed-page" >/dev/null 2>&1
sheet_report=$("$check" sheet "$pdf" 87.5 44.8 6 11 "${scalu[@]}" 2>&1)
sheet_ok=$?
indent <<<"$sheet_report"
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
  indent <<<"$said"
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
copy_program "$prog2"
cp "$fixtures/LorvexText.dll" "$prog2/Lorvex0.dll" || fail "cannot copy the text fixture"
ept=$prog2/Lorvex.EPT

start_program "$prog2" "$work/run2.log"
dialog=$(wait_window "$dialog_title" 20) || fail "no error dialog after the about box"
[ -n "$(windows "$main_title")" ] && fail "the main window shows before the error is answered"
shot error-dialog
pass "the error dialog shows: $shot_path"
expect_one_entry "$ept" "naming frmLorvex and AddPicture" '^ {10}Modul:\tfrmLorvex\r$' \
  '^ {10}Prozedur / procedure:\tAddPicture\r$'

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
expect_one_entry "$ept" "still at the end"
if [ -n "$(registered)" ]; then
  fault "plug-ins are still registered after the end of run 2: $(registered | head -n 3)"
else
  pass "no plug-in is registered any more"
fi

# ---------------------------------------------------------------------------------------------
log "run 3: no printer at all"
prog3=$work/program3
copy_program "$prog3"
saved=$work/saved/sheet.pdf
mkdir -p "$work/saved"
# The interface speaks German again, as on a first start.
rm -f "$settings"
save_title='^In PDF-Datei drucken$'
# A scheduler that is not there: CUPS offers no printer.
CUPS_SERVER=$work/no-cups.sock start_program "$prog3" "$work/run3.log"
main=$(wait_window "$main_title" 20) || fail "without a printer the main window did not show after the about box"
[ -z "$(windows "$dialog_title")" ] || fail "without a printer an error dialog shows at start"
pass "without a printer the program starts without an error dialog"
geometry "$main"
layout "$WIDTH" "$HEIGHT"
win=("$X" "$Y" "$WIDTH" "$HEIGHT")
click $((X + $(option_x))) $((Y + $(option_y 1))) # back to value 1, front
rest_pointer
see 20 run3-start "${win[@]}" 0 "${brindel[@]}" ||
  fail "without a printer the preview does not show Brindel's value 1 ($seen): $said"
pass "without a printer the preview shows the page: $seen"
click $((X + copies_x)) $((Y + copies_y))
focus "$main"
keys ctrl+a
type_text 3
click $((X + but_x)) $((Y + print_y))
save_dialog=$(wait_window "$save_title" 20) || fail "the print button brought up no German save dialog"
sleep 2 # painted
shot save-dialog-german
pass "the print button asks in German where to save the PDF: $shot_path"
[ "$(job_folders | grep -c .)" -eq 1 ] || fault "no job folder while the save dialog asks: $(job_folders)"
# A folder that is not there: the save fails, and the error dialog reports it.
focus "$save_dialog"
keys ctrl+a
type_text "$work/missing/sheet.pdf"
keys Return
dialog=$(wait_window "$dialog_title" 20) || fail "a save that failed brought up no error dialog"
shot save-failed
pass "a save that failed is reported: $shot_path"
ept=$prog3/Lorvex.EPT
grep -qP '^ {10}Prozedur / procedure:\tPicBut_click\r$' "$ept" 2>/dev/null ||
  fault "the protocol log $ept holds no entry of PicBut_click"
# Alt+H is the access key of "Wiederholen   Retry".
focus "$dialog"
keys alt+h
save_dialog=$(wait_window "$save_title" 20) || fail "Retry did not ask again where to save"
sleep 1
shot save-retry
pass "Retry asks again where to save: $shot_path"
focus "$save_dialog"
keys ctrl+a
type_text "$saved"
keys Return
wait_gone "$save_title" 10 || fail "the save dialog did not close"
[ -z "$(windows "$dialog_title")" ] || fail "saving the PDF brought up the error dialog again"
start=$(now_ms)
until pdfinfo "$saved" >/dev/null 2>&1; do
  [ $(($(now_ms) - start)) -lt 10000 ] || fail "no PDF at $saved"
  sleep 0.2
done
[ -z "$(job_folders)" ] || fault "a job folder is left after the save: $(job_folders)"
pages=$(pdfinfo "$saved" | sed -n 's/^Pages: *//p')
size=$(pdfinfo "$saved" | sed -n 's/^Page size: *//p')
[ "$pages" = 3 ] || fault "the saved PDF has ${pages:-no} pages, not one per copy (3)"
# A4 or, where the locale's paper is US Letter, Letter, at true size.
read -r paper_w paper_h < <(awk -v s="$size" 'BEGIN { split(s, a, " "); print a[1], a[3] }')
if awk -v w="$paper_w" -v h="$paper_h" 'BEGIN {
      exit !((w > 594 && w < 596.5 && h > 841 && h < 843) || (w > 611 && w < 613 && h > 791 && h < 793)) }'; then
  pass "the saved PDF is $pages pages of $size"
else
  fault "the saved PDF's page is $size, neither A4 nor Letter"
fi
for k in 2 3; do
  cmp -s <(pdftoppm -r 30 -f 1 -l 1 -gray "$saved") <(pdftoppm -r 30 -f "$k" -l "$k" -gray "$saved") ||
    fault "page $k of the saved PDF is not the same as page 1"
done
cp "$saved" "$shots/saved.pdf"
pdftoppm -r 60 -f 1 -l 1 -singlefile -png "$saved" "$shots/saved-page" >/dev/null 2>&1
# The built-in printer's printable area: 6.35 mm (18 points) in from every edge.
rows=$(rows_on 18 18 "$(awk -v w="$paper_w" 'BEGIN { print w - 18 }')" \
  "$(awk -v h="$paper_h" 'BEGIN { print h - 18 }')" 36.4 "$paper_w" "$paper_h" 11)
report=$("$check" sheet "$saved" 70 36.4 "$rows" 0 "${brindel[@]}" 2>&1) &&
  report2=$("$check" onpaper "$saved" 6.35 6.35 6.35 6.35 "$rows" 2>&1)
ok=$?
indent <<<"$report $report2"
if [ "$ok" -eq 0 ]; then
  pass "the saved page holds $rows whole notes of value 1 at 70 x 36.4 mm inside 6.35 mm: $shots/saved-page.png"
else
  fault "the saved page is not $rows whole notes of value 1 at true size inside 6.35 mm ($shots/saved.pdf)"
fi
end_program
[ -z "$(job_folders)" ] || fault "a job folder is left after the end: $(job_folders)"

# ---------------------------------------------------------------------------------------------
log "run 4: a printer with unprintable borders"
bordered=LorvexPDFBorders
prog4=$work/program4
copy_program "$prog4"
mkdir -p "$HOME/.cups"
echo "Default $bordered" >"$HOME/.cups/lpoptions"
start_program "$prog4" "$work/run4.log"
main=$(wait_window "$main_title" 20) || fail "the main window did not show after the about box"
geometry "$main"
layout "$WIDTH" "$HEIGHT"
# Borders of 12, 12, 18 and 36 points: 4.23, 4.23, 6.35 and 12.7 mm (left, top, right, bottom).
read -r -a bordered_area <<<"$(ppd_area "$(dirname "$0")/../../platform/forms/testing/ppd/pdf-with-borders.ppd" A4)"
[ "${#bordered_area[@]}" -eq 6 ] || fail "the bordered driver's A4 area cannot be read: ${bordered_area[*]}"
for item in "1 70 36.4 0" "3 77 39.9 4" "8 94.5 49 14" "10 101.5 52.5 18" "coins 180.9 27"; do
  read -r k width height cell <<<"$item"
  first=11
  [ "$k" = coins ] && first=10
  items=$(rows_on "${bordered_area[@]:0:4}" "$height" "${bordered_area[4]}" "${bordered_area[5]}" "$first")
  if [ "$k" = coins ]; then
    click $((X + $(option_x))) $((Y + frame_y + 367 + 8))
  else
    click $((X + $(option_x))) $((Y + $(option_y "$k")))
  fi
  last_job=$(last_job_of "$bordered")
  click $((X + but_x)) $((Y + print_y))
  rest_pointer
  await_printed "$bordered" "$last_job"
  cp "$pdf" "$shots/bordered-$k.pdf"
  report=$("$check" onpaper "$pdf" 4.23 4.23 6.35 12.7 "$items" 2>&1)
  ok=$?
  if [ "$ok" -eq 0 ] && [ "$k" != coins ]; then
    report="$report
$("$check" sheet "$pdf" "$width" "$height" "$items" "$cell" "${brindel[@]}" 2>&1)"
    ok=$?
  fi
  indent <<<"$report"
  if [ "$ok" -eq 0 ]; then
    pass "option $k on the bordered printer: $items whole items inside the printable area"
  else
    pdftoppm -r 60 -singlefile -png "$pdf" "$shots/bordered-$k" >/dev/null 2>&1
    fault "option $k on the bordered printer does not print $items whole items inside the printable area ($shots/bordered-$k.pdf)"
  fi
done
end_program
echo "Default $LORVEX_CUPS_QUEUE" >"$HOME/.cups/lpoptions"

# ---------------------------------------------------------------------------------------------
log "run 5: a default printer that rejects jobs"
rejecting=LorvexPDFRejecting
prog5=$work/program5
copy_program "$prog5"
echo "Default $rejecting" >"$HOME/.cups/lpoptions"
start_program "$prog5" "$work/run5.log"
main=$(wait_window "$main_title" 20) || fail "the main window did not show after the about box"
geometry "$main"
layout "$WIDTH" "$HEIGHT"
click $((X + but_x)) $((Y + print_y))
rest_pointer
dialog=$(wait_window "$dialog_title" 20) || fail "a job the printer rejects brought up no error dialog"
shot rejected
pass "a job the printer rejects is reported: $shot_path"
ept=$prog5/Lorvex.EPT
expect_one_entry "$ept" "of PicBut_click in CUPS's words" \
  '^ {10}Prozedur / procedure:\tPicBut_click\r$' 'not accepting jobs'
focus "$dialog"
keys alt+i
wait_gone "$dialog_title" 10 || fail "the error dialog did not close on Alt+I"
sleep 2
[ -z "$(windows "$dialog_title")" ] || fault "a second error dialog shows for one print"
[ -z "$(jobs "$rejecting")" ] || fault "jobs wait in the rejecting queue: $(jobs "$rejecting")"
end_program
echo "Default $LORVEX_CUPS_QUEUE" >"$HOME/.cups/lpoptions"

# ---------------------------------------------------------------------------------------------
log "run 6: the ends of a program that has a job folder"
prog6=$work/program6
copy_program "$prog6"
for how in "a signal" "End in the error dialog"; do
  CUPS_SERVER=$work/no-cups.sock start_program "$prog6" "$work/run6-${how// /-}.log"
  main=$(wait_window "$main_title" 20) || fail "the main window did not show after the about box"
  geometry "$main"
  layout "$WIDTH" "$HEIGHT"
  click $((X + but_x)) $((Y + print_y))
  save_dialog=$(wait_window "$save_title" 20) || fail "the print button brought up no save dialog"
  [ -n "$(job_folders)" ] || fault "no job folder while the save dialog asks"
  if [ "$how" = "a signal" ]; then
    kill -TERM "$pid"
  else
    focus "$save_dialog"
    keys ctrl+a
    type_text "$work/missing/sheet.pdf"
    keys Return
    dialog=$(wait_window "$dialog_title" 20) || fail "a save that failed brought up no error dialog"
    # Alt+B is the access key of "Beenden   End".
    focus "$dialog"
    keys alt+b
  fi
  start=$(now_ms)
  while kill -0 "$pid" 2>/dev/null; do
    [ $(($(now_ms) - start)) -lt 10000 ] || fail "the program still runs 10 s after $how"
    sleep 0.05
  done
  wait "$pid"
  pid=
  if [ -z "$(job_folders)" ]; then
    pass "ended by $how, the program leaves no job folder"
  else
    fault "ended by $how, the program leaves $(job_folders)"
    rm -rf "${TMPDIR:-/tmp}"/Lorvex-*
  fi
done

rm -rf "$work"
[ "$failed" -eq 0 ] || echo "screenshots and the printed page: $shots"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
