#!/bin/sh
# Starts Lorvex: <prefix>/bin/lorvex runs <prefix>/lib/lorvex/Lorvex with the same arguments.
# The launcher's own location is resolved (also through symbolic links), so the whole prefix
# can be moved.
self=$(readlink -f -- "$0") || exit 127
prefix=$(dirname -- "$(dirname -- "$self")")
exec "$prefix/lib/lorvex/Lorvex" "$@"
