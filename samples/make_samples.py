#!/usr/bin/python3
# Makes the bundled sample presentations (sample.pptx, sample.ppt, sample.odp) with LibreOffice, through a
# private headless office of its own:  /usr/bin/python3 samples/make_samples.py [folder]
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.awt import Point, Size


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def png(path, width, height, pixel):
    """Writes an RGB PNG of pixel(x, y) -> (r, g, b), or an RGBA one of (r, g, b, a), for pictures in
    generated decks."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    colour = 6 if len(pixel(0, 0)) == 4 else 2
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def blank_pages(doc, count):
    """The deck's pages, made `count` and emptied, each with the blank layout (no placeholders)."""
    pages = doc.DrawPages
    while pages.Count < count:
        pages.insertNewByIndex(pages.Count - 1)
    for i in range(pages.Count):
        page = pages.getByIndex(i)
        page.Layout = 20
        while page.Count:
            page.remove(page.getByIndex(0))
    return pages


def connect(profile):
    pipe = "tavelo_samples_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    # a first start makes its profile and starts again: a minute or more on a busy machine
    for _ in range(3000):
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return office, ctx
        except Exception:
            if office.poll() is not None:
                raise SystemExit("the office ended before it answered")
            time.sleep(0.1)
    office.kill()
    raise SystemExit("the office did not answer")


def add_text(page, doc, x, y, w, h, text, height=None):
    shape = doc.createInstance("com.sun.star.drawing.TextShape")
    page.add(shape)
    shape.Position, shape.Size = Point(x, y), Size(w, h)
    shape.String = text
    if height:
        shape.CharHeight = height
    return shape


def build(doc):
    pages = doc.DrawPages
    while pages.Count < 3:
        pages.insertNewByIndex(pages.Count - 1)
    # 1: a title slide.
    title = pages.getByIndex(0)
    add_text(title, doc, 2000, 5000, 24000, 3000, "Tavelo sample", 44)
    add_text(title, doc, 2000, 9000, 24000, 2000, "A small presentation made with LibreOffice", 24)
    # 2: a list of points.
    points = pages.getByIndex(1)
    add_text(points, doc, 2000, 1500, 24000, 2500, "What it shows", 36)
    add_text(points, doc, 2000, 5000, 24000, 8000,
             "Slides become Flash movies\nThe player shows them in a browser\nShapes, text and colours", 24)
    # 3: shapes with fills and lines.
    shapes = pages.getByIndex(2)
    add_text(shapes, doc, 2000, 1500, 24000, 2500, "Shapes", 36)
    for kind, x, colour in (("Rectangle", 2000, 0x4472C4), ("Ellipse", 10000, 0xED7D31)):
        s = doc.createInstance("com.sun.star.drawing.%sShape" % kind)
        shapes.add(s)
        s.Position, s.Size = Point(x, 6000), Size(6000, 4500)
        s.FillColor, s.LineColor, s.LineWidth = colour, 0x1F3864, 100
    line = doc.createInstance("com.sun.star.drawing.LineShape")
    shapes.add(line)
    line.Position, line.Size = Point(18000, 6000), Size(7000, 4500)
    line.LineWidth, line.LineColor = 150, 0x70AD47


def with_office(profile, work):
    """Runs work(ctx, desktop) with a private headless office of its own, then ends the office."""
    office = None
    try:
        office, ctx = connect(profile)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        work(ctx, desktop)
        try:
            desktop.terminate()
        except Exception:
            pass
    finally:
        if office:
            try:
                office.wait(timeout=20)
            except subprocess.TimeoutExpired:
                office.kill()


def make_pptx(target, build, filter_name="Impress Office Open XML"):
    """Makes the presentation `target` with a private headless office: build(ctx, doc, scratch) fills a
    new deck, scratch being a folder for the pictures it makes; saved as .pptx unless another filter
    is named."""
    scratch = tempfile.mkdtemp(prefix="tavelo-deck-")

    def work(ctx, desktop):
        doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
        build(ctx, doc, scratch)
        doc.storeToURL(uno.systemPathToFileUrl(target), (prop("FilterName", filter_name),))
        doc.close(True)

    try:
        with_office(os.path.join(scratch, "profile"), work)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(target)


def make(desktop, out):
    doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
    build(doc)
    for name, filt in (("sample.pptx", "Impress MS PowerPoint 2007 XML"), ("sample.ppt", "MS PowerPoint 97"),
                       ("sample.odp", "impress8")):
        doc.storeToURL(uno.systemPathToFileUrl(os.path.join(out, name)), (prop("FilterName", filt),))
    doc.close(True)


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
    profile = tempfile.mkdtemp(prefix="tavelo-samples-")
    try:
        with_office(profile, lambda ctx, desktop: make(desktop, out))
    finally:
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
