// Pictures, movie frames, embedded Flash movies and sounds.

// Loads a picture or movie into a new clip of parent; once loaded it is fitted to w by h
// (pictures) or shown at its own size, cut to the box (Flash movies).
function tvLoadInto(parent, url, x, y, w, h, fit) {
    var d = tvDepth(parent);
    var holder = parent.createEmptyMovieClip("m" + d, d);
    holder._x = x;
    holder._y = y;
    var inner = holder.createEmptyMovieClip("content", 1);
    inner._visible = false;
    inner.loadMovie(url);
    var job = {holder: holder, w: w, h: h, fit: fit, started: getTimer()};
    tvWatchLoad(holder, tvFitLoaded, job);
    return holder;
}

function tvFitLoaded(job) {
    var c = job.holder.content;
    if (c == undefined) return true;
    var total = c.getBytesTotal();
    var loaded = c.getBytesLoaded();
    if (getTimer() - job.started > 60000) return true;
    if (total <= 0 || loaded < total) return false;
    if (job.fit) {
        if (c._width <= 0 || c._height <= 0) return false;
        if (job.w > 0 && job.h > 0) {
            c._xscale = 100;
            c._yscale = 100;
            c._xscale = job.w / c._width * 100;
            c._yscale = job.h / c._height * 100;
        }
    } else if (job.w > 0 && job.h > 0) {
        var mask = job.holder.createEmptyMovieClip("cut", 2);
        mask.beginFill(0, 100);
        tvFillPts(mask, [0, 0, job.w, 0, job.w, job.h, 0, job.h], 0, 0);
        mask.endFill();
        c.setMask(mask);
    }
    c._visible = true;
    return true;
}

function createImage(owner, name, index, src, x, y, w, h) {
    var t = tvTarget(owner);
    if (t == undefined || src == undefined || String(src).length == 0) return undefined;
    var m = tvLoadInto(t.clip, tvUrl(src), tvNum(x, 0), tvNum(y, 0), tvNum(w, 0), tvNum(h, 0), true);
    m.tvName = name;
    return m;
}

function createFlash(owner, name, index, src, w, h, x, y) {
    var t = tvTarget(owner);
    if (t == undefined || src == undefined || String(src).length == 0) return undefined;
    var m = tvLoadInto(t.clip, tvUrl(src), tvNum(x, 0), tvNum(y, 0), tvNum(w, 0), tvNum(h, 0), false);
    m.tvName = name;
    return m;
}

function tvOpenMovie() {
    getURL(this.tvUrl, "_blank");
}

// A movie is shown as a frame with a play sign; a click opens the movie's own page.
function createVideo(owner, name, index, src, w, h, x, y) {
    var t = tvTarget(owner);
    if (t == undefined) return undefined;
    w = Math.max(tvNum(w, 0), 16);
    h = Math.max(tvNum(h, 0), 16);
    var d = tvDepth(t.clip);
    var v = t.clip.createEmptyMovieClip("v" + d, d);
    v._x = tvNum(x, 0);
    v._y = tvNum(y, 0);
    v.lineStyle(2, 0xC0C0C0, 100);
    v.beginFill(0x202020, 100);
    tvFillPts(v, [0, 0, w, 0, w, h, 0, h], 0, 0);
    v.endFill();
    var r = Math.min(w, h) / 4;
    v.lineStyle();
    v.beginFill(0xFFFFFF, 90);
    tvFillPts(v, [w / 2 - r * 0.6, h / 2 - r, w / 2 + r, h / 2, w / 2 - r * 0.6, h / 2 + r], 0, 0);
    v.endFill();
    v.tvUrl = tvUrl(src);
    v.tvName = name;
    v.onRelease = tvOpenMovie;
    return v;
}

// Sounds start with the slide and stop when it is left.
function createSound(owner, name, index, path) {
    if (TV.view == undefined || path == undefined || String(path).length == 0) return undefined;
    var d = tvDepth(TV.view.sounds);
    var holder = TV.view.sounds.createEmptyMovieClip("snd" + d, d);
    var s = new Sound(holder);
    s.loadSound(tvUrl(path), true);
    s.setVolume(TV.muted ? 0 : 100);
    TV.view.soundList.push(s);
    return s;
}

function tvStopSounds(view) {
    if (view == undefined) return;
    for (var i = 0; i < view.soundList.length; i++) view.soundList[i].stop();
}

function tvSetMuted(muted) {
    TV.muted = muted;
    if (TV.view == undefined) return;
    for (var i = 0; i < TV.view.soundList.length; i++) TV.view.soundList[i].setVolume(muted ? 0 : 100);
}
