#!/bin/sh
# tavelo-convert on an exported fixture folder: exit 0 and a finished folder; on a missing
# folder: exit 1 and a reason on the error stream; without arguments: what the program does; a lone
# presentation file taken as a file; a folder run that finds nothing says so; awkward names convert.
set -u
convert=$1 fixture=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cp -r "$fixture" "$work/Deck" || exit 1
"$convert" --yes "$work/Deck" > "$work/out.txt" || { cat "$work/out.txt"; echo "conversion failed"; exit 1; }
grep -q "Conversion successfully completed." "$work/out.txt" || { echo "no report"; exit 1; }
for f in Slide1.swf slides.xml index.html main.swf fonts/LiberationSans-Bold.ttf; do
  [ -f "$work/Deck/$f" ] || { echo "missing $f"; exit 1; }
done
[ -f "$work/Deck.html" ] || { echo "missing forwarding page"; exit 1; }
if "$convert" "$work/none" 2> "$work/err.txt"; then echo "a missing folder converted"; exit 1; fi
grep -q "could not be read" "$work/err.txt" || { echo "no reason given"; exit 1; }
if "$convert" > "$work/about.txt" 2>&1; then echo "no arguments succeeded"; exit 1; fi
grep -q "An exported folder is" "$work/about.txt" || { echo "no word on exported folders"; exit 1; }
mkdir -p "$work/empty" "$work/out"
if "$convert" --folder "$work/empty" "$work/out" > "$work/folder.txt" 2>&1; then echo "an empty folder run succeeded"; exit 1; fi
grep -q "nothing was converted" "$work/folder.txt" || { echo "an empty folder run said nothing"; exit 1; }
if grep -q "Conversions successfully completed." "$work/folder.txt"; then echo "an empty folder run claimed success"; exit 1; fi
: > "$work/Talk.ppt"
"$convert" "$work/Talk.ppt" > "$work/file.txt" 2>&1
if grep -q "Talk.ppt/" "$work/file.txt"; then echo "a presentation file was read as a folder"; exit 1; fi
# Awkward folder names: one that begins with "--" (given after "--"), one with a backslash, which is
# a character of the name, and one of 250 bytes, whose page name reaches the system's limit.
long=$(printf 'n%.0s' $(seq 250))
for name in "--Deck" 'back\slash' "$long"; do
  cp -r "$fixture" "$work/$name" || exit 1
  (cd "$work" && "$convert" --yes -- "$name") > "$work/name.txt" 2>&1 || { cat "$work/name.txt"; echo "$name: failed"; exit 1; }
  [ -f "$work/$name/Slide1.swf" ] && [ -f "$work/$name.html" ] || { echo "$name: no presentation or page"; exit 1; }
done
echo "tavelo-convert: ok"
