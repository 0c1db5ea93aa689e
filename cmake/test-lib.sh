# Shared by the shell tests that drive real windows (sourced, not run).
# shellcheck shell=bash

# Fails the test when one of the tools is missing; scripts/setup installs them all.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || {
      echo "FAIL: $tool is missing (scripts/setup installs it)"
      exit 1
    }
  done
}

# Runs the calling script again, with the same arguments, on a private X server of its own;
# returns at once when it already runs on one.
run_on_private_display() {
  [ -n "${LORVEX_PRIVATE_DISPLAY:-}" ] && return 0
  export LORVEX_PRIVATE_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# Visible windows of process $pid whose title matches the pattern $1 (all when it is empty).
# shellcheck disable=SC2154 # pid: the caller's program
windows() {
  if [ -n "$1" ]; then
    xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null
  else
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null
  fi
}

# Ends process $1 if it still runs: asked first, then killed; never by name.
end_process() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null
  sleep 0.3
  kill -9 "$1" 2>/dev/null
  return 0
}
