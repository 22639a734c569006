#!/usr/bin/python3
"""Independent check of a SWF file with yaswfp: header fields, file length against the file's
size, and the tag list. Usage: yaswfp_check.py movie.swf VERSION FRAMES TAG[,TAG...]"""
import sys
import zlib

from yaswfp import swfparser


def main():
    path, version, frames, tags = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4].split(",")
    swf = swfparser.parsefile(path)
    h = swf.header
    with open(path, "rb") as f:
        data = f.read()
    # A compressed movie states the length of its uncompressed form.
    if data[:3] == b"CWS":
        data = data[:8] + zlib.decompress(data[8:])
    failures = []
    if h.Version != version:
        failures.append(f"version {h.Version} != {version}")
    if h.FileLength != len(data):
        failures.append(f"file length {h.FileLength} != size {len(data)}")
    if h.FrameCount != frames:
        failures.append(f"frame count {h.FrameCount} != {frames}")
    names = [t.name for t in swf.tags]
    # yaswfp stops at End without listing it: check End's bytes ourselves.
    if tags and tags[-1] == "End" and (not names or names[-1] != "End"):
        if not data.endswith(b"\x00\x00"):
            failures.append("movie does not end with an End tag")
        names.append("End")
    if names != tags:
        failures.append(f"tags {names} != {tags}")
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("OK", path, names)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
