#!/usr/bin/env bash
# Runs one test binary headless, with a fresh private HOME, XDG folders and TMPDIR,
# so settings, the registration store and temporary files never leak between tests.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-test.XXXXXX")
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" \
       QT_QPA_PLATFORM=offscreen
# The test print queue of scripts/test is the default printer of this private HOME only.
if [ -n "${LORVEX_CUPS_QUEUE:-}" ]; then
  mkdir -p "$HOME/.cups"
  echo "Default $LORVEX_CUPS_QUEUE" >"$HOME/.cups/lpoptions"
fi
"$@"
rc=$?
rm -rf "$root"
exit $rc
