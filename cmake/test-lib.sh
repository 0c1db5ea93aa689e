# Shared by the shell tests that drive real windows (sourced, not run).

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
