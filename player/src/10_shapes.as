// Outlines of the auto shapes as flattened sub-paths in the shape's box (0..w, 0..h).
// A sub-path is {pts: [x0, y0, x1, y1, ...], closed: bool, fill: bool}; open ones are only stroked.

function tvPath(pts, closed, fill) {
    var p = new Object();
    p.pts = pts;
    p.closed = closed;
    p.fill = fill;
    return p;
}

// Points of an elliptic arc, angles in degrees, clockwise on screen (y grows downwards).
function tvArc(pts, cx, cy, rx, ry, a0, a1) {
    var steps = Math.max(4, Math.ceil(Math.abs(a1 - a0) / 7.5));
    for (var i = 0; i <= steps; i++) {
        var a = (a0 + (a1 - a0) * i / steps) * Math.PI / 180;
        pts.push(cx + rx * Math.cos(a), cy + ry * Math.sin(a));
    }
    return pts;
}

function tvEllipse(cx, cy, rx, ry) {
    var pts = tvArc(new Array(), cx, cy, rx, ry, 0, 360);
    pts.pop();
    pts.pop();
    return tvPath(pts, true, true);
}

function tvRect(x, y, w, h) {
    return tvPath([x, y, x + w, y, x + w, y + h, x, y + h], true, true);
}

function tvRoundRect(x, y, w, h, r) {
    r = tvClamp(r, 0, Math.min(w, h) / 2);
    var pts = new Array();
    tvArc(pts, x + w - r, y + r, r, r, -90, 0);
    tvArc(pts, x + w - r, y + h - r, r, r, 0, 90);
    tvArc(pts, x + r, y + h - r, r, r, 90, 180);
    tvArc(pts, x + r, y + r, r, r, 180, 270);
    return tvPath(pts, true, true);
}

// A star of n points; inner is the inner radius as a part of the outer one.
function tvStar(w, h, n, inner) {
    var pts = new Array();
    for (var i = 0; i < 2 * n; i++) {
        var a = (-90 + i * 180 / n) * Math.PI / 180;
        var k = (i % 2 == 0) ? 1 : inner;
        pts.push(w / 2 + w / 2 * k * Math.cos(a), h / 2 + h / 2 * k * Math.sin(a));
    }
    return tvPath(pts, true, true);
}

// A quadratic curve from (x0,y0) through control (cx,cy) to (x1,y1), without its first point.
function tvQuad(pts, x0, y0, cx, cy, x1, y1) {
    for (var i = 1; i <= 12; i++) {
        var t = i / 12;
        var u = 1 - t;
        pts.push(u * u * x0 + 2 * u * t * cx + t * t * x1, u * u * y0 + 2 * u * t * cy + t * t * y1);
    }
    return pts;
}

// A wavy edge from (x0,y) to (x1,y) with amplitude a (one full wave).
function tvWave(pts, x0, x1, y, a) {
    var m = (x0 + x1) / 2;
    tvQuad(pts, x0, y, (x0 + m) / 2, y + 2 * a, m, y);
    tvQuad(pts, m, y, (m + x1) / 2, y - 2 * a, x1, y);
    return pts;
}

// An arrow pointing right in a box of w by h: head from x = hx, shaft from y = sy to h - sy.
function tvRightArrowPts(w, h, hx, sy) {
    return [0, sy, hx, sy, hx, 0, w, h / 2, hx, h, hx, h - sy, 0, h - sy];
}

// Mirrors or turns point lists: kind "h" mirrors x, "v" mirrors y, "t" swaps x and y.
function tvMapPts(pts, kind, w, h) {
    var out = new Array();
    for (var i = 0; i < pts.length; i += 2) {
        var x = pts[i];
        var y = pts[i + 1];
        if (kind == "h") out.push(w - x, y);
        else if (kind == "v") out.push(x, h - y);
        else out.push(y, x);
    }
    return out;
}

// A callout's pointer: the triangle from the box edge near (bx,by) to the tip.
function tvCalloutTail(w, h, adj) {
    var tx = w / 2 + tvAdj(adj, 0, -0.2083) * w;
    var ty = h / 2 + tvAdj(adj, 1, 0.625) * h;
    var bx = w / 2;
    var by = h / 2;
    var dx = tx - bx;
    var dy = ty - by;
    var s = Math.min(w, h) / 8;
    // the base of the pointer straddles the centre, across the direction of the tip
    var len = Math.sqrt(dx * dx + dy * dy);
    if (len < 1) return undefined;
    var nx = -dy / len * s;
    var ny = dx / len * s;
    return tvPath([bx + nx, by + ny, tx, ty, bx - nx, by - ny], true, true);
}

function tvAdj(adj, i, def) {
    if (adj == undefined || i >= adj.length) return def;
    var v = adj[i];
    if (isNaN(v)) return def;
    return v;
}

// The sub-paths of an auto shape. Unknown and rare kinds get a plain frame of their box.
function tvShapePaths(type, w, h, adj) {
    var m = Math.min(w, h);
    var P = new Array();
    var t = String(type);
    var a;
    var d;
    var pts;
    // A line's or connector's own element draws it; a shape of no primitive kind comes as a picture.
    if (t == "Mixed" || t == "NotPrimitive") return P;
    if (t == "Rectangle" || t == "FlowchartProcess" || t == "ActionButtonCustom") {
        P.push(tvRect(0, 0, w, h));
    } else if (t == "RoundedRectangle" || t == "FlowchartAlternateProcess") {
        P.push(tvRoundRect(0, 0, w, h, tvClamp(tvAdj(adj, 0, t == "RoundedRectangle" ? 0.16667 : 0.1), 0, 0.5) * m));
    } else if (t == "Oval" || t == "FlowchartConnector") {
        P.push(tvEllipse(w / 2, h / 2, w / 2, h / 2));
    } else if (t == "IsoscelesTriangle" || t == "FlowchartExtract") {
        a = tvClamp(tvAdj(adj, 0, 0.5), 0, 1);
        P.push(tvPath([a * w, 0, w, h, 0, h], true, true));
    } else if (t == "FlowchartMerge") {
        P.push(tvPath([0, 0, w, 0, w / 2, h], true, true));
    } else if (t == "RightTriangle") {
        P.push(tvPath([0, 0, w, h, 0, h], true, true));
    } else if (t == "Diamond" || t == "FlowchartDecision") {
        P.push(tvPath([w / 2, 0, w, h / 2, w / 2, h, 0, h / 2], true, true));
    } else if (t == "FlowchartSort") {
        P.push(tvPath([w / 2, 0, w, h / 2, w / 2, h, 0, h / 2], true, true));
        P.push(tvPath([0, h / 2, w, h / 2], false, false));
    } else if (t == "Parallelogram" || t == "FlowchartData") {
        d = tvClamp(tvAdj(adj, 0, 0.25), 0, 1) * (t == "Parallelogram" ? w : w * 0.8);
        P.push(tvPath([d, 0, w, 0, w - d, h, 0, h], true, true));
    } else if (t == "Trapezoid") {
        d = tvClamp(tvAdj(adj, 0, 0.25), 0, 0.5) * w;
        P.push(tvPath([d, 0, w - d, 0, w, h, 0, h], true, true));
    } else if (t == "FlowchartManualOperation") {
        d = 0.2 * w;
        P.push(tvPath([0, 0, w, 0, w - d, h, d, h], true, true));
    } else if (t == "RegularPentagon") {
        pts = new Array();
        for (var i = 0; i < 5; i++) {
            var ang = (-90 + i * 72) * Math.PI / 180;
            pts.push(w / 2 + w / 2 * Math.cos(ang), h * 0.5257 + h * 0.5257 * Math.sin(ang));
        }
        P.push(tvPath(pts, true, true));
    } else if (t == "Pentagon") {
        d = tvClamp(tvAdj(adj, 0, 0.5), 0, 1) * m;
        P.push(tvPath([0, 0, w - d, 0, w, h / 2, w - d, h, 0, h], true, true));
    } else if (t == "Chevron") {
        d = tvClamp(tvAdj(adj, 0, 0.5), 0, 1) * m;
        P.push(tvPath([0, 0, w - d, 0, w, h / 2, w - d, h, 0, h, d, h / 2], true, true));
    } else if (t == "Hexagon" || t == "FlowchartPreparation") {
        d = tvClamp(tvAdj(adj, 0, 0.25), 0, 0.5) * (t == "Hexagon" ? m : w);
        P.push(tvPath([d, 0, w - d, 0, w, h / 2, w - d, h, d, h, 0, h / 2], true, true));
    } else if (t == "Octagon") {
        d = tvClamp(tvAdj(adj, 0, 0.29289), 0, 0.5) * m;
        P.push(tvPath([d, 0, w - d, 0, w, d, w, h - d, w - d, h, d, h, 0, h - d, 0, d], true, true));
    } else if (t == "Cross") {
        d = tvClamp(tvAdj(adj, 0, 0.25), 0, 0.5) * m;
        P.push(tvPath([d, 0, w - d, 0, w - d, d, w, d, w, h - d, w - d, h - d, w - d, h, d, h, d, h - d, 0, h - d, 0, d, d, d], true, true));
    } else if (t == "Plaque") {
        d = tvClamp(tvAdj(adj, 0, 0.16667), 0, 0.5) * m;
        pts = new Array();
        tvArc(pts, w, 0, d, d, 180, 90);
        tvArc(pts, w, h, d, d, 270, 180);
        tvArc(pts, 0, h, d, d, 0, -90);
        tvArc(pts, 0, 0, d, d, 90, 0);
        P.push(tvPath(pts, true, true));
    } else if (t == "FoldedCorner") {
        d = tvClamp(1 - tvAdj(adj, 0, 0.875), 0, 0.5) * m;
        P.push(tvPath([0, 0, w, 0, w, h - d, w - d, h, 0, h], true, true));
        P.push(tvPath([w - d, h, w - d * 0.8, h - d * 0.8, w, h - d], false, false));
    } else if (t == "FlowchartCard") {
        d = 0.2 * m;
        P.push(tvPath([d, 0, w, 0, w, h, 0, h, 0, d], true, true));
    } else if (t == "FlowchartPredefinedProcess") {
        P.push(tvRect(0, 0, w, h));
        P.push(tvPath([w * 0.125, 0, w * 0.125, h], false, false));
        P.push(tvPath([w * 0.875, 0, w * 0.875, h], false, false));
    } else if (t == "FlowchartInternalStorage") {
        P.push(tvRect(0, 0, w, h));
        P.push(tvPath([w * 0.2, 0, w * 0.2, h], false, false));
        P.push(tvPath([0, h * 0.2, w, h * 0.2], false, false));
    } else if (t == "FlowchartDocument") {
        pts = [w, 0, w, h * 0.85];
        tvWave(pts, w, 0, h * 0.85, h * 0.08);
        pts.push(0, 0);
        P.push(tvPath(pts, true, true));
    } else if (t == "FlowchartMultidocument") {
        var ox = w * 0.1;
        var oy = h * 0.1;
        P.push(tvRect(2 * ox, 0, w - 2 * ox, h * 0.7));
        P.push(tvRect(ox, oy, w - 2 * ox, h * 0.7));
        pts = [w - 2 * ox, 2 * oy, w - 2 * ox, h * 0.87];
        tvWave(pts, w - 2 * ox, 0, h * 0.87, h * 0.06);
        pts.push(0, 2 * oy);
        P.push(tvPath(pts, true, true));
    } else if (t == "FlowchartTerminator") {
        d = Math.min(w / 2, h / 2);
        pts = new Array();
        tvArc(pts, w - d, h / 2, d, h / 2, -90, 90);
        tvArc(pts, d, h / 2, d, h / 2, 90, 270);
        P.push(tvPath(pts, true, true));
    } else if (t == "FlowchartManualInput") {
        P.push(tvPath([0, h * 0.2, w, 0, w, h, 0, h], true, true));
    } else if (t == "FlowchartOffpageConnector") {
        P.push(tvPath([0, 0, w, 0, w, h * 0.8, w / 2, h, 0, h * 0.8], true, true));
    } else if (t == "FlowchartPunchedTape") {
        pts = new Array();
        pts.push(0, h * 0.1);
        tvWave(pts, 0, w, h * 0.1, -h * 0.05);
        pts.push(w, h * 0.9);
        tvWave(pts, w, 0, h * 0.9, h * 0.05);
        P.push(tvPath(pts, true, true));
    } else if (t == "FlowchartSummingJunction" || t == "FlowchartOr") {
        P.push(tvEllipse(w / 2, h / 2, w / 2, h / 2));
        if (t == "FlowchartOr") {
            P.push(tvPath([w / 2, 0, w / 2, h], false, false));
            P.push(tvPath([0, h / 2, w, h / 2], false, false));
        } else {
            var k = 0.7071;
            P.push(tvPath([w / 2 - w / 2 * k, h / 2 - h / 2 * k, w / 2 + w / 2 * k, h / 2 + h / 2 * k], false, false));
            P.push(tvPath([w / 2 + w / 2 * k, h / 2 - h / 2 * k, w / 2 - w / 2 * k, h / 2 + h / 2 * k], false, false));
        }
    } else if (t == "FlowchartCollate") {
        P.push(tvPath([0, 0, w, 0, 0, h, w, h], true, true));
    } else if (t == "FlowchartDelay") {
        pts = [0, 0, w / 2, 0];
        tvArc(pts, w / 2, h / 2, w / 2, h / 2, -90, 90);
        pts.push(0, h);
        P.push(tvPath(pts, true, true));
    } else if (t == "FlowchartStoredData") {
        pts = new Array();
        tvArc(pts, w / 6, h / 2, w / 6, h / 2, 270, 90);
        tvArc(pts, w, h / 2, w / 6, h / 2, 90, 270);
        P.push(tvPath(pts, true, true));
    } else if (t == "FlowchartDisplay") {
        pts = [w / 6, 0, w * 5 / 6, 0];
        tvArc(pts, w * 5 / 6, h / 2, w / 6, h / 2, -90, 90);
        pts.push(w / 6, h, 0, h / 2);
        P.push(tvPath(pts, true, true));
    } else if (t == "FlowchartSequentialAccessStorage") {
        pts = tvArc(new Array(), w / 2, h / 2, w / 2, h / 2, 90, 405);
        pts.push(w, h / 2 + h / 2 * 0.7071, w, h);
        P.push(tvPath(pts, true, true));
    } else if (t == "Can" || t == "FlowchartMagneticDisk") {
        d = tvClamp(tvAdj(adj, 0, 0.25), 0, 1) * m / 2;
        pts = tvArc(new Array(), w / 2, d, w / 2, d, 180, 360);
        tvArc(pts, w / 2, h - d, w / 2, d, 0, 180);
        P.push(tvPath(pts, true, true));
        P.push(tvPath(tvArc(new Array(), w / 2, d, w / 2, d, 0, 180), false, false));
    } else if (t == "FlowchartDirectAccessStorage") {
        d = w / 6;
        pts = tvArc(new Array(), d, h / 2, d, h / 2, 90, 270);
        tvArc(pts, w - d, h / 2, d, h / 2, -90, 90);
        P.push(tvPath(pts, true, true));
        P.push(tvPath(tvArc(new Array(), w - d, h / 2, d, h / 2, 90, 270), false, false));
    } else if (t == "Cube") {
        d = tvClamp(tvAdj(adj, 0, 0.25), 0, 1) * m;
        P.push(tvPath([0, d, d, 0, w, 0, w, h - d, w - d, h, 0, h], true, true));
        P.push(tvPath([0, d, w - d, d, w, 0], false, false));
        P.push(tvPath([w - d, d, w - d, h], false, false));
    } else if (t == "Bevel" || t.substr(0, 12) == "ActionButton") {
        d = tvClamp(tvAdj(adj, 0, 0.125), 0, 0.5) * m;
        P.push(tvRect(0, 0, w, h));
        P.push(tvPath([d, d, w - d, d, w - d, h - d, d, h - d], true, false));
    } else if (t == "Donut") {
        d = tvClamp(tvAdj(adj, 0, 0.25), 0, 0.5) * m;
        P.push(tvEllipse(w / 2, h / 2, w / 2, h / 2));
        P.push(tvEllipse(w / 2, h / 2, w / 2 - d, h / 2 - d));
        P[1].hole = true;
    } else if (t == "NoSymbol") {
        d = tvClamp(tvAdj(adj, 0, 0.1875), 0, 0.5) * m;
        P.push(tvEllipse(w / 2, h / 2, w / 2, h / 2));
        P.push(tvEllipse(w / 2, h / 2, w / 2 - d, h / 2 - d));
        P[1].hole = true;
        P.push(tvPath([w * 0.2, h * 0.2, w * 0.8, h * 0.8], false, false));
    } else if (t == "Heart") {
        pts = [w / 2, h * 0.25];
        tvQuad(pts, w / 2, h * 0.25, w * 0.75, -h * 0.15, w, h * 0.3);
        tvQuad(pts, w, h * 0.3, w * 0.95, h * 0.65, w / 2, h);
        tvQuad(pts, w / 2, h, w * 0.05, h * 0.65, 0, h * 0.3);
        tvQuad(pts, 0, h * 0.3, w * 0.25, -h * 0.15, w / 2, h * 0.25);
        P.push(tvPath(pts, true, true));
    } else if (t == "LightningBolt") {
        P.push(tvPath([w * 0.39, 0, w * 0.61, h * 0.28, w * 0.52, h * 0.33, w * 0.78, h * 0.58, w * 0.69, h * 0.63, w, h,
                       w * 0.46, h * 0.7, w * 0.56, h * 0.65, w * 0.21, h * 0.42, w * 0.33, h * 0.36, 0, h * 0.17], true, true));
    } else if (t == "Sun") {
        P.push(tvStar(w, h, 8, 0.6));
        P.push(tvEllipse(w / 2, h / 2, w * 0.25, h * 0.25));
    } else if (t == "Moon") {
        d = tvClamp(tvAdj(adj, 0, 0.5), 0, 1);
        pts = tvArc(new Array(), w, h / 2, w, h / 2, 90, 270);
        tvArc(pts, w, h / 2, w * d, h / 2, 270, 90);
        P.push(tvPath(pts, true, true));
    } else if (t == "SmileyFace") {
        P.push(tvEllipse(w / 2, h / 2, w / 2, h / 2));
        P.push(tvEllipse(w * 0.35, h * 0.38, w * 0.05, h * 0.06));
        P.push(tvEllipse(w * 0.65, h * 0.38, w * 0.05, h * 0.06));
        P.push(tvPath(tvArc(new Array(), w / 2, h * 0.45, w * 0.28, h * 0.3, 30, 150), false, false));
    } else if (t == "Arc") {
        P.push(tvPath(tvArc(new Array(), w / 2, h / 2, w / 2, h / 2, -90, 0), false, false));
    } else if (t == "BlockArc") {
        d = 0.25 * m;
        pts = tvArc(new Array(), w / 2, h / 2, w / 2, h / 2, 180, 360);
        tvArc(pts, w / 2, h / 2, w / 2 - d, h / 2 - d, 360, 180);
        P.push(tvPath(pts, true, true));
    } else if (t == "LeftBracket" || t == "RightBracket") {
        d = tvClamp(tvAdj(adj, 0, 0.0833), 0, 0.5) * h;
        pts = tvArc(new Array(), w, d, w, d, 270, 180);
        tvArc(pts, w, h - d, w, d, 180, 90);
        if (t == "RightBracket") pts = tvMapPts(pts, "h", w, h);
        P.push(tvPath(pts, false, false));
    } else if (t == "LeftBrace" || t == "RightBrace") {
        d = Math.min(w / 2, h / 4);
        pts = tvArc(new Array(), w, d, w / 2, d, 270, 180);
        tvArc(pts, 0, h / 2 - d, w / 2, d, 0, 90);
        tvArc(pts, 0, h / 2 + d, w / 2, d, 270, 360);
        tvArc(pts, w, h - d, w / 2, d, 180, 90);
        if (t == "RightBrace") pts = tvMapPts(pts, "h", w, h);
        P.push(tvPath(pts, false, false));
    } else if (t == "DoubleBracket") {
        d = tvClamp(tvAdj(adj, 0, 0.1667), 0, 0.5) * m;
        pts = tvArc(new Array(), d, d, d, d, 270, 180);
        tvArc(pts, d, h - d, d, d, 180, 90);
        P.push(tvPath(pts, false, false));
        P.push(tvPath(tvMapPts(pts, "h", w, h), false, false));
        P.push(tvPath([0, 0, w, 0, w, h, 0, h], true, true));
        P[2].noStroke = true;
    } else if (t == "RightArrow" || t == "LeftArrow" || t == "UpArrow" || t == "DownArrow" ||
               t == "StripedRightArrow" || t == "NotchedRightArrow") {
        var vertical = (t == "UpArrow" || t == "DownArrow");
        var L = vertical ? h : w;
        var S = vertical ? w : h;
        var hx = L - tvClamp(tvAdj(adj, 1, 0.5), 0, 1) * S;
        if (hx < 0) hx = 0;
        var sy = tvClamp(tvAdj(adj, 0, 0.5), 0, 1);
        sy = S * (1 - sy) / 2;
        pts = tvRightArrowPts(L, S, hx, sy);
        if (t == "NotchedRightArrow") pts.push(S / 4, S / 2);
        if (vertical) pts = tvMapPts(pts, "t", w, h);
        if (t == "LeftArrow") pts = tvMapPts(pts, "h", w, h);
        if (t == "UpArrow") pts = tvMapPts(pts, "v", w, h);
        P.push(tvPath(pts, true, true));
    } else if (t == "LeftRightArrow" || t == "UpDownArrow") {
        var vert2 = (t == "UpDownArrow");
        var L2 = vert2 ? h : w;
        var S2 = vert2 ? w : h;
        var hl = Math.min(L2 / 2, tvClamp(tvAdj(adj, 1, 0.5), 0, 1) * S2);
        var sy2 = S2 * (1 - tvClamp(tvAdj(adj, 0, 0.5), 0, 1)) / 2;
        pts = [0, S2 / 2, hl, 0, hl, sy2, L2 - hl, sy2, L2 - hl, 0, L2, S2 / 2, L2 - hl, S2, L2 - hl, S2 - sy2, hl, S2 - sy2, hl, S2];
        if (vert2) pts = tvMapPts(pts, "t", w, h);
        P.push(tvPath(pts, true, true));
    } else if (t == "QuadArrow" || t == "QuadArrowCallout") {
        var q = m * 0.2;
        var s2 = m * 0.08;
        var cx = w / 2;
        var cy = h / 2;
        P.push(tvPath([cx, 0, cx + q, q, cx + s2, q, cx + s2, cy - s2, w - q, cy - s2, w - q, cy - q, w, cy, w - q, cy + q,
                       w - q, cy + s2, cx + s2, cy + s2, cx + s2, h - q, cx + q, h - q, cx, h, cx - q, h - q, cx - s2, h - q,
                       cx - s2, cy + s2, q, cy + s2, q, cy + q, 0, cy, q, cy - q, q, cy - s2, cx - s2, cy - s2, cx - s2, q,
                       cx - q, q], true, true));
    } else if (t == "RightArrowCallout" || t == "LeftArrowCallout" || t == "UpArrowCallout" || t == "DownArrowCallout") {
        var v3 = (t == "UpArrowCallout" || t == "DownArrowCallout");
        var L3 = v3 ? h : w;
        var S3 = v3 ? w : h;
        var bx = L3 * 0.65;
        var hx3 = L3 * 0.8;
        pts = [0, 0, bx, 0, bx, S3 * 0.35, hx3, S3 * 0.35, hx3, S3 * 0.15, L3, S3 / 2, hx3, S3 * 0.85, hx3, S3 * 0.65, bx, S3 * 0.65, bx, S3, 0, S3];
        if (v3) pts = tvMapPts(pts, "t", w, h);
        if (t == "LeftArrowCallout") pts = tvMapPts(pts, "h", w, h);
        if (t == "UpArrowCallout") pts = tvMapPts(pts, "v", w, h);
        P.push(tvPath(pts, true, true));
    } else if (t == "4pointStar") {
        P.push(tvStar(w, h, 4, tvClamp(tvAdj(adj, 0, 0.125) * 2, 0.05, 0.95)));
    } else if (t == "5pointStar") {
        P.push(tvStar(w, h, 5, 0.382));
    } else if (t == "8pointStar") {
        P.push(tvStar(w, h, 8, tvClamp(tvAdj(adj, 0, 0.375) * 2, 0.05, 0.95)));
    } else if (t == "16pointStar" || t == "24pointStar" || t == "32pointStar") {
        P.push(tvStar(w, h, Number(t.substr(0, 2)), tvClamp(tvAdj(adj, 0, 0.375) * 2, 0.05, 0.95)));
    } else if (t == "Explosion1" || t == "Explosion2") {
        P.push(tvStar(w, h, t == "Explosion1" ? 12 : 14, t == "Explosion1" ? 0.62 : 0.55));
    } else if (t == "Wave" || t == "DoubleWave") {
        var amp = tvClamp(tvAdj(adj, 0, 0.125), 0, 0.3) * h;
        pts = new Array();
        pts.push(0, amp);
        tvWave(pts, 0, w, amp, amp);
        pts.push(w, h - amp);
        tvWave(pts, w, 0, h - amp, -amp);
        P.push(tvPath(pts, true, true));
    } else if (t == "RectangularCallout" || t == "RoundedRectangularCallout" || t == "OvalCallout" ||
               t == "CloudCallout" || t == "Balloon") {
        var tail = tvCalloutTail(w, h, adj);
        if (t == "RectangularCallout") P.push(tvRect(0, 0, w, h));
        else if (t == "OvalCallout" || t == "CloudCallout") P.push(tvEllipse(w / 2, h / 2, w / 2, h / 2));
        else P.push(tvRoundRect(0, 0, w, h, m * 0.16667));
        if (tail != undefined) {
            // the tail and the body form one outline; the tail is drawn first so the body covers its base
            P.unshift(tail);
        }
    } else if (t.substr(0, 11) == "LineCallout") {
        var tx = tvAdj(adj, 4, tvAdj(adj, 2, -0.38)) * w;
        var ty = tvAdj(adj, 5, tvAdj(adj, 3, 1.125)) * h;
        if (t.indexOf("NoBorder") < 0) P.push(tvRect(0, 0, w, h));
        else P.push(tvPath([0, 0, w, 0, w, h, 0, h], true, true));
        if (t.indexOf("NoBorder") >= 0) P[0].noStroke = true;
        if (t.indexOf("AccentBar") >= 0) P.push(tvPath([-m * 0.05, 0, -m * 0.05, h], false, false));
        P.push(tvPath([tvAdj(adj, 1, -0.08) * w, tvAdj(adj, 0, 0.1875) * h, tx, ty], false, false));
    } else if (t == "UpRibbon" || t == "DownRibbon" || t == "CurvedUpRibbon" || t == "CurvedDownRibbon") {
        var rh = h * 0.75;
        pts = [w * 0.2, 0, w * 0.8, 0, w * 0.8, rh, w * 0.2, rh];
        P.push(tvPath([0, h * 0.25, w * 0.2, h * 0.25, w * 0.2, h, 0, h, w * 0.1, h * 0.62], true, true));
        P.push(tvPath([w, h * 0.25, w * 0.8, h * 0.25, w * 0.8, h, w, h, w * 0.9, h * 0.62], true, true));
        P.push(tvPath(pts, true, true));
        if (t == "UpRibbon" || t == "CurvedUpRibbon") {
            for (var r = 0; r < P.length; r++) P[r].pts = tvMapPts(P[r].pts, "v", w, h);
        }
    } else if (t == "VerticalScroll" || t == "HorizontalScroll") {
        d = m * 0.125;
        if (t == "HorizontalScroll") P.push(tvRect(0, d, w, h - 2 * d));
        else P.push(tvRect(d, 0, w - 2 * d, h));
        P.push(tvPath([0, 0, w, 0, w, h, 0, h], true, false));
    } else {
        // rare kinds (bent and curved arrows, U-turns, circular arrows, mixed or unknown): the box frame
        P.push(tvRect(0, 0, w, h));
    }
    return P;
}
