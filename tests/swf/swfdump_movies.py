#!/usr/bin/python3
"""swfdump over every kind of movie the project writes and over movies made by hand, plain and
compressed: each exits 0 and names every tag, in the order yaswfp finds them. Cut and bit-flipped
copies exit 1 with a reason, never a crash, a hang or a sanitizer report.
Usage: swfdump_movies.py SWFDUMP PROGRAM_DIR WALK_STRUCTURE BUILDER_FIXTURES CONVERT STRUCTURES
                         WRITE_PROBE_MOVIES PROBE_JPEG SCRATCH"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib

from yaswfp import swfparser

LABELS = {
    "<FlashTagEnd>": "End", "<FlashTagShowFrame>": "ShowFrame", "<FreeCharacter>": "FreeCharacter",
    "<PlaceObject>": "PlaceObject", "<RemoveObject>": "RemoveObject", "<PlaceObject2>": "PlaceObject2",
    "<RemoveObject2>": "RemoveObject2", "<FlashTagBackgroundColor>": "SetBackgroundColor",
    "<FlashTagDoAction>": "DoAction", "<FlashTagProtect>": "Protect", "<FlashTagLabelFrame>": "FrameLabel",
    "<FlashTagExportAssets>": "ExportAssets", "<FlashTagImportAssets>": "ImportAssets",
    "<FlashTagSprite>": "DefineSprite", "<FlashTagDefineShape1>": "DefineShape", "<FlashTagDefineShape2>": "DefineShape2",
    "<FlashTagDefineShape3>": "DefineShape3", "<FlashTagDefineButton>": "DefineButton",
    "<FlashTagDefineButton2>": "DefineButton2", "<FlashTagDefineButtonSound>": "DefineButtonSound",
    "<FlashTagDefineSound>": "DefineSound", "<FlashTagDefineSoundMP3>": "DefineSound",
    "<FlashTagStartSound>": "StartSound", "<FlashTagSoundStreamHead>": "SoundStreamHead",
    "<FlashTagSoundStreamHead2>": "SoundStreamHead2", "<FlashTagSoundStreamBlock>": "SoundStreamBlock",
    "<FlashTagDefineMovie>": "DefineMovie", "<FlashTagDefineBitsJPEG1>": "DefineBits",
    "<FlashTagJPEGTables>": "JPEGTables", "<FlashTagDefineBitsJPEG2>": "DefineBitsJPEG2",
    "<FlashTagDefineBitsJPEG3>": "DefineBitsJPEG3", "<FlashTagDefineBitsLossless>": "DefineBitsLossless",
    "<FlashTagDefineBitsLossless2>": "DefineBitsLossless2", "<FlashTagDefineMorphShape>": "DefineMorphShape",
}
SANITIZER_MARKS = ("Sanitizer", "runtime error", "LeakSanitizer")
# Kinds yaswfp has no name for.
YASWFP_UNNAMED = {"code 3": "FreeCharacter"}


def tag(code, body):
    if len(body) < 63:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def long_tag(code, body):
    """The long header form even for a short body, as some authoring tools write it."""
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def movie(version, tags, compressed=False, width=550, height=400):
    rect = bytes([0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00])  # 0 0 11000 8000 twips
    rest = rect + struct.pack("<HH", 12 << 8, 1) + tags
    length = 8 + len(rest)
    if compressed:
        return b"CWS" + bytes([version]) + struct.pack("<I", length) + zlib.compress(rest)
    return b"FWS" + bytes([version]) + struct.pack("<I", length) + rest


def hand_movies():
    end = tag(0, b"")
    show = tag(1, b"")
    actions = bytes.fromhex(
        "8806000200610062009604000041420007"           # ConstantPool, Push, Stop
        "9b0a006700020078007900050096020008001c3e"       # function g(x, y) { push c0; getVariable; return }
        "94020001000706" "8101000500" "810200050083050061626300008a030002000187010003"
        "8b020074008c0300616200" "8d010004" "99020000009d0200000047" "9a0100409f010001" "9e0000" "f00100aa")
    kinds = {
        "control": tag(9, b"\x10\x20\x30") + tag(43, b"intro\x00") + tag(43, b"start\x00\x01") +
                   tag(24, b"") + tag(24, b"secret\x00") + tag(58, b"dbg\x00") + tag(3, b"\x05\x00") + show + end,
        "actions": tag(9, b"\x00\x00\x00") + tag(12, actions + b"\x00") + long_tag(12, b"\x07\x00") +
                   tag(12, b"\x00") + show + end,
        "display_list": tag(2, bytes.fromhex("0100" "0000" "00" "00" "10" "00")) +  # DefineShape, raw to us
                        tag(4, bytes.fromhex("0100" "0100" "00")) +
                        tag(26, bytes.fromhex("06" "0200" "0100" "00")) +
                        tag(26, bytes.fromhex("7f" "0300" "0100" "00" "ac3c00800000" "0100" "6d6300" "0500")) +
                        tag(5, bytes.fromhex("0100" "0100")) + tag(28, bytes.fromhex("0200")) + show + end,
        "sprite_and_unknown": tag(39, bytes.fromhex("0200" "0100") + tag(26, bytes.fromhex("06" "0100" "0100" "00")) +
                                  show + end) +
                              tag(10, b"\x00" * 40) + tag(8, b"\xff\xd8\xff\xd9") + tag(1000, b"xyz") +
                              tag(56, b"\x01\x00\x02\x00ab\x00") + tag(57, b"lib.swf\x00\x01\x00\x02\x00ab\x00") +
                              show + end,
    }
    made = {}
    for name, tags in kinds.items():
        made[name + "_v5.swf"] = movie(5, tags)
        made[name + "_v6_compressed.swf"] = movie(6, tags, compressed=True)
    return made


def yaswfp_tag_names(tags):
    """A sprite's tags follow it, as the dump prints them."""
    names = []
    for t in tags:
        name = getattr(t, "name", "")
        if name.startswith("UnspecifiedObject(tag="):
            name = "code " + name[len("UnspecifiedObject(tag="):-1]
        names.append(YASWFP_UNNAMED.get(name, name))
        if name == "DefineSprite":
            names += yaswfp_tag_names(getattr(t, "ControlTags", []))
    return names


def yaswfp_names(path):
    return yaswfp_tag_names(swfparser.parsefile(path).tags) + ["End"]  # yaswfp stops at End unlisted


def dump_names(text):
    names, lines = [], text.split("\n")
    for i, line in enumerate(lines):
        if not line.startswith("<") or (i > 0 and lines[i - 1] != ""):
            continue
        label = line.split("\t")[0]
        if label == "<FLASH FILE HEADER>":
            continue
        if label == "<UNKNOWN TAG>":
            code = lines[i + 1][len("ID: "):]
            nxt = lines[i + 2]
            names.append(nxt[len("Name: "):] if nxt.startswith("Name: ") else "code " + code)
        else:
            names.append(LABELS.get(label, label))
    return names


def run(swfdump, path):
    try:
        p = subprocess.run([swfdump, path], capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return None, "", "timed out"
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def main():
    swfdump, program, walk, builder_fixtures, convert, structures, probes, jpeg, scratch = sys.argv[1:10]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []
    movies = []

    for name, data in hand_movies().items():
        path = os.path.join(scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        movies.append(path)
    movies += [os.path.join(program, "main.swf"), os.path.join(program, "presentation.swf")]
    probe_dir = os.path.join(scratch, "probes")
    os.makedirs(probe_dir)
    subprocess.run([probes, probe_dir, jpeg], check=True, capture_output=True)
    movies += [os.path.join(probe_dir, m) for m in sorted(os.listdir(probe_dir)) if m.endswith(".swf")]
    for fixture in sorted(os.listdir(builder_fixtures)):
        if fixture == "walk_errors":
            continue
        out = os.path.join(scratch, "walk", fixture) + os.sep
        os.makedirs(out)
        subprocess.run([walk, os.path.join(builder_fixtures, fixture, "structure.xml"), out], check=True,
                       capture_output=True)
        movies += [os.path.join(out, m) for m in sorted(os.listdir(out)) if m.endswith(".swf")]
    for deck in ("basic", "all-elements"):
        folder = os.path.join(scratch, "convert", deck)
        shutil.copytree(os.path.join(structures, deck), folder)
        subprocess.run([convert, "--yes", folder], check=True, capture_output=True)
        movies += [os.path.join(folder, m) for m in sorted(os.listdir(folder)) if m.endswith(".swf")]

    compressed_seen = 0
    for path in movies:
        rc, out, err = run(swfdump, path)
        with open(path, "rb") as f:
            compressed_seen += f.read(1) == b"C"
        if rc != 0 or err:
            failures.append(f"{path}: exit {rc}: {err.strip()}")
            continue
        expected, got = yaswfp_names(path), dump_names(out)
        if got != expected:
            failures.append(f"{path}: dump names {got}, yaswfp {expected}")

    # Sprites whose tags stop at their length without an End, as other tools write them, read whole
    # (yaswfp reads on past such a sprite, so the names are given here); a tag running past the
    # sprite's length is damage.
    sprite_tags = tag(26, bytes.fromhex("06" "0100" "0100" "00")) + tag(1, b"")
    endless = [("endless_sprite", tag(39, bytes.fromhex("0300" "0100") + sprite_tags) + tag(1, b"") + tag(0, b""),
                ["DefineSprite", "PlaceObject2", "ShowFrame", "ShowFrame", "End"]),
               ("overrunning_sprite", tag(39, bytes.fromhex("0300" "0100") + sprite_tags[:-3]) + tag(0, b""), None)]
    for name, tags, expected in endless:
        for compressed in (False, True):
            path = os.path.join(scratch, name + ("_compressed" if compressed else "") + ".swf")
            with open(path, "wb") as f:
                f.write(movie(6 if compressed else 5, tags, compressed=compressed))
            rc, out, err = run(swfdump, path)
            if expected is None:
                if rc != 1 or not err.startswith("swfdump: "):
                    failures.append(f"{path}: exit {rc} without a reason: {err.strip()}")
            elif rc != 0 or err or dump_names(out) != expected:
                failures.append(f"{path}: exit {rc}: {err.strip()}; names {dump_names(out)}, expected {expected}")

    # Damaged copies of a few movies of each kind.
    rng = random.Random(21)
    damaged = [m for m in movies if "hand" in m or os.path.dirname(m) == scratch][:8]
    damaged += [os.path.join(program, "presentation.swf")]
    damaged += [m for m in movies if os.sep + "convert" + os.sep in m][:3]
    copy = os.path.join(scratch, "damaged.swf")
    refused = accepted = 0
    for path in damaged:
        with open(path, "rb") as f:
            data = f.read()
        compressed = data[:1] == b"C"
        cuts = sorted(set([1, 7, 8, 9, len(data) - 1, len(data) - 2] + [rng.randrange(1, len(data)) for _ in range(8)]))
        trials = [("cut at %d" % n, data[:n], True) for n in cuts]
        for _ in range(24):
            at = rng.randrange(4, len(data))
            flipped = bytearray(data)
            flipped[at] ^= 1 << rng.randrange(8)
            # A flip in the stated length or in the compressed stream must be caught; elsewhere in a
            # plain movie it may leave a movie that is still well formed.
            trials.append(("bit flip at %d" % at, bytes(flipped), at < 8 or compressed))
        for what, bytes_, must_fail in trials:
            with open(copy, "wb") as f:
                f.write(bytes_)
            rc, out, err = run(swfdump, copy)
            where = f"{os.path.basename(path)}, {what}"
            refused += rc == 1
            accepted += rc == 0
            if any(mark in err for mark in SANITIZER_MARKS) or rc not in (0, 1):
                failures.append(f"{where}: exit {rc}: {err.strip()[:300]}")
            elif must_fail and (rc != 1 or not err.startswith("swfdump: ")):
                failures.append(f"{where}: exit {rc} without a reason")
            elif rc == 0 and err:
                failures.append(f"{where}: exit 0 with {err.strip()}")

    # What is no movie file at all.
    for args, reason in (([], "usage: swfdump FILE"), ([os.path.join(scratch, "none.swf")], "cannot read"),
                         ([scratch], "is a folder")):
        p = subprocess.run([swfdump] + args, capture_output=True, timeout=60)
        if p.returncode != 2 or reason not in p.stderr.decode("latin-1"):
            failures.append(f"swfdump {args}: exit {p.returncode}, {p.stderr!r}")

    if compressed_seen < 4:
        failures.append(f"only {compressed_seen} compressed movies were dumped")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(movies)} movies dumped, {compressed_seen} of them compressed; damaged copies of {len(damaged)}: "
          f"{refused} refused with a reason, {accepted} still well formed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
