// The player's window: title bar, slide area, notes, control bar and slide list, laid out on
// every resize; the slide is scaled to fit the space left.

function tvText(parent, name, depth, x, y, w, h, size, color, bold) {
    parent.createTextField(name, depth, x, y, w, h);
    var tf = parent[name];
    tf.selectable = false;
    var f = new TextFormat();
    tvFace(f, "_sans", bold, false);
    f.size = size;
    f.color = color;
    tf.setNewTextFormat(f);
    tf.tvFormat = f;
    return tf;
}

function tvSetText(tf, text) {
    tf.text = text;
    tf.setTextFormat(tf.tvFormat);
    tvFallbacks(tf, tf.text, 0, tf.text.length, tf.tvFormat.font);
}

// Lines of a text: titles and notes keep their line breaks.
function tvLineCount(text) {
    return tvReplace(tvReplace(String(text), "\r\n", "\n"), "\r", "\n").split("\n").length;
}

function tvBox(mc, x, y, w, h, color, alpha) {
    mc.lineStyle();
    mc.beginFill(color, alpha);
    tvFillPts(mc, [x, y, x + w, y, x + w, y + h, x, y + h], 0, 0);
    mc.endFill();
}

// Black or white, whichever reads better on the colour.
function tvInk(color) {
    var r = (color >> 16) & 255;
    var g = (color >> 8) & 255;
    var b = color & 255;
    return (r * 299 + g * 587 + b * 114) / 1000 > 140 ? 0x000000 : 0xFFFFFF;
}

// A lighter or darker shade for button faces.
function tvShade(color, amount) {
    var r = tvClamp(((color >> 16) & 255) + amount, 0, 255);
    var g = tvClamp(((color >> 8) & 255) + amount, 0, 255);
    var b = tvClamp((color & 255) + amount, 0, 255);
    return (r << 16) | (g << 8) | b;
}

function tvButtonPress() {
    tvAction(this.tvAction, this.tvArg);
}

// A button of the control bar: a face and either a drawn sign or a word.
function tvButton(parent, name, depth, x, y, w, h, sign, label, action) {
    var b = parent.createEmptyMovieClip(name, depth);
    b._x = x;
    b._y = y;
    var face = tvShade(TV.menuColor, tvInk(TV.menuColor) == 0 ? -30 : 30);
    tvBox(b, 0, 0, w, h, face, 100);
    var ink = tvInk(face);
    b.lineStyle();
    b.beginFill(ink, 100);
    var cx = w / 2;
    var cy = h / 2;
    var s = h * 0.28;
    if (sign == "next" || sign == "last") tvFillPts(b, [cx - s * 0.6, cy - s, cx + s * 0.6, cy, cx - s * 0.6, cy + s], 0, 0);
    if (sign == "prev" || sign == "first") tvFillPts(b, [cx + s * 0.6, cy - s, cx - s * 0.6, cy, cx + s * 0.6, cy + s], 0, 0);
    if (sign == "last") tvFillPts(b, [cx + s * 0.7, cy - s, cx + s, cy - s, cx + s, cy + s, cx + s * 0.7, cy + s], 0, 0);
    if (sign == "first") tvFillPts(b, [cx - s, cy - s, cx - s * 0.7, cy - s, cx - s * 0.7, cy + s, cx - s, cy + s], 0, 0);
    if (sign == "play") tvFillPts(b, [cx - s * 0.7, cy - s, cx + s * 0.8, cy, cx - s * 0.7, cy + s], 0, 0);
    if (sign == "pause") {
        tvFillPts(b, [cx - s * 0.7, cy - s, cx - s * 0.2, cy - s, cx - s * 0.2, cy + s, cx - s * 0.7, cy + s], 0, 0);
        tvFillPts(b, [cx + s * 0.2, cy - s, cx + s * 0.7, cy - s, cx + s * 0.7, cy + s, cx + s * 0.2, cy + s], 0, 0);
    }
    b.endFill();
    if (label != undefined) {
        var tf = tvText(b, "label", 1, 0, (h - 18) / 2, w, 18, 12, ink, false);
        tf.tvFormat.align = "center";
        tvSetText(tf, label);
    }
    b.tvAction = action;
    b.onRelease = tvButtonPress;
    return b;
}

// Builds the window's clips once; tvLayout sizes and places them.
function tvBuildUi() {
    _root.createEmptyMovieClip("tvBack", 1);
    var st = _root.createEmptyMovieClip("tvStage", 10);
    var base = st.createEmptyMovieClip("base", 1);
    var catcher = st.createEmptyMovieClip("catcher", 2);
    catcher.onRelease = tvClickSlide;
    catcher.useHandCursor = false;
    st.createEmptyMovieClip("mask", 3);
    _root.createEmptyMovieClip("tvTitleBar", 20);
    _root.createEmptyMovieClip("tvNotes", 30);
    _root.createEmptyMovieClip("tvControls", 40);
    _root.createEmptyMovieClip("tvList", 50);
    var ticker = _root.createEmptyMovieClip("tvTicker", 100);
    ticker.onEnterFrame = tvTick;
}

function tvLayout() {
    var W = Stage.width;
    var H = Stage.height;
    if (W == undefined || W <= 0) W = 720;
    if (H == undefined || H <= 0) H = 540;
    var s = TV.settings;
    var only = s.presentationOnly;
    var showTitle = !only;
    var showControls = !only && s.player;
    var showNotes = !only && s.notes && TV.notesOpen;
    var showList = showControls && TV.listOpen;
    var top = showTitle ? 28 : 0;
    var bottom = showControls ? 36 : 0;
    var notesH = showNotes ? Math.round(Math.min(120, H * 0.22)) : 0;
    var listW = showList ? Math.round(Math.min(260, W * 0.3)) : 0;

    var back = _root.tvBack;
    back.clear();
    tvBox(back, 0, 0, W, H, TV.backColor, 100);

    var ax = listW + 8;
    var ay = top + 8;
    var aw = Math.max(W - listW - 16, 10);
    var ah = Math.max(H - top - bottom - notesH - 16, 10);
    if (only) {
        ax = 0;
        ay = 0;
        aw = W;
        ah = H;
    }
    var scale = Math.min(aw / TV.slideW, ah / TV.slideH);
    var st = _root.tvStage;
    st._xscale = scale * 100;
    st._yscale = scale * 100;
    st._x = Math.round(ax + (aw - TV.slideW * scale) / 2);
    st._y = Math.round(ay + (ah - TV.slideH * scale) / 2);
    st.base.clear();
    tvBox(st.base, 0, 0, TV.slideW, TV.slideH, 0xFFFFFF, 100);
    st.catcher.clear();
    tvBox(st.catcher, 0, 0, TV.slideW, TV.slideH, 0xFFFFFF, 0);
    st.mask.clear();
    tvBox(st.mask, 0, 0, TV.slideW, TV.slideH, 0, 100);
    // The mask only shapes a slide: without one it would lie over the page as a black box.
    st.mask._visible = TV.view != undefined;
    if (TV.view != undefined) TV.view.setMask(st.mask);

    var tb = _root.tvTitleBar;
    tb.clear();
    tb._visible = showTitle;
    if (showTitle) {
        tvBox(tb, 0, 0, W, top, TV.menuColor, 100);
        var tt = tvText(tb, "title", 1, 8, 4, W - 16, 20, 14, tvInk(TV.menuColor), true);
        tvSetText(tt, TV.title);
    }

    var nb = _root.tvNotes;
    nb.clear();
    nb._visible = showNotes;
    nb._y = H - bottom - notesH;
    if (showNotes) {
        tvBox(nb, 0, 0, W, notesH, tvShade(TV.menuColor, tvInk(TV.menuColor) == 0 ? -20 : 20), 100);
        tvBox(nb, 6, 4, W - 12, notesH - 8, 0xFFFFFF, 100);
        var nt = tvText(nb, "text", 1, 10, 6, W - 20, notesH - 12, 13, 0x000000, false);
        nt.multiline = true;
        nt.wordWrap = true;
        var stops = new Array();
        for (var s = 48; s < W; s += 48) stops.push(s);
        nt.tvFormat.tabStops = stops;
        tvSetText(nt, TV.notesText);
    }

    var cb = _root.tvControls;
    cb.clear();
    cb._visible = showControls;
    cb._y = H - bottom;
    if (showControls) tvBuildControls(cb, W, bottom);

    var lb = _root.tvList;
    lb.clear();
    lb._visible = showList;
    lb._y = top;
    if (showList) tvBuildList(lb, listW, H - top - bottom - notesH);
    else tvClearList(lb);
}

function tvBuildControls(cb, W, h) {
    tvBox(cb, 0, 0, W, h, TV.menuColor, 100);
    var bw = 34;
    var bh = h - 8;
    var x = 6;
    tvButton(cb, "first", 1, x, 4, bw, bh, "first", undefined, "first");
    x += bw + 4;
    tvButton(cb, "prev", 2, x, 4, bw, bh, "prev", undefined, "prev");
    x += bw + 4;
    tvButton(cb, "play", 3, x, 4, bw, bh, TV.playing ? "pause" : "play", undefined, "play");
    x += bw + 4;
    tvButton(cb, "next", 4, x, 4, bw, bh, "next", undefined, "next");
    x += bw + 4;
    tvButton(cb, "last", 5, x, 4, bw, bh, "last", undefined, "last");
    x += bw + 10;
    var right = W - 6;
    var s = TV.settings;
    if (s.audio) {
        right -= 64;
        tvButton(cb, "sound", 6, right, 4, 64, bh, undefined, TV.muted ? "Sound off" : "Sound", "sound");
        right -= 4;
    }
    if (s.notes) {
        right -= 56;
        tvButton(cb, "notes", 7, right, 4, 56, bh, undefined, "Notes", "notes");
        right -= 4;
    }
    right -= 56;
    tvButton(cb, "list", 8, right, 4, 56, bh, undefined, "Slides", "list");
    var n = TV.slides.length;
    var inList = TV.current >= 0 && TV.current < n;
    var label = inList ? (TV.current + 1) + " / " + n : "";
    if (inList && TV.slides[TV.current].title.length > 0) label += "   " + TV.slides[TV.current].title;
    // a title of two lines shows both, smaller
    var two = tvLineCount(label) > 1;
    var info = tvText(cb, "info", 9, x, two ? 1 : (h - 20) / 2, Math.max(right - x - 8, 10), two ? h - 2 : 20, two ? 11 : 13,
                      tvInk(TV.menuColor), false);
    info.multiline = two;
    if (two) info.tvFormat.leading = -2;
    tvSetText(info, label);
}

function tvClearList(lb) {
    for (var i = 0; i < TV.listRows; i++) lb["row" + i].removeMovieClip();
    lb.up.removeMovieClip();
    lb.down.removeMovieClip();
    TV.listRows = 0;
}

// The slide list: one row per slide title; the current slide is marked; arrows page through long lists.
function tvBuildList(lb, w, h) {
    tvClearList(lb);
    var bg = tvShade(TV.menuColor, tvInk(TV.menuColor) == 0 ? -15 : 15);
    tvBox(lb, 0, 0, w, h, bg, 100);
    // a row a line of its title high
    var lineH = 16;
    var rows = Math.max(1, Math.floor((h - 32) / (lineH + 6)));
    var n = TV.slides.length;
    if (TV.listTop > n - rows) TV.listTop = Math.max(0, n - rows);
    if (TV.listTop < 0) TV.listTop = 0;
    var ink = tvInk(bg);
    var count = 0;
    var ry = 4;
    for (var i = TV.listTop; i < n && count < rows; i++) {
        var lines = tvLineCount(TV.slides[i].title);
        var rowH = lines * lineH + 6;
        if (count > 0 && ry + rowH > h - 32) break;
        var r = lb.createEmptyMovieClip("row" + count, 10 + count);
        r._y = ry;
        ry += rowH;
        var current = (i == TV.current);
        tvBox(r, 2, 0, w - 4, rowH - 2, current ? tvShade(bg, ink == 0 ? -50 : 50) : bg, 100);
        var tf = tvText(r, "label", 1, 6, 1, w - 12, rowH - 2, 12, ink, current);
        tf.multiline = lines > 1;
        tvSetText(tf, (i + 1) + ". " + TV.slides[i].title);
        r.tvAction = "goto";
        r.tvArg = i;
        r.onRelease = tvButtonPress;
        count++;
    }
    TV.listRows = count;
    if (n > rows) {
        tvButton(lb, "up", 200, 4, h - 28, (w - 12) / 2, 24, undefined, "Up", "listUp");
        tvButton(lb, "down", 201, w / 2 + 2, h - 28, (w - 12) / 2, 24, undefined, "Down", "listDown");
    }
}
