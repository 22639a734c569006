#!/bin/sh
# tavelo-convert on an exported fixture folder: exit 0 and a finished folder; on a missing
# folder: exit 1 and a reason on the error stream.
set -u
convert=$1 fixture=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cp -r "$fixture" "$work/Deck" || exit 1
"$convert" --yes "$work/Deck" > "$work/out.txt" || { cat "$work/out.txt"; echo "conversion failed"; exit 1; }
grep -q "Conversion successfully completed." "$work/out.txt" || { echo "no report"; exit 1; }
for f in Slide1.swf slides.xml index.html main.swf; do
  [ -f "$work/Deck/$f" ] || { echo "missing $f"; exit 1; }
done
[ -f "$work/Deck.html" ] || { echo "missing forwarding page"; exit 1; }
if "$convert" "$work/none" 2> "$work/err.txt"; then echo "a missing folder converted"; exit 1; fi
grep -q "could not be read" "$work/err.txt" || { echo "no reason given"; exit 1; }
echo "tavelo-convert: ok"
