// The functions the slide, master and background movies call, and where their drawings go.
// A slide view has, from the bottom: the master background, the slide's own background, the master
// (slide master or title master) shapes, the slide's shapes; the loaded movies themselves draw nothing.

// The clip an owner path draws into: {clip, layer, key, rest}, or nothing when no slide is shown.
function tvTarget(owner) {
    var v = TV.view;
    if (v == undefined) return undefined;
    var s = (owner == undefined) ? "" : String(owner);
    var dot = s.indexOf(".");
    var first = dot < 0 ? s : s.substr(0, dot);
    var rest = dot < 0 ? "" : s.substr(dot + 1);
    var layer = "slide";
    if (first == "slideMasterBackground") layer = "bkgd";
    else if (first == "SlideMaster") layer = "master";
    else if (first == "TitleMaster") layer = "title";
    else rest = s;
    var r = new Object();
    r.layer = layer;
    r.rest = rest;
    r.key = layer + ":" + rest;
    r.clip = v.reg[r.key];
    if (r.clip == undefined) r.clip = v[layer];
    return r;
}

// Each clip hands out its own depths in drawing order.
function tvDepth(clip) {
    if (clip.tvDepth == undefined) clip.tvDepth = 0;
    clip.tvDepth++;
    return clip.tvDepth;
}

function initSlide(width, height) {
    var w = tvNum(width, 720);
    var h = tvNum(height, 540);
    if (w > 0 && h > 0 && (w != TV.slideW || h != TV.slideH)) {
        TV.slideW = w;
        TV.slideH = h;
        tvLayout();
    }
    if (TV.view != undefined && !TV.view.started) {
        TV.view.started = true;
        TV.view.startTime = getTimer();
    }
}

function createObject(owner, ref, index, x, y) {
    var t = tvTarget(owner);
    if (t == undefined) return undefined;
    var d = tvDepth(t.clip);
    var o = t.clip.createEmptyMovieClip("o" + d, d);
    o._x = tvNum(x, 0);
    o._y = tvNum(y, 0);
    o.tvName = ref;
    var path = (t.rest.length == 0) ? String(ref) : t.rest + "." + ref;
    TV.view.reg[t.layer + ":" + path] = o;
    return o;
}

// A clip centred on the box, turned and flipped as the shape is; drawings use -w/2..w/2.
function tvShapeClip(parent, x, y, w, h, rotation, flipH, flipV) {
    var d = tvDepth(parent);
    var c = parent.createEmptyMovieClip("s" + d, d);
    c._x = x + w / 2;
    c._y = y + h / 2;
    if (flipH) c._xscale = -100;
    if (flipV) c._yscale = -100;
    c._rotation = tvNum(rotation, 0);
    return c;
}

function tvAdjustments(text) {
    var out = new Array();
    if (text == undefined) return out;
    var parts = String(text).split(":");
    for (var i = 0; i < parts.length; i++) {
        out.push(parts[i].length == 0 ? NaN : Number(parts[i]));
    }
    return out;
}

// A blurred shadow under a shape, drawn into the shape's clip before its fill: SWF 6 has no
// filters, so the blur is a few copies of the outline, from the blur's width outside it to as far
// inside, the largest first, each translucent so that the edge fades evenly over twice the blur.
// The offset is on the page: turned back into the clip's turned and flipped frame.
function tvDrawShadow(c, shadow, type, w, h, adj, rotation, flipH, flipV, filled, weight, alpha) {
    var blur = Math.max(tvNum(shadow.blur, 0), 0);
    var opacity = tvClamp(1 - tvNum(shadow.transparency, 0), 0, 1) * alpha / 100;
    if (opacity <= 0) return;
    var color = tvColor(shadow.color, 0x808080);
    var a = tvNum(rotation, 0) * Math.PI / 180;
    var sx = tvNum(shadow.x, 0);
    var sy = tvNum(shadow.y, 0);
    var dx = sx * Math.cos(a) + sy * Math.sin(a);
    var dy = -sx * Math.sin(a) + sy * Math.cos(a);
    if (flipH) dx = -dx;
    if (flipV) dy = -dy;
    var steps = tvClamp(Math.round(blur), 1, 8);
    for (var k = 0; k < steps; k++) {
        // Where k + 1 copies lie over one another the shadow is (k + 1) / steps of its own opacity.
        var each = 100 * (opacity / steps) / (1 - k * opacity / steps);
        var grow = blur * (1 - (2 * k + 1) / steps);
        var sw = Math.max(w + 2 * grow, 0);
        var sh = Math.max(h + 2 * grow, 0);
        var paths = tvShapePaths(type, sw, sh, adj);
        var ox = dx - sw / 2;
        var oy = dy - sh / 2;
        for (var i = 0; i < paths.length; i++) {
            var p = paths[i];
            if (p.hole) continue;
            if (filled && p.fill) {
                c.lineStyle();
                c.beginFill(color, each);
                tvFillPts(c, p.pts, ox, oy);
                for (var m = i + 1; m < paths.length && paths[m].hole; m++) tvFillPts(c, paths[m].pts, ox, oy);
                c.endFill();
            } else if (!filled && !p.noStroke) {
                c.lineStyle(Math.max(weight, 1), color, each);
                tvStrokePts(c, p.pts, p.closed, ox, oy, undefined, 1);
            }
        }
    }
    c.lineStyle();
}

function createAutoShape(owner, name, index, x, y, w, h, rotation, type, fill, alphaFill, fillVisible, thickness, rgbLine, lineWeight, lineVisible, adjustments, flip, shadow, exact) {
    var t = tvTarget(owner);
    if (t == undefined) return undefined;
    var parent = t.clip;
    var isBackground = (name == "backgroundSlide");
    if (isBackground && t.layer == "slide") parent = TV.view.slideBack;
    x = tvNum(x, 0);
    y = tvNum(y, 0);
    w = tvNum(w, 0);
    h = tvNum(h, 0);
    var flips = String(flip).split(":");
    var c = tvShapeClip(parent, x, y, w, h, rotation, tvIsTrue(flips[0]), tvIsTrue(flips[1]));
    c.tvName = name;
    var paths = tvShapePaths(type, w, h, tvAdjustments(adjustments));
    var ox = -w / 2;
    var oy = -h / 2;
    var alpha = tvClamp(tvNum(alphaFill, 100), 0, 100);
    var fillOn = String(fillVisible) != "false";
    var weight = tvNum(lineWeight, 0);
    var lineOn = String(lineVisible) != "false" && (weight > 0 || String(lineVisible) == "true");
    var lineColor = tvColor(rgbLine, 0);
    var dash = tvDashPattern(thickness);
    var picture = fillOn && fill != undefined && typeof(fill) == "object" && String(fill.Type) == "FillPicture" &&
                  fill.src != undefined && String(fill.src).length > 0;
    if (shadow != undefined && typeof(shadow) == "object" && (fillOn || lineOn)) {
        tvDrawShadow(c, shadow, type, w, h, tvAdjustments(adjustments), rotation, tvIsTrue(flips[0]),
                     tvIsTrue(flips[1]), fillOn, weight, fillOn ? alpha : 100);
    }
    if (picture) {
        var pic = tvLoadInto(c, tvUrl(fill.src), ox, oy, w, h, true);
        pic._alpha = alpha;
        var mask = c.createEmptyMovieClip("shapeMask", tvDepth(c));
        mask.beginFill(0, 100);
        for (var m = 0; m < paths.length; m++) {
            if (paths[m].fill) tvFillPts(mask, paths[m].pts, ox, oy);
        }
        mask.endFill();
        pic.setMask(mask);
        fillOn = false;
    }
    // The outline lies over the fill; a picture fill is a clip of its own, so the outline is one too.
    var lines = picture ? c.createEmptyMovieClip("outline", tvDepth(c)) : c;
    // An upright outline runs along the box with its fractions, its level and upright runs on
    // whole pixels; the fill keeps the box in whole points.
    var frame = lineOn ? tvPixelFrame(lines) : undefined;
    var outline = paths;
    var lx = ox;
    var ly = oy;
    var px = 0;
    if (frame != undefined) {
        px = tvPixelWidth(weight, frame);
        var box = tvExactBox(exact);
        if (box != undefined && tvNum(rotation, 0) % 360 == 0) {
            var dx = box[0] + box[2] / 2 - (x + w / 2);
            var dy = box[1] + box[3] / 2 - (y + h / 2);
            outline = tvShapePaths(type, box[2], box[3], tvAdjustments(adjustments));
            lx = -box[2] / 2 + (tvIsTrue(flips[0]) ? -dx : dx);
            ly = -box[3] / 2 + (tvIsTrue(flips[1]) ? -dy : dy);
        }
    }
    for (var i = 0; i < paths.length; i++) {
        var p = paths[i];
        if (p.hole) continue;
        if (fillOn && p.fill) {
            c.lineStyle();
            if (tvBeginFill(c, fill, alpha, ox, oy, w, h)) {
                tvFillPts(c, p.pts, ox, oy);
                for (var k = i + 1; k < paths.length && paths[k].hole; k++) tvFillPts(c, paths[k].pts, ox, oy);
                c.endFill();
            }
        }
        if (lineOn) {
            for (var q = i; q < paths.length && (q == i || paths[q].hole); q++) {
                var o = outline[q];
                if (o == undefined || o.noStroke) continue;
                var snapped = frame != undefined ? tvSnapPts(o.pts, o.closed, lx, ly, frame, px) : undefined;
                if (snapped != undefined) {
                    lines.lineStyle(px / Math.abs(frame.sx), lineColor, 100);
                    tvStrokePts(lines, snapped, o.closed, 0, 0, dash, Math.max(weight, 1));
                } else {
                    // curved or slanted: along the whole-point box, as the fill
                    lines.lineStyle(weight, lineColor, 100);
                    tvStrokePts(lines, paths[q].pts, paths[q].closed, ox, oy, dash, Math.max(weight, 1));
                }
            }
        }
    }
    if (isBackground) _root.backgroundBack = "";
    return c;
}

function tvLineArgs(foreColor, bLen, bStyle, bWid, eLen, eStyle, eWid, dash, transparency, weight) {
    return {color: foreColor, beginLength: bLen, beginStyle: bStyle, beginWidth: bWid, endLength: eLen,
            endStyle: eStyle, endWidth: eWid, dash: dash, transparency: transparency, weight: weight};
}

// A line's end points follow its flips: unflipped it runs from the top left to the bottom right.
function tvFlipPts(pts, flipH, flipV) {
    for (var i = 0; i < pts.length; i += 2) {
        if (flipH) pts[i] = -pts[i];
        if (flipV) pts[i + 1] = -pts[i + 1];
    }
    return pts;
}

function createLine(owner, name, index, x, y, w, h, rotation, flipH, flipV, backColor, foreColor, bLen, bStyle, bWid, eLen, eStyle, eWid, dashStyle, style, pattern, transparency, weight, exact) {
    var t = tvTarget(owner);
    if (t == undefined) return undefined;
    x = tvNum(x, 0);
    y = tvNum(y, 0);
    w = tvNum(w, 0);
    h = tvNum(h, 0);
    var c = tvShapeClip(t.clip, x, y, w, h, rotation, false, false);
    c.tvName = name;
    var pts = tvFlipPts([-w / 2, -h / 2, w / 2, h / 2], tvIsTrue(flipH), tvIsTrue(flipV));
    var a = tvLineArgs(foreColor, bLen, bStyle, bWid, eLen, eStyle, eWid, dashStyle, transparency, weight);
    tvDrawLine(c, tvSnapLine(c, pts, x, y, w, h, rotation, exact, a), a);
    return c;
}

// A line's points along its box with fractions, where it is unturned and that box is known, and
// its level and upright runs on whole pixels; a.stroke becomes the width in whole pixels that
// such runs are drawn with.
function tvSnapLine(c, pts, x, y, w, h, rotation, exact, a) {
    var f = tvPixelFrame(c);
    if (f == undefined) return pts;
    var box = tvExactBox(exact);
    var out = pts;
    if (box != undefined && tvNum(rotation, 0) % 360 == 0) {
        // the same points stretched onto the exact box: the clip is centred on the whole one
        var dx = box[0] + box[2] / 2 - (x + w / 2);
        var dy = box[1] + box[3] / 2 - (y + h / 2);
        out = new Array();
        for (var i = 0; i < pts.length; i += 2) {
            out.push(dx + (w > 0 ? pts[i] * box[2] / w : 0), dy + (h > 0 ? pts[i + 1] * box[3] / h : 0));
        }
    }
    var n = tvPixelWidth(tvNum(a.weight, 1), f);
    var snapped = tvSnapPts(out, false, 0, 0, f, n);
    if (snapped == undefined) return out;
    a.stroke = n / Math.abs(f.sx);
    return snapped;
}

function createConnector(owner, name, index, type, x, y, w, h, rotation, flipH, flipV, backColor, foreColor, bLen, bStyle, bWid, eLen, eStyle, eWid, dashStyle, style, pattern, transparency, weight, adjustments, exact) {
    var t = tvTarget(owner);
    if (t == undefined) return undefined;
    x = tvNum(x, 0);
    y = tvNum(y, 0);
    w = tvNum(w, 0);
    h = tvNum(h, 0);
    var c = tvShapeClip(t.clip, x, y, w, h, rotation, false, false);
    c.tvName = name;
    var kind = String(type);
    var adj = tvAdjustments(adjustments);
    var mx = -w / 2 + tvAdj(adj, 0, 0.5) * w;
    var pts;
    if (kind == "elbow") {
        pts = [-w / 2, -h / 2, mx, -h / 2, mx, h / 2, w / 2, h / 2];
    } else if (kind == "curve") {
        pts = [-w / 2, -h / 2];
        tvQuad(pts, -w / 2, -h / 2, mx, -h / 2, mx, 0);
        tvQuad(pts, mx, 0, mx, h / 2, w / 2, h / 2);
    } else {
        pts = [-w / 2, -h / 2, w / 2, h / 2];
    }
    tvFlipPts(pts, tvIsTrue(flipH), tvIsTrue(flipV));
    var a = tvLineArgs(foreColor, bLen, bStyle, bWid, eLen, eStyle, eWid, dashStyle, transparency, weight);
    tvDrawLine(c, tvSnapLine(c, pts, x, y, w, h, rotation, exact, a), a);
    return c;
}

// Loads the master background ("bkgd"), slide master ("slide") or title master ("title") movie of
// the slide being shown. Their scripts come after the first frame's end (behind a stop, or with no
// frame end at all in slide movies); Ruffle runs them when the movie is played on.
function loadExtra(kind, file) {
    var v = TV.view;
    if (v == undefined || file == undefined || String(file).length == 0) return;
    // A slide that shows no master in template mode asks for a background without a number, a
    // movie the builder never writes.
    if (String(file) == "Background.swf") return;
    var d = tvDepth(v.loaders);
    var l = v.loaders.createEmptyMovieClip("x" + d, d);
    l._visible = false;
    l.loadMovie(tvUrl(file));
    tvWatchLoad(v.loaders, tvRunExtra, {clip: l, started: getTimer()});
}

// Every movie and picture a slide loads is counted while it loads. When the last of them has ended
// after the slide has drawn, the slide is complete: the page (and the tests) can wait for that event.
function tvWatchLoad(parent, fn, job) {
    job.step = fn;
    job.owner = TV.view;
    if (job.owner != undefined) job.owner.loading++;
    return tvWatch(parent, tvLoadStep, job);
}

function tvLoadStep(job) {
    if (!job.step(job)) return false;
    var v = job.owner;
    if (v != undefined) {
        v.loading--;
        tvCheckComplete(v);
    }
    return true;
}

function tvCheckComplete(v) {
    if (v.complete || !v.drawn || v.loading > 0 || v != TV.view) return;
    v.complete = true;
    trace("tavelo: slide " + (TV.current + 1) + " complete");
}

function tvRunExtra(job) {
    var c = job.clip;
    if (c == undefined || c._parent == undefined) return true;
    if (getTimer() - job.started > 60000) return true;
    var total = c.getBytesTotal();
    if (total <= 0 || c.getBytesLoaded() < total) return false;
    if (c._framesloaded < 1) return false;
    // a slide movie whose script already ran (it has drawn) needs no push
    if (job.view != undefined && job.view.drawn) return true;
    // a slide of several frames is no generated one (a Flash file of the user's own, shown as a slide)
    if (job.view != undefined && c._totalframes != 1) return true;
    // the first pushes can come before the movie's own first frame (and its stop) has run
    if (job.plays == undefined) job.plays = 0;
    job.plays++;
    c.play();
    return job.plays >= 12;
}

// Every movie ends by handing over its entry animations (objects it hid, with their order).
function TryToCreateAnimation(list, ready) {
    var v = TV.view;
    if (v == undefined) return;
    if (list != undefined && typeof(list) == "object") {
        for (var i = 0; i < list.length; i++) {
            var a = list[i];
            if (a == undefined || a.mc == undefined) continue;
            a.tvSeq = v.animSeq++;
            v.anims.push(a);
        }
        v.anims.sort(tvAnimOrder);
    }
    if (!v.drawn) {
        v.drawn = true;
        trace("tavelo: slide " + (TV.current + 1) + " drawn");
        tvHostDrawn(v);
        tvCheckComplete(v);
    }
    tvAnimNext();
}
