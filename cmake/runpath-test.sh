#!/usr/bin/env bash
# Reads the dynamic section of every binary of the build tree and fails on any run path entry
# that is not relative to the binary itself ($ORIGIN): an absolute folder, or an empty entry,
# which the loader takes for the working folder.
#   runpath-test.sh BUILD_DIR
set -uo pipefail
build=$1
failures=0 checked=0
while IFS= read -r -d '' file; do
  [ "$(head -c4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  checked=$((checked + 1))
  while IFS= read -r paths; do
    # An empty entry shows as a leading, trailing or doubled ":".
    IFS=: read -r -a entries <<<"$paths"
    [[ $paths == *: || $paths == :* || $paths == *::* || -z $paths ]] &&
      { echo "FAIL: ${file#"$build"/}: empty entry in '$paths'"; failures=$((failures + 1)); }
    for entry in "${entries[@]}"; do
      [ -z "$entry" ] && continue
      # shellcheck disable=SC2016 # the literal $ORIGIN
      [[ $entry == '$ORIGIN' || $entry == '$ORIGIN/'* ]] ||
        { echo "FAIL: ${file#"$build"/}: '$entry' in '$paths'"; failures=$((failures + 1)); }
    done
  done < <(readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
done < <(find "$build" -type f ! -name '*.o' ! -name '*.a' -print0)
[ "$checked" -gt 0 ] || { echo "FAIL: no binary found in $build"; exit 1; }
[ $failures -eq 0 ] && echo "run paths of $checked binaries OK"
exit $((failures > 0))
