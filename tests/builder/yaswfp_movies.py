#!/usr/bin/python3
"""Walks every fixture into a scratch folder and has yaswfp parse each movie: compressed, version 6, the file
length, the frame count and the tag list of its kind, and action records it can read.
Usage: yaswfp_movies.py walk_structure fixtures_dir scratch_dir"""
import os
import re
import shutil
import subprocess
import sys
import zlib

from yaswfp import swfparser

MASTER = ["SetBackgroundColor", "DoAction", "ShowFrame", "DoAction", "ShowFrame", "End"]
EMPTY_BACKGROUND = ["SetBackgroundColor", "DoAction", "ShowFrame", "ShowFrame", "End"]
SLIDE = ["SetBackgroundColor", "DoAction", "End"]


def check(path, failures):
    name = os.path.basename(path)
    swf = swfparser.parsefile(path)
    h = swf.header
    names = [t.name for t in swf.tags]
    with open(path, "rb") as f:
        data = f.read()
    plain = data[:8] + zlib.decompress(data[8:])
    if h.FileLength != len(plain):
        failures.append(f"{name}: file length {h.FileLength} != {len(plain)}")
    if plain.endswith(b"\x00\x00") and (not names or names[-1] != "End"):
        names.append("End")
    slide = re.match(r"Slide\d+\.swf$", name) is not None
    expected = [SLIDE] if slide else [MASTER, EMPTY_BACKGROUND]
    if h.Signature != "CWS" or h.Version != 6:
        failures.append(f"{name}: {h.Signature} version {h.Version}")
    if h.FrameCount != (1 if slide else 2):
        failures.append(f"{name}: frame count {h.FrameCount}")
    if names not in expected:
        failures.append(f"{name}: tags {names}")
    for tag in swf.tags:
        if tag.name == "DoAction":
            actions = getattr(tag, "Actions", [])
            if not actions or any("Unknown" in getattr(a, "name", "Unknown") for a in actions):
                failures.append(f"{name}: unreadable actions")


def main():
    walk, fixtures, scratch = sys.argv[1:4]
    failures = []
    count = 0
    for fixture in sorted(os.listdir(fixtures)):
        if fixture == "walk_errors":
            continue
        out = os.path.join(scratch, fixture) + os.sep
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        subprocess.run([walk, os.path.join(fixtures, fixture, "structure.xml"), out], check=True)
        for movie in sorted(os.listdir(out)):
            if movie.endswith(".swf"):
                check(os.path.join(out, movie), failures)
                count += 1
    for f in failures:
        print(f)
    print(f"{count} movies checked")
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
