#!/bin/sh
# Runs a test command. When it passes, the copies of the player's runtime (Ruffle and the fonts) that
# its conversions wrote under DIR are removed: 40 MB a presentation, gigabytes over the whole suite, and
# a full disk fails every test after it. The test's own results (pictures, structures, movies) stay, and
# a failing or skipped test keeps everything for a look.
# Usage: prune_on_pass.sh DIR COMMAND [ARG]...
dir=$1
shift
mkdir -p "$dir"
"$@"
status=$?
if [ "$status" -eq 0 ]; then
  find "$dir" -depth -type d \( -name ruffle -o -name fonts \) -exec rm -rf {} +
fi
exit "$status"
