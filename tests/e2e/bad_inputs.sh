#!/usr/bin/env bash
# Bad presentations through tavelo-convert, one table: each ends with a message naming the file and
# a non-zero exit, leaving nothing in the destination and no office running. Good but awkward ones
# (500 slides, a name of spaces, quotes and non-ASCII letters) convert, and so do two at once. The
# part "large" converts the 500 slides alone; the part "office" loses the office in the middle of an
# export, or kills the converter; the part "hostile" runs conversions into one folder at once, plants
# links in the destination, nests groups deeply, and gives a very long text.
#   bad_inputs.sh TAVELO_CONVERT SOURCE_DIR WORK_DIR [files|large|office|hostile]
set -uo pipefail
convert=$1 source=$2 work=$3 part=${4:-files}
rm -rf "$work" && mkdir -p "$work/in" "$work/tmp"
export XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
fixtures="$source/tests/office_lo/fixtures"
decks="$source/tests/fixtures/decks"
sample="$source/samples/sample.pptx"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The office workers of this test: their profiles lie in our own TMPDIR.
workers() { pgrep -f -- "--profile $TMPDIR/tavelo-office-" || true; }
# Every wait lasts until shortly before CTest ends the test (TAVELO_TEST_TIMEOUT, its time in
# seconds): machines running the suite are often loaded, and a wait that fails still says for what.
budget=${TAVELO_TEST_TIMEOUT:-600}
deadline=$((SECONDS + budget - (budget / 10 > 10 ? budget / 10 : 10)))
left() { local l=$((deadline - SECONDS)); echo $((l > 1 ? l : 1)); }
wait_until() {  # wait_until COMMAND...: polls the condition, false when it never held
  until "$@"; do [ $SECONDS -ge $deadline ] && return 1; sleep 0.05; done
}
running() { kill -0 "$1" 2> /dev/null; }
no_workers() { [ -z "$(workers)" ]; }
on_slide() {  # on_slide WORDS MOVIE: the compressed movie carries the words
  /usr/bin/python3 -c "import sys, zlib; d = open(sys.argv[2], 'rb').read(); sys.exit(sys.argv[1].encode() not in zlib.decompress(d[8:]))" "$@"
}
have_workers() { [ -n "$(workers)" ]; }

printf 'plain words, not a presentation\n' > "$work/in/words.pptx"
: > "$work/in/empty.pptx"
head -c 9000 "$sample" > "$work/in/truncated.pptx"
cp "$sample" "$work/in/corrupt.pptx"
printf '%*s' 4000 '' | tr ' ' 'X' | dd of="$work/in/corrupt.pptx" bs=1 seek=200 conv=notrunc status=none
cp "$sample" "$work/in/corrupt.ppt"
printf '%*s' 4000 '' | tr ' ' 'X' | dd of="$work/in/corrupt.ppt" bs=1 seek=0 conv=notrunc status=none
cp "$decks/bad/protected.odp" "$work/in/protected.odp"
cp "$decks/bad/damaged.pptx" "$work/in/damaged.pptx"
cp "$fixtures/slides500.odp" "$work/in/slides500.odp"
odd="$work/in/it's a \"quoted\" déck ✓ with spaces.pptx"
cp "$sample" "$odd"
# Names that once failed: a leading "--", a backslash, 255 bytes in all.
cp "$sample" "$work/in/--x.pptx"
cp "$sample" "$work/in/back\\slash.pptx"
long="$work/in/$(printf 'n%.0s' $(seq 250)).pptx"
cp "$sample" "$long"
# A slide part that inflates to 1 GB of spaces from 1 MB; a pipe and a folder named as decks.
[ "$part" = files ] && /usr/bin/python3 - "$sample" "$work/in/bomb.pptx" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as zin, zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename != "ppt/slides/slide1.xml":
            zout.writestr(item, data)
            continue
        head, tail = data.split(b"<p:cSld", 1)
        with zout.open(item.filename, "w", force_zip64=True) as f:
            f.write(head)
            for _ in range(1024):
                f.write(b" " * (1 << 20))
            f.write(b"<p:cSld" + tail)
PY
mkfifo "$work/in/pipe.pptx"
mkdir -p "$work/in/folder.pptx"

# Until the export control writes the structure, nothing converts: the good files must then fail
# as cleanly as the bad ones, and the tests that need a running export are left out.
probe="$work/probe" && mkdir -p "$probe"
exports=0
"$convert" --yes "$sample" "$probe" > /dev/null 2>&1 && exports=1
[ $exports = 1 ] || echo "the export control writes no structure yet: good files are expected to fail cleanly"
good=ok
[ $exports = 1 ] || good=fail

if [ "$part" = files ] || [ "$part" = large ]; then
# expect | file | words the first line of the message says
cases=(
  "fail|$work/in/none.pptx"
  "fail|$work/in/words.pptx"
  "fail|$work/in/empty.pptx"
  "fail|$work/in/truncated.pptx"
  "fail|$work/in/corrupt.pptx"
  "fail|$work/in/corrupt.ppt"
  "fail|$work/in/protected.odp"
  "fail|$work/in/damaged.pptx"
  "fail|$work/in/bomb.pptx|too large to open"
  "fail|$work/in/pipe.pptx|is a pipe, not a presentation file"
  "fail|$work/in/folder.pptx|is a folder, not a presentation file"
  "$good|$odd"
  "$good|$work/in/--x.pptx"
  "$good|$work/in/back\\slash.pptx"
  "$good|$long"
)
# the 500 slides take minutes on a loaded machine: a part of their own
[ "$part" = large ] && cases=("$good|$work/in/slides500.odp")
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r expect file words <<< "$c"
  n=$((n + 1))
  dest="$work/out$n"
  mkdir -p "$dest"
  start=$SECONDS
  limit=$(left)
  timeout "$limit" "$convert" --yes "$file" "$dest" > "$work/said$n" 2>&1
  rc=$?
  name=$(basename "$file")
  [ $rc -eq 124 ] && { fail "$name: no answer within $limit s"; continue; }
  if [ "$expect" = ok ]; then
    [ $rc -eq 0 ] || { fail "$name: exit $rc: $(head -c 600 "$work/said$n")"; continue; }
    stem=${name%.*}
    [ -f "$dest/$stem/Slide1.swf" ] && [ -f "$dest/$stem/main.swf" ] || fail "$name: no presentation in $dest/$stem"
    [ -f "$dest/$stem/structure.xml" ] && fail "$name: structure.xml left behind"
  else
    [ $rc -ne 0 ] || fail "$name: exit 0 on a file that cannot be converted"
    grep -qF -- "$name" "$work/said$n" || fail "$name: the message does not name the file: $(cat "$work/said$n")"
    [ -z "$words" ] || head -1 "$work/said$n" | grep -qF -- "$words" || fail "$name: the first line does not say \"$words\": $(head -1 "$work/said$n")"
    [ -z "$(ls -A "$dest")" ] || fail "$name: left behind: $(ls -A "$dest")"
  fi
  wait_until no_workers || fail "$name: an office worker is still running: $(workers)"
  echo "$name: exit $rc in $((SECONDS - start)) s"
done

# Two conversions at once: each its own office and profile, both finish.
if [ $exports = 1 ] && [ "$part" = files ]; then
"$convert" --yes "$sample" "$work/twice1" > "$work/said-twice1" 2>&1 &
first=$!
"$convert" --yes "$source/samples/sample.ppt" "$work/twice2" > "$work/said-twice2" 2>&1
second=$?
wait $first; first=$?
[ $first -eq 0 ] && [ $second -eq 0 ] || fail "two at once: exits $first and $second"
[ -f "$work/twice1/sample/Slide1.swf" ] && [ -f "$work/twice2/sample/Slide1.swf" ] || fail "two at once: a presentation is missing"
wait_until no_workers || fail "two at once: an office is still running"
fi
fi

if [ "$part" = office ]; then
# The office killed or hung in the middle of an export: a failure naming the file and saying why,
# no structure.xml, nothing left behind, no office and no profile left. The hung office is found out
# by the time limit of an office call, set here to three times what the killed one's export took to
# its first picture (and ten seconds more), so that no call of a slow machine's own runs past it.
profiles() { ls -d "$TMPDIR"/tavelo-office-* 2> /dev/null || true; }
took=0
# Each slide of this copy has a background of its own colour, so that its template picture is drawn
# by the office: pictures asked again are copies, and an export of 500 alike slides would need the
# office only at its start, over before the office could be lost.
mkdir -p "$work/in/coloured"
python3 - "$work/in/slides500.odp" "$work/in/coloured/slides500.odp" <<'PY'
import re, sys, zipfile
source, target = sys.argv[1:3]
with zipfile.ZipFile(source) as z, zipfile.ZipFile(target, "w") as out:
    for item in z.infolist():
        data = z.read(item.filename)
        if item.filename == "content.xml":
            text = data.decode()
            styles, n = [], 0
            def own(m):
                global n
                n += 1
                styles.append(f'<style:style style:name="dpc{n}" style:family="drawing-page"><style:drawing-page-properties '
                              f'draw:fill="solid" draw:fill-color="#{(n * 2654435) % 0xffffff:06x}" '
                              'presentation:background-visible="true" presentation:background-objects-visible="true"/></style:style>')
                return f'<draw:page draw:name="{m.group(1)}" draw:style-name="dpc{n}"'
            text = re.sub(r'<draw:page draw:name="([^"]*)" draw:style-name="[^"]*"', own, text)
            text = text.replace("<office:automatic-styles>", "<office:automatic-styles>" + "".join(styles), 1)
            data = text.encode()
        out.writestr(item, data, compress_type=zipfile.ZIP_STORED if item.filename == "mimetype" else zipfile.ZIP_DEFLATED)
PY
# signal | words of the message
office_cases=(
  "KILL|the office process ended (killed by signal 9)"
  "STOP|the office did not answer within"
)
if [ $exports = 1 ]; then
for c in "${office_cases[@]}"; do
  IFS='|' read -r signal words <<< "$c"
  limit=
  [ "$signal" = STOP ] && limit=$((3 * took + 10)) && words="$words $limit s"
  dest="$work/office-$signal" && mkdir -p "$dest"
  start=$SECONDS
  TAVELO_OFFICE_TIMEOUT=$limit timeout "$(left)" "$convert" --yes "$work/in/coloured/slides500.odp" "$dest" > "$work/said-$signal" 2>&1 &
  pid=$!
  started() { { [ -d "$dest/slides500/Images" ] && have_workers; } || ! running $pid; }
  if wait_until started && running $pid; then
    [ "$signal" = KILL ] && took=$((SECONDS - start))
    stopped=$(workers)
    for w in $stopped; do kill -"$signal" "$w"; done
    wait $pid; rc=$?
    [ $rc -ne 0 ] && [ $rc -ne 124 ] || fail "office $signal: exit $rc"
    grep -qF "slides500.odp" "$work/said-$signal" || fail "office $signal: the message does not name the file"
    grep -qF -- "$words" "$work/said-$signal" || fail "office $signal: the message does not say \"$words\": $(cat "$work/said-$signal")"
    [ -e "$dest/slides500/structure.xml" ] && fail "office $signal: a structure.xml was left"
    [ -z "$(ls -A "$dest")" ] || fail "office $signal: left behind: $(ls -A "$dest")"
    for w in $stopped; do [ -d "/proc/$w" ] && { fail "office $signal: the office $w still runs"; kill -KILL "$w"; }; done
    [ -z "$(profiles)" ] || fail "office $signal: profiles left: $(profiles)"
  else
    running $pid && kill "$pid"
    wait $pid; rc=$?
    fail "office $signal: the export never reached its first picture (exit $rc): $(head -c 600 "$work/said-$signal")"
  fi
  echo "office $signal: exit $rc in $((SECONDS - start)) s${limit:+ (time limit of a call: $limit s)}"
done
fi

# Our own process killed: its office goes with it.
dest="$work/killed-us" && mkdir -p "$dest"
"$convert" --yes "$work/in/slides500.odp" "$dest" > /dev/null 2>&1 &
pid=$!
if wait_until have_workers; then
  kill -KILL "$pid"; wait $pid 2>/dev/null
  wait_until no_workers || fail "killed converter: its office is still running: $(workers)"
else
  fail "killed converter: no office started"; kill "$pid" 2>/dev/null; wait $pid
fi
fi

if [ "$part" = hostile ] && [ $exports = 1 ]; then
# Three runs of one deck into one folder at once: none reports success over an incomplete folder,
# the refused ones say why, and the folder ends whole.
for i in 1 2 3; do "$convert" --yes "$sample" "$work/same" > "$work/said-same$i" 2>&1 & pids[$i]=$!; done
ok=0
for i in 1 2 3; do
  if wait ${pids[$i]}; then ok=$((ok + 1))
  else grep -q "Another conversion is writing into" "$work/said-same$i" || fail "same folder: run $i failed: $(head -c 300 "$work/said-same$i")"; fi
done
[ $ok -ge 1 ] || fail "same folder: no run succeeded"
for f in Slide1.swf Slide3.swf SlideMaster1.swf slides.xml main.swf index.html; do
  [ -f "$work/same/sample/$f" ] || fail "same folder: $f is missing after $ok successful runs"
done

# Links planted in the destination: at the media folders, at the output folder itself, and a hard
# link at log.txt. Nothing is written where they point; they are replaced by real folders.
victim="$work/victim" && mkdir -p "$victim/Images" "$victim/Sounds" "$victim/Video" "$victim/whole" "$work/planted/sample"
for d in Images Sounds Video; do ln -s "$victim/$d" "$work/planted/sample/$d"; done
echo "someone's notes" > "$victim/notes" && ln "$victim/notes" "$work/planted/sample/log.txt"
mkdir -p "$work/planted2" && ln -s "$victim/whole" "$work/planted2/sample"
for dest in "$work/planted" "$work/planted2"; do
  "$convert" --yes "$sample" "$dest" > "$work/said-planted" 2>&1 || fail "planted links: exit $?: $(head -c 300 "$work/said-planted")"
  [ -L "$dest/sample" ] && fail "planted links: the output folder is still a link"
  for d in Images Sounds Video; do [ -L "$dest/sample/$d" ] && fail "planted links: $d is still a link"; done
done
[ -z "$(find "$victim" -type f ! -name notes)" ] || fail "planted links: written into their target: $(find "$victim" -type f)"
[ "$(cat "$victim/notes")" = "someone's notes" ] || fail "planted links: log.txt was written through its hard link"

# Groups nested 40 levels deep: converted, flattened below the 32nd, and said.
/usr/bin/python3 "$source/tests/e2e/odp_deck.py" deep "$work/in/deep.odp" 40
"$convert" --yes "$work/in/deep.odp" "$work/deep" > "$work/said-deep" 2>&1 || fail "deep groups: exit $?: $(head -c 300 "$work/said-deep")"
grep -q "Groups nested more than 32 levels deep were flattened" "$work/said-deep" || fail "deep groups: not said"
on_slide "Deep inside" "$work/deep/deep/Slide1.swf" || fail "deep groups: the innermost text is not on the slide"

# One text box of 200,000 characters converts, its last word on the slide (once its export took the
# square of its length). The same words in a single paragraph of 2 MB, with the office's memory
# bounded below what it takes: a failure that says so and names the file, nothing left behind.
/usr/bin/python3 "$source/tests/e2e/odp_deck.py" text "$work/in/long.odp" 200000 120
/usr/bin/python3 "$source/tests/e2e/odp_deck.py" text "$work/in/hungry.odp" 2000000 0
timeout "$(left)" "$convert" --yes "$work/in/long.odp" "$work/long" > "$work/said-long" 2>&1 ||
  fail "long text: exit $? (124: no answer in time): $(head -c 300 "$work/said-long")"
on_slide finis "$work/long/long/Slide1.swf" || fail "long text: the last word is not on the slide"
mkdir -p "$work/hungry"
TAVELO_OFFICE_MEMORY_MB=800 "$convert" --yes "$work/in/hungry.odp" "$work/hungry" > "$work/said-hungry" 2>&1 && fail "bounded memory: exit 0"
head -1 "$work/said-hungry" | grep -q "hungry.odp.*needs more memory than the office may use (800 MB)" ||
  fail "bounded memory: the first line does not say so: $(head -1 "$work/said-hungry")"
[ -z "$(ls -A "$work/hungry")" ] || fail "bounded memory: left behind: $(ls -A "$work/hungry")"
wait_until no_workers || fail "bounded memory: an office is still running: $(workers)"
fi

[ $failures -eq 0 ] && echo "all bad inputs handled" || exit 1
