#!/usr/bin/env python3
"""Writes a one-slide presentation (.odp) of generated content.
  odp_deck.py deep PATH LEVELS                    a text box inside LEVELS nested groups
  odp_deck.py text PATH CHARACTERS WORDS          one text box of about CHARACTERS characters of
                                                  words, a paragraph every WORDS words (0: one),
                                                  ending with the word "finis"
"""
import sys
import zipfile

NAMESPACES = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
              'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
              'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
              'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"')
MANIFEST = ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest '
            'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
            '<manifest:file-entry manifest:full-path="/" '
            'manifest:media-type="application/vnd.oasis.opendocument.presentation"/>'
            '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
            '</manifest:manifest>')


def write(path, page):
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content ' + NAMESPACES + '><office:body>'
               '<office:presentation><draw:page draw:name="p1">' + page + '</draw:page></office:presentation>'
               '</office:body></office:document-content>')
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.presentation")
        z.writestr("content.xml", content, compress_type=zipfile.ZIP_DEFLATED)
        z.writestr("META-INF/manifest.xml", MANIFEST, compress_type=zipfile.ZIP_DEFLATED)


def deep(levels):
    shape = ('<draw:rect svg:x="2cm" svg:y="2cm" svg:width="6cm" svg:height="3cm">'
             '<text:p>Deep inside</text:p></draw:rect>')
    for _ in range(levels):
        shape = "<draw:g>" + shape + "</draw:g>"
    return shape


def text(characters, paragraph_words):
    words = ["lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"]
    paragraphs, paragraph, count = [], [], 0
    while count < characters:
        paragraph.append(words[len(paragraph) % 8])
        count += len(paragraph[-1]) + 1
        if len(paragraph) == paragraph_words:
            paragraphs.append(" ".join(paragraph))
            paragraph = []
    paragraphs.append(" ".join(paragraph + ["finis"]))
    body = "".join("<text:p>%s</text:p>" % p for p in paragraphs)
    return ('<draw:frame svg:x="1cm" svg:y="1cm" svg:width="24cm" svg:height="17cm"><draw:text-box>' + body +
            '</draw:text-box></draw:frame>')


if __name__ == "__main__":
    kind, path, numbers = sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3:]]
    write(path, deep(*numbers) if kind == "deep" else text(*numbers))
