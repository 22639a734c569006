#!/usr/bin/python3
# Makes the bundled sample presentations (sample.pptx, sample.ppt) with LibreOffice, through a
# private headless office of its own:  /usr/bin/python3 samples/make_samples.py [folder]
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.awt import Point, Size


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def connect(profile):
    pipe = "tavelo_samples_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    for _ in range(600):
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


def make_deck(build, outputs):
    """Builds a new presentation with build(doc) in a private office and stores it as each (path,
    filter name) of outputs."""
    profile = tempfile.mkdtemp(prefix="tavelo-samples-")
    office = None
    try:
        office, ctx = connect(profile)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
        build(doc)
        for path, filt in outputs:
            doc.storeToURL(uno.systemPathToFileUrl(path), (prop("FilterName", filt),))
        doc.close(True)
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
        shutil.rmtree(profile, ignore_errors=True)


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
    make_deck(build, [(os.path.join(out, "sample.pptx"), "Impress MS PowerPoint 2007 XML"),
                      (os.path.join(out, "sample.ppt"), "MS PowerPoint 97")])


if __name__ == "__main__":
    main()
