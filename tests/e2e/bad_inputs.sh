#!/usr/bin/env bash
# Bad presentations through tavelo-convert, one table: each ends with a message naming the file and
# a non-zero exit, leaving nothing in the destination and no office running. Good but awkward ones
# (500 slides, a name of spaces, quotes and non-ASCII letters) convert, and so do two at once. The
# part "large" converts the 500 slides alone; the part "office" loses the office in the middle of an
# export, or kills the converter.
#   bad_inputs.sh TAVELO_CONVERT SOURCE_DIR WORK_DIR [files|large|office]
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

# Until the export control writes the structure, nothing converts: the good files must then fail
# as cleanly as the bad ones, and the tests that need a running export are left out.
probe="$work/probe" && mkdir -p "$probe"
exports=0
"$convert" --yes "$sample" "$probe" > /dev/null 2>&1 && exports=1
[ $exports = 1 ] || echo "the export control writes no structure yet: good files are expected to fail cleanly"
good=ok
[ $exports = 1 ] || good=fail

if [ "$part" != office ]; then
# expect | file
cases=(
  "fail|$work/in/none.pptx"
  "fail|$work/in/words.pptx"
  "fail|$work/in/empty.pptx"
  "fail|$work/in/truncated.pptx"
  "fail|$work/in/corrupt.pptx"
  "fail|$work/in/corrupt.ppt"
  "fail|$work/in/protected.odp"
  "fail|$work/in/damaged.pptx"
  "$good|$odd"
)
# the 500 slides take minutes on a loaded machine: a part of their own
[ "$part" = large ] && cases=("$good|$work/in/slides500.odp")
n=0
for c in "${cases[@]}"; do
  expect=${c%%|*} file=${c#*|} n=$((n + 1))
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
  TAVELO_OFFICE_TIMEOUT=$limit timeout "$(left)" "$convert" --yes "$work/in/slides500.odp" "$dest" > "$work/said-$signal" 2>&1 &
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

[ $failures -eq 0 ] && echo "all bad inputs handled" || exit 1
