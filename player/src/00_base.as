// Tavelo player: main.swf. The slide, master and background movies call the _root functions of
// this movie to draw themselves; this movie reads interface.xml and slides.xml and plays the slides.
// The sources are joined in file-name order at build time.

// Everything the player keeps lives in TV, so that the names the movies use stay free.
TV = new Object();
TV.slideW = 720;
TV.slideH = 540;
TV.slides = new Array();
TV.current = -1;
TV.playing = false;
TV.muted = false;
TV.uid = 0;

// "True", "true", "-1", "1", -1, 1 and true are set; everything else is not.
function tvIsTrue(v) {
    if (v == true && typeof(v) == "boolean") return true;
    var s = String(v).toLowerCase();
    return s == "true" || s == "-1" || s == "1";
}

// A number from a text; the fallback for empty or non-numeric texts.
function tvNum(v, fallback) {
    if (v == undefined) return fallback;
    if (typeof(v) == "string" && v.length == 0) return fallback;
    var n = Number(v);
    if (isNaN(n)) return fallback;
    return n;
}

// "0xRRGGBB" (or fewer digits) to a colour number; the fallback when the text holds none.
function tvColor(v, fallback) {
    if (v == undefined) return fallback;
    if (typeof(v) == "number") return v;
    var s = String(v);
    if (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X") s = s.substr(2);
    else if (s.charAt(0) == "#") s = s.substr(1);
    if (s.length == 0) return fallback;
    var n = parseInt(s, 16);
    if (isNaN(n)) return fallback;
    return n;
}

function tvReplace(text, what, by) {
    return String(text).split(what).join(by);
}

// Paths in the movies use backslashes (Windows); URLs want slashes. A slide the desktop's preview
// shows from another folder names its pictures and masters relative to that folder.
function tvUrl(path) {
    var u = tvReplace(path, "\\", "/");
    var v = TV.view;
    if (v != undefined && v.base.length > 0 && u.charAt(0) != "/" && u.indexOf(":") < 0) u = v.base + u;
    return u;
}

function tvTrim(s) {
    s = String(s);
    var a = 0;
    var b = s.length;
    while (a < b && s.charCodeAt(a) <= 32) a++;
    while (b > a && s.charCodeAt(b - 1) <= 32) b--;
    return s.substring(a, b);
}

function tvClamp(v, lo, hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Percentages of interface.xml to a colour number (p * 255 / 100, whole bytes).
function tvPercentColor(r, g, b) {
    return (Math.floor(r * 255 / 100) << 16) | (Math.floor(g * 255 / 100) << 8) | Math.floor(b * 255 / 100);
}

function tvNextId() {
    TV.uid++;
    return TV.uid;
}

// Calls fn(arg) every frame until it answers true; the watcher lives in parent, so it goes with it.
function tvWatch(parent, fn, arg) {
    var id = tvNextId();
    var w = parent.createEmptyMovieClip("tvWatch" + id, 30000 + (id % 2000));
    w.fn = fn;
    w.arg = arg;
    w.onEnterFrame = function() {
        if (this.fn(this.arg)) {
            this.onEnterFrame = undefined;
            this.removeMovieClip();
        }
    };
    return w;
}
