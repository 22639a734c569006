#!/bin/sh
# tavelo-convert without its export control: a copy of the program in a folder that holds no
# component libraries says the control cannot be created and exits non-zero; its settings store
# gets nothing that points elsewhere. A damaged settings store is reset, said so, and the
# exported-folder mode still converts. The program's own components replace a registration from
# elsewhere; an unwritable config folder does not stop it.
set -u
convert=$1 fixture=$2 work=$3
rm -rf "$work" && mkdir -p "$work/program" "$work/config/tavelo" || exit 1
deck="$work/talk.ppt"
echo "a presentation" > "$deck"
cp "$convert" "$work/program/tavelo-convert" || exit 1
export XDG_CONFIG_HOME="$work/config"
if "$work/program/tavelo-convert" "$deck" "$work/out" > "$work/out.txt" 2> "$work/err.txt"; then
  echo "converted without an export control"; exit 1
fi
grep -q "the export control cannot be created" "$work/err.txt" || { cat "$work/err.txt"; echo "no reason given"; exit 1; }
if grep -q "does not exist" "$work/out.txt"; then echo "blamed the structure file"; exit 1; fi
[ ! -e "$work/out" ] || { echo "an output folder was made"; exit 1; }

printf 'tavelo key store 1\nkey HKEY_CURRENT_USER\nkey HKEY_CURRENT_U' > "$work/config/tavelo/registry"
cp -r "$fixture" "$work/Deck" || exit 1
"$convert" --yes "$work/Deck" > "$work/out2.txt" 2> "$work/err2.txt" || { cat "$work/out2.txt" "$work/err2.txt"; echo "conversion failed"; exit 1; }
grep -q "has been reset" "$work/err2.txt" || { cat "$work/err2.txt"; echo "the reset was not mentioned"; exit 1; }
[ -f "$work/config/tavelo/registry.damaged" ] || { echo "the damaged store was not kept"; exit 1; }

# Components registered from another folder are registered again from the program's own.
program=$(dirname "$(readlink -f "$convert")")
printf 'tavelo key store 1\nkey HKEY_CLASSES_ROOT\\CLSID\\{A861DD2B-BBCF-4C33-872D-8E957D6D7200}\\InprocServer32\nvalue %% 1 /elsewhere/libVantrel6.so%%00\nend\n' \
  > "$work/config/tavelo/registry"
"$convert" "$work/missing.ppt" "$work/out3" > "$work/out3.txt" 2> "$work/err3.txt"
grep -q "does not exist" "$work/out3.txt" || { cat "$work/out3.txt" "$work/err3.txt"; echo "the control was not reached"; exit 1; }
grep -q "/elsewhere/" "$work/config/tavelo/registry" && { echo "the other folder's registration stayed"; exit 1; }
grep -q "$program/libVantrel6.so" "$work/config/tavelo/registry" || { echo "not registered from $program"; exit 1; }
grep -q "$program/libCorvane.so" "$work/config/tavelo/registry" || { echo "Corvane not registered"; exit 1; }

# A config folder that cannot be written: the program goes on and still reaches its control.
echo "a file, not a folder" > "$work/blocked"
XDG_CONFIG_HOME="$work/blocked" "$convert" "$work/missing.ppt" "$work/out4" > "$work/out4.txt" 2> "$work/err4.txt"
grep -q "does not exist" "$work/out4.txt" || { cat "$work/out4.txt" "$work/err4.txt"; echo "no start without a writable store"; exit 1; }
grep -q "cannot be written" "$work/err4.txt" || { cat "$work/err4.txt"; echo "the unwritable store was not mentioned"; exit 1; }
echo "tavelo-convert without a control: ok"
