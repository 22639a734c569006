// Fills, strokes, dashes and arrowheads with the drawing methods of a movie clip.

// Dash patterns in multiples of the line weight: dash, gap, dash, gap ...
function tvDashPattern(word) {
    var w = String(word);
    if (w == "SquareDot" || w == "RoundDot") return [1, 1];
    if (w == "Dash") return [4, 3];
    if (w == "Dot" || w == "DashDot") return [4, 3, 1, 3];
    if (w == "DotDot" || w == "DashDotDot") return [4, 3, 1, 3, 1, 3];
    if (w == "LongDash") return [8, 3];
    if (w == "LongDashDot") return [8, 3, 1, 3];
    return undefined;
}

// Strokes a polyline, solid or dashed; the line style must be set.
function tvStrokePts(mc, pts, closed, ox, oy, dash, unit) {
    if (pts.length < 4) return;
    var all = pts;
    if (closed) {
        all = pts.concat([pts[0], pts[1]]);
    }
    if (dash == undefined) {
        mc.moveTo(all[0] + ox, all[1] + oy);
        for (var i = 2; i < all.length; i += 2) mc.lineTo(all[i] + ox, all[i + 1] + oy);
        return;
    }
    // Round line ends add half the weight to each end of a dash: each dash is drawn shorter and
    // its gap longer by that much, or dots and short gaps close up into a solid line.
    var lens = [];
    for (var d = 0; d + 1 < dash.length; d += 2) {
        var dashLen = dash[d] * unit;
        var drawn = Math.max(dashLen - unit, 0.5);
        lens.push(drawn, dash[d + 1] * unit + dashLen - drawn);
    }
    var k = 0;
    var left = lens[0];
    var on = true;
    mc.moveTo(all[0] + ox, all[1] + oy);
    for (var j = 2; j < all.length; j += 2) {
        var x0 = all[j - 2];
        var y0 = all[j - 1];
        var x1 = all[j];
        var y1 = all[j + 1];
        var seg = Math.sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
        var pos = 0;
        while (seg - pos > left) {
            pos += left;
            var px = x0 + (x1 - x0) * pos / seg + ox;
            var py = y0 + (y1 - y0) * pos / seg + oy;
            if (on) mc.lineTo(px, py);
            else mc.moveTo(px, py);
            on = !on;
            k = (k + 1) % lens.length;
            left = lens[k];
        }
        left -= seg - pos;
        if (on) mc.lineTo(x1 + ox, y1 + oy);
        else mc.moveTo(x1 + ox, y1 + oy);
    }
}

function tvFillPts(mc, pts, ox, oy) {
    if (pts.length < 6) return;
    mc.moveTo(pts[0] + ox, pts[1] + oy);
    for (var i = 2; i < pts.length; i += 2) mc.lineTo(pts[i] + ox, pts[i + 1] + oy);
    mc.lineTo(pts[0] + ox, pts[1] + oy);
}

// Starts the fill that a fill object describes over the box (x, y, w, h); false when it fills nothing.
function tvBeginFill(mc, fill, alpha, x, y, w, h) {
    if (fill == undefined || typeof(fill) != "object") return false;
    var type = String(fill.Type);
    if (type == "FillSolid" || type == "FillPatterned" || type == "FillTextured" || type == "FillMixed") {
        if (fill.BackgroundColor == undefined || String(fill.BackgroundColor).length == 0) return false;
        mc.beginFill(tvColor(fill.BackgroundColor, 0xFFFFFF), alpha);
        return true;
    }
    if (type == "FillGradient") {
        var c1 = tvColor(fill.ForeColor, 0xFFFFFF);
        var c2 = tvColor(fill.BackColor, c1);
        var style = String(fill.GradientStyle);
        var variant = tvNum(fill.GradientVariant, 1);
        var colors = [c1, c2];
        if (variant == 2) colors = [c2, c1];
        else if (variant == 3) colors = [c1, c2, c1];
        else if (variant == 4) colors = [c2, c1, c2];
        var ratios = colors.length == 2 ? [0, 255] : [0, 128, 255];
        var alphas = colors.length == 2 ? [alpha, alpha] : [alpha, alpha, alpha];
        var kind = "linear";
        var r = 0;
        var bx = x;
        var by = y;
        var bw = w;
        var bh = h;
        if (style == "GradientHorizontal") r = Math.PI / 2;
        else if (style == "GradientDiagonalUp") r = -Math.PI / 4;
        else if (style == "GradientDiagonalDown") r = Math.PI / 4;
        else if (style == "GradientFromCenter" || style == "GradientFromTitle") kind = "radial";
        else if (style == "GradientFromCorner") {
            kind = "radial";
            bx = x - w;
            by = y - h;
            bw = 2 * w;
            bh = 2 * h;
        }
        if (kind == "radial" && colors.length == 2 && variant != 2) colors = [c2, c1];
        var matrix = {matrixType: "box", x: bx, y: by, w: bw, h: bh, r: r};
        mc.beginGradientFill(kind, colors, alphas, ratios, matrix);
        return true;
    }
    return false;
}

// An arrowhead at (x, y) pointing along (dx, dy), in the line's colour.
function tvArrowhead(mc, x, y, dx, dy, style, lengthWord, widthWord, weight, color, alpha) {
    var s = String(style);
    if (s == "None" || s.length == 0 || s == "Mixed" || s == "undefined") return;
    var d = Math.sqrt(dx * dx + dy * dy);
    if (d == 0) return;
    var ux = dx / d;
    var uy = dy / d;
    var wt = Math.max(weight, 1);
    var len = (lengthWord == "Short" ? 2 : (lengthWord == "Long" ? 5 : 3)) * wt;
    var wid = (widthWord == "Narow" ? 2 : (widthWord == "Wide" ? 5 : 3)) * wt / 2;
    var bx = x - ux * len;
    var by = y - uy * len;
    var nx = -uy * wid;
    var ny = ux * wid;
    if (s == "Open") {
        mc.lineStyle(weight, color, alpha);
        mc.moveTo(bx + nx, by + ny);
        mc.lineTo(x, y);
        mc.lineTo(bx - nx, by - ny);
        return;
    }
    mc.lineStyle();
    mc.beginFill(color, alpha);
    if (s == "Oval") {
        var pts = tvArc(new Array(), x, y, len / 2, wid, 0, 360);
        tvFillPts(mc, pts, 0, 0);
    } else if (s == "Diamond") {
        tvFillPts(mc, [x + ux * len / 2, y + uy * len / 2, x + nx, y + ny, x - ux * len / 2, y - uy * len / 2, x - nx, y - ny], 0, 0);
    } else if (s == "Stealth") {
        tvFillPts(mc, [x, y, bx + nx, by + ny, x - ux * len * 0.6, y - uy * len * 0.6, bx - nx, by - ny], 0, 0);
    } else {
        tvFillPts(mc, [x, y, bx + nx, by + ny, bx - nx, by - ny], 0, 0);
    }
    mc.endFill();
}

// Draws a line (an open polyline in local coordinates) with its weight, dash style and arrowheads.
function tvDrawLine(mc, pts, a) {
    var weight = tvNum(a.weight, 1);
    var color = tvColor(a.color, 0);
    var alpha = tvClamp(100 * (1 - tvNum(a.transparency, 0)), 0, 100);
    var n = pts.length;
    mc.lineStyle(a.stroke != undefined ? a.stroke : weight, color, alpha);
    tvStrokePts(mc, pts, false, 0, 0, tvDashPattern(a.dash), Math.max(weight, 1));
    tvArrowhead(mc, pts[0], pts[1], pts[0] - pts[2], pts[1] - pts[3], a.beginStyle, a.beginLength, a.beginWidth, weight, color, alpha);
    tvArrowhead(mc, pts[n - 2], pts[n - 1], pts[n - 2] - pts[n - 4], pts[n - 1] - pts[n - 3], a.endStyle, a.endLength, a.endWidth, weight, color, alpha);
}

// How a clip's own coordinates meet the stage's pixels while its slide stands at rest:
// pixel x = ax + sx * x (y alike), or undefined where the clip is turned or no slide is shown.
function tvPixelFrame(c) {
    var v = TV.view;
    var st = _root.tvStage;
    if (v == undefined || st == undefined) return undefined;
    var p0 = {x: 0, y: 0};
    var p1 = {x: 1, y: 0};
    var p2 = {x: 0, y: 1};
    c.localToGlobal(p0);
    c.localToGlobal(p1);
    c.localToGlobal(p2);
    v.globalToLocal(p0);
    v.globalToLocal(p1);
    v.globalToLocal(p2);
    if (Math.abs(p1.y - p0.y) > 0.001 || Math.abs(p2.x - p0.x) > 0.001) return undefined;
    var s = st._xscale / 100;
    var f = {ax: st._x + s * p0.x, ay: st._y + s * p0.y, sx: s * (p1.x - p0.x), sy: s * (p2.y - p0.y)};
    if (Math.abs(f.sx) < 0.001 || Math.abs(f.sy) < 0.001) return undefined;
    return f;
}

// A stroke's width in whole pixels: never under one, as the player draws none thinner.
function tvPixelWidth(weight, f) {
    return Math.max(1, Math.round(weight * Math.abs(f.sx)));
}

// The centre of a stroke n pixels wide whose own centre is at pixel position d, moved so that the
// stroke covers whole pixels, those nearest its edges: the office's renderer draws thin outlines
// so, one pixel of full colour where two half-covered ones would show.
function tvSnapCentre(d, n) {
    return Math.floor(d - n / 2 + 0.5) + n / 2;
}

// The points of a polyline with offsets (ox, oy) added, those on its upright runs moved across and
// those on its level runs moved up or down onto whole pixels for a stroke n pixels wide; undefined
// for an outline with a slanted run or a curve, which keeps its own points and width: its straight
// runs moved alone would stand off its curves.
function tvSnapPts(pts, closed, ox, oy, f, n) {
    var out = new Array();
    var count = pts.length / 2;
    for (var i = 0; i < count; i++) {
        var x = pts[2 * i];
        var y = pts[2 * i + 1];
        var prev = i > 0 ? i - 1 : (closed ? count - 1 : -1);
        var next = i < count - 1 ? i + 1 : (closed ? 0 : -1);
        var upright = (prev >= 0 && pts[2 * prev] == x) || (next >= 0 && pts[2 * next] == x);
        var level = (prev >= 0 && pts[2 * prev + 1] == y) || (next >= 0 && pts[2 * next + 1] == y);
        if (!upright && !level) return undefined;
        x += ox;
        y += oy;
        if (upright) x = (tvSnapCentre(f.ax + f.sx * x, n) - f.ax) / f.sx;
        if (level) y = (tvSnapCentre(f.ay + f.sy * y, n) - f.ay) / f.sy;
        out.push(x, y);
    }
    return count > 0 ? out : undefined;
}

// A box with its fractions, "x:y:w:h", as an array of four numbers, or undefined.
function tvExactBox(text) {
    if (text == undefined) return undefined;
    var b = tvAdjustments(text);
    if (b.length != 4) return undefined;
    for (var i = 0; i < 4; i++) {
        if (isNaN(b[i])) return undefined;
    }
    if (b[2] < 0 || b[3] < 0) return undefined;
    return b;
}
