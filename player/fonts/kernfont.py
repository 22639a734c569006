#!/usr/bin/env python3
"""Copies a font under a new family name with a legacy `kern` table made from its GPOS pair kerning.

    kernfont.py IN.ttf OUT.ttf OLD_FAMILY NEW_FAMILY

The emulator kerns device fonts from a `kern` table only, while the office kerns from GPOS: a face
with GPOS alone draws wider lines in the player than on the office's slides. The pairs are the
default kern feature of the Latin script (as the office shapes Latin text), for the characters
slides use; a format 0 subtable holds at most 10920 pairs, so they go into as many subtables as
they need. The family is renamed: the fonts' licence reserves their names for the unmodified files.
"""
import os
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

# Latin-1, Latin Extended-A, and the quotes, dashes and signs of general punctuation
CHARS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x180)) + list(range(0x2010, 0x2040)) + [0x20AC, 0x2122]
MAX_PAIRS = (0xFFFF - 14) // 6


def kern_lookups(gpos):
    """The lookups of the kern feature for Latin's default language (or the default script's)."""
    scripts = {r.ScriptTag: r.Script for r in gpos.ScriptList.ScriptRecord}
    script = scripts.get("latn") or scripts.get("DFLT")
    if script is None or script.DefaultLangSys is None:
        return []
    features = gpos.FeatureList.FeatureRecord
    indices = set()
    for i in script.DefaultLangSys.FeatureIndex:
        if features[i].FeatureTag == "kern":
            indices.update(features[i].Feature.LookupListIndex)
    return [gpos.LookupList.Lookup[i] for i in sorted(indices)]


def pair_subtables(lookup):
    for sub in lookup.SubTable:
        if lookup.LookupType == 9:
            if sub.ExtensionLookupType != 2:
                continue
            sub = sub.ExtSubTable
        elif lookup.LookupType != 2:
            continue
        yield sub


def advance(value):
    return getattr(value, "XAdvance", 0) or 0 if value is not None else 0


def lookup_pair(subtables, left, right):
    """The first subtable that holds the pair decides it, as a shaper applies a lookup."""
    for sub in subtables:
        if left not in sub.Coverage.glyphs:
            continue
        if sub.Format == 1:
            pairs = sub.PairSet[sub.Coverage.glyphs.index(left)].PairValueRecord
            for record in pairs:
                if record.SecondGlyph == right:
                    return advance(record.Value1)
        elif sub.Format == 2:
            c1 = sub.ClassDef1.classDefs.get(left, 0)
            c2 = sub.ClassDef2.classDefs.get(right, 0)
            if c1 < len(sub.Class1Record) and c2 < len(sub.Class1Record[c1].Class2Record):
                return advance(sub.Class1Record[c1].Class2Record[c2].Value1)
            return 0
    return 0


def main(source, target, old, new):
    font = TTFont(source)
    cmap = font.getBestCmap()
    glyphs = sorted({cmap[c] for c in CHARS if c in cmap}, key=font.getGlyphID)
    pairs = {}
    if "GPOS" in font:
        lookups = [list(pair_subtables(l)) for l in kern_lookups(font["GPOS"].table)]
        for left in glyphs:
            for right in glyphs:
                value = sum(lookup_pair(subs, left, right) for subs in lookups)
                if value:
                    pairs[(left, right)] = value
    if pairs and "kern" not in font:
        kern = newTable("kern")
        kern.version = 0
        kern.kernTables = []
        ordered = sorted(pairs, key=lambda p: (font.getGlyphID(p[0]), font.getGlyphID(p[1])))
        for start in range(0, len(ordered), MAX_PAIRS):
            sub = KernTable_format_0()
            sub.version, sub.coverage, sub.format = 0, 1, 0
            sub.kernTable = {p: pairs[p] for p in ordered[start:start + MAX_PAIRS]}
            kern.kernTables.append(sub)
        font["kern"] = kern
    # family, unique, full and PostScript names (and the typographic family) carry the new name
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 16, 18, 21):
            record.string = record.toUnicode().replace(old, new)
        elif record.nameID == 6:
            record.string = record.toUnicode().replace(old, new.replace(" ", ""))
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    font.save(target)
    print(f"{target}: {len(pairs)} kerning pairs")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: kernfont.py IN.ttf OUT.ttf OLD_FAMILY NEW_FAMILY")
    main(*sys.argv[1:])
