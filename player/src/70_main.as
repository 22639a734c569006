// Settings, slide list, navigation and automatic play.

function tvDefaultSettings() {
    var s = new Object();
    s.titleBar = "Presentation";
    s.m1 = [28, 33, 39];
    s.m2 = [0, 0, 0];
    s.player = true;
    s.audio = true;
    s.notes = true;
    s.auto = true;
    s.presentationOnly = false;
    return s;
}

function tvNodeText(node) {
    if (node.firstChild == undefined || node.firstChild == null) return "";
    var v = node.firstChild.nodeValue;
    if (v == undefined || v == null) return "";
    return String(v);
}

// Percentage from the start of a text (blanks skipped, optional sign), to a tenth: a colour typed as
// hex is kept in tenths of a per cent. 0 without one.
function tvPercent(text) {
    var n = parseFloat(tvTrim(text));
    if (isNaN(n)) return 0;
    return tvClamp(Math.round(n * 10) / 10, 0, 100);
}

function tvReadSettings(xml) {
    var s = TV.settings;
    var root = xml.firstChild;
    if (root == undefined || root == null || root.nodeType != 1) return;
    for (var n = root.firstChild; n != undefined && n != null; n = n.nextSibling) {
        if (n.nodeType != 1) continue;
        var name = n.nodeName;
        var v = tvNodeText(n);
        if (name == "titleBar") s.titleBar = v;
        else if (name == "slider1_R") s.m1[0] = tvPercent(v);
        else if (name == "slider1_G") s.m1[1] = tvPercent(v);
        else if (name == "slider1_B") s.m1[2] = tvPercent(v);
        else if (name == "slider2_R") s.m2[0] = tvPercent(v);
        else if (name == "slider2_G") s.m2[1] = tvPercent(v);
        else if (name == "slider2_B") s.m2[2] = tvPercent(v);
        else if (name == "checkPlayer") s.player = (v != "false");
        else if (name == "checkAudio") s.audio = (v != "false");
        else if (name == "checkNotes") s.notes = (v != "false");
        else if (name == "checkAuto") s.auto = (v != "false");
        else if (name == "checkFullScreen") s.presentationOnly = (v != "false");
    }
}

function tvReadSlides(xml) {
    var root = xml.firstChild;
    while (root != undefined && root != null && root.nodeType != 1) root = root.nextSibling;
    if (root == undefined || root == null) return;
    for (var n = root.firstChild; n != undefined && n != null; n = n.nextSibling) {
        if (n.nodeType != 1) continue;
        if (n.nodeName == "title") {
            TV.presentationTitle = tvTrim(tvNodeText(n));
        } else if (n.nodeName == "slide") {
            var slide = {title: "", notes: "", duration: 10};
            for (var c = n.firstChild; c != undefined && c != null; c = c.nextSibling) {
                if (c.nodeType != 1) continue;
                if (c.nodeName == "title") slide.title = tvNodeText(c);
                // the export writes a tab in notes as the two characters \t
                else if (c.nodeName == "notes") slide.notes = tvReplace(tvReplace(tvNodeText(c), "\r\n", "\n"), "\\t", "\t");
                else if (c.nodeName == "sound") {
                    var d = tvNum(tvTrim(tvNodeText(c)), 0);
                    slide.duration = d > 0 ? d : 10;
                }
            }
            TV.slides.push(slide);
        }
    }
}

// Both files load at once; the player starts when both are in, settings first.
function tvSettingsLoaded(ok) {
    if (ok) tvReadSettings(this);
    TV.settingsIn = true;
    if (TV.slidesXml != undefined) tvSlidesLoaded.call(TV.slidesXml, TV.slidesOk);
}

function tvSlidesLoaded(ok) {
    if (!TV.settingsIn) {
        TV.slidesXml = this;
        TV.slidesOk = ok;
        return;
    }
    if (ok) tvReadSlides(this);
    tvStart(ok);
}

function tvStart(haveSlides) {
    var s = TV.settings;
    TV.menuColor = tvPercentColor(s.m1[0], s.m1[1], s.m1[2]);
    TV.backColor = tvPercentColor(s.m2[0], s.m2[1], s.m2[2]);
    TV.title = (TV.presentationTitle != undefined && TV.presentationTitle.length > 0) ? TV.presentationTitle : s.titleBar;
    TV.playing = s.auto && !s.presentationOnly;
    TV.notesOpen = true;
    TV.listOpen = false;
    TV.listTop = 0;
    TV.listRows = 0;
    TV.notesText = "";
    tvBuildUi();
    trace("tavelo: title " + TV.title);
    if (TV.slides.length == 0) {
        tvLayout();
        var msg = tvText(_root, "tvMessage", 60, 20, 60, 600, 24, 14, tvInk(TV.backColor), false);
        // a host shows slides of its own choosing
        if (!tvHosted()) tvSetText(msg, haveSlides ? "This presentation has no slides." : "The slide list slides.xml cannot be read.");
        trace("tavelo: no slides");
        tvHostStart();
        return;
    }
    tvShowSlide(TV.firstSlide);
    if (tvHosted()) fscommand("setConvertedTavelo", String(TV.slides.length));
    tvHostStart();
}

function tvShowSlide(i) {
    if (TV.slides.length == 0) return;
    i = tvClamp(Math.round(i), 0, TV.slides.length - 1);
    tvShowView(i, "", "Slide" + (i + 1) + ".swf", TV.slides[i].notes);
    trace("tavelo: slide " + (i + 1) + " of " + TV.slides.length);
    if (TV.notesText.length > 0) trace("tavelo: notes " + TV.notesText);
}

// Shows a slide movie: base is its folder's URL ("" for the player's own folder), i its place in
// the slide list.
function tvShowView(i, base, name, notes) {
    if (TV.view != undefined) {
        tvStopSounds(TV.view);
        TV.view.removeMovieClip();
        TV.view = undefined;
    }
    TV.current = i;
    _root.backgroundBack = "";
    var st = _root.tvStage;
    var v = st.createEmptyMovieClip("view" + tvNextId(), 5);
    v.createEmptyMovieClip("bkgd", 1);
    v.createEmptyMovieClip("slideBack", 2);
    v.createEmptyMovieClip("master", 3);
    v.createEmptyMovieClip("title", 4);
    v.createEmptyMovieClip("slide", 5);
    v.createEmptyMovieClip("sounds", 6);
    v.createEmptyMovieClip("loaders", 7);
    v.reg = new Object();
    v.anims = new Array();
    v.animSeq = 0;
    v.soundList = new Array();
    v.startTime = getTimer();
    v.started = false;
    v.drawn = false;
    v.loading = 0;
    v.complete = false;
    v.base = base;
    TV.view = v;
    // generated slide movies show nothing of their own; a Flash file added as a slide shows itself
    var movie = v.loaders.createEmptyMovieClip("slideMovie", tvDepth(v.loaders));
    movie.loadMovie(base + name);
    tvWatchLoad(v.loaders, tvRunExtra, {clip: movie, started: getTimer(), view: v});
    TV.notesText = notes;
    tvLayout();
}

function tvNext() {
    if (TV.current < TV.slides.length - 1) tvShowSlide(TV.current + 1);
    else if (TV.playing) tvSetPlaying(false);
}

function tvSetPlaying(on) {
    TV.playing = on;
    if (on && TV.view != undefined) TV.view.startTime = getTimer();
    tvLayout();
}

// A click on the slide or the next key: first any animation waiting for it, then the next slide.
function tvClickSlide() {
    if (!tvAnimClick()) tvNext();
}

function tvAction(what, arg) {
    if (what == "first") tvShowSlide(0);
    else if (what == "prev") tvShowSlide(TV.current - 1);
    else if (what == "next") tvClickSlide();
    else if (what == "last") tvShowSlide(TV.slides.length - 1);
    else if (what == "goto") tvShowSlide(arg);
    else if (what == "play") tvSetPlaying(!TV.playing);
    else if (what == "sound") {
        tvSetMuted(!TV.muted);
        tvLayout();
    } else if (what == "notes") {
        TV.notesOpen = !TV.notesOpen;
        tvLayout();
    } else if (what == "list") {
        TV.listOpen = !TV.listOpen;
        TV.listTop = Math.max(0, TV.current - 2);
        tvLayout();
    } else if (what == "listUp") {
        TV.listTop = Math.max(0, TV.listTop - Math.max(1, TV.listRows - 1));
        tvLayout();
    } else if (what == "listDown") {
        TV.listTop += Math.max(1, TV.listRows - 1);
        tvLayout();
    }
}

function tvTick() {
    var v = TV.view;
    if (v == undefined) return;
    tvAnimTick(v);
    if (TV.playing && !tvAnimPending(v)) {
        var slide = TV.slides[TV.current];
        var now = getTimer();
        // the last animation stays in view a while, however little of the slide's time it left
        var shown = v.animDone == undefined || now - v.animDone >= Math.min(slide.duration * 1000, 2000);
        if (now - v.startTime >= slide.duration * 1000 && shown) tvNext();
    }
}

TV.keys = new Object();
TV.keys.onKeyDown = function() {
    var k = Key.getCode();
    if (k == 39 || k == 32 || k == 34 || k == 13 || k == 40) tvClickSlide();
    else if (k == 37 || k == 33 || k == 38 || k == 8) tvShowSlide(TV.current - 1);
    else if (k == 36) tvShowSlide(0);
    else if (k == 35) tvShowSlide(TV.slides.length - 1);
};

TV.resize = new Object();
TV.resize.onResize = function() {
    tvLayout();
};

function tvMain() {
    System.useCodepage = true;
    // what the page tells the player: fonts/ is loaded (and with it the fallback faces), the slide to start on
    TV.fonts = tvIsTrue(_root.tvFonts);
    TV.fallback = tvIsTrue(_root.tvFallback);
    TV.firstSlide = tvNum(_root.tvSlide, 0);
    // the desktop's preview page names the movie that links it to the player
    TV.hostLink = (_root.tvHost == undefined) ? "" : String(_root.tvHost);
    Stage.scaleMode = "noScale";
    Stage.align = "TL";
    Stage.addListener(TV.resize);
    Key.addListener(TV.keys);
    TV.settings = tvDefaultSettings();
    var x = new XML();
    x.ignoreWhite = true;
    x.onLoad = tvSettingsLoaded;
    x.load("interface.xml");
    var y = new XML();
    y.ignoreWhite = true;
    y.onLoad = tvSlidesLoaded;
    y.load("slides.xml");
}

tvMain();
stop();
