// The desktop program's previews: its page (preview.html) hands the player the dialogs' settings and
// the slide to show, and hears the player's commands through fscommand. A page that names no link
// movie (index.html) leaves all of this asleep.

function tvHosted() {
    return TV.hostLink != undefined && TV.hostLink.length > 0;
}

// The link movie takes the host's calls (the page's way in needs a version 8 movie, the player is
// version 6). It comes once the player has started, so interface.xml cannot undo what the host sent.
function tvHostStart() {
    if (!tvHosted() || _root.tvHostClip != undefined) return;
    var c = _root.createEmptyMovieClip("tvHostClip", 200);
    c._visible = false;
    c.loadMovie(TV.hostLink);
}

// Called by the link movie once the host's calls can arrive.
function tvHostReady() {
    trace("tavelo: host ready");
}

// One variable set by the host.
function tvHostVariable(name, value) {
    name = String(name);
    value = String(value);
    if (name == "interfaceObj.val") tvHostChange(value);
    else if (name == "interfaceObj.all" || name == "firstTime.all") tvHostAll(value);
    else if (name == "valFullScreen") _root.valFullScreen = value;
    else if (name == "_root.jumpFromExt") tvHostJump(value);
    else trace("tavelo: variable " + name + " ignored");
}

function tvHostFlag(text) {
    return text != "false";
}

// "name:value", one setting of the customisation dialog.
function tvHostChange(text) {
    var colon = text.indexOf(":");
    if (colon < 0) return;
    var key = text.substr(0, colon);
    var v = text.substr(colon + 1);
    var s = TV.settings;
    var sliders = ["m_slider1_R", "m_slider1_G", "m_slider1_B", "m_slider2_R", "m_slider2_G", "m_slider2_B"];
    for (var i = 0; i < sliders.length; i++) {
        if (key != sliders[i]) continue;
        if (i < 3) s.m1[i] = tvPercent(v);
        else s.m2[i - 3] = tvPercent(v);
        tvHostApply();
        return;
    }
    if (key == "titleBar") {
        s.titleBar = v;
        TV.title = v;
    } else if (key == "checkPlayer") s.player = tvHostFlag(v);
    else if (key == "checkAudio") s.audio = tvHostFlag(v);
    else if (key == "checkNotes") s.notes = tvHostFlag(v);
    else if (key == "checkFullScreen") {
        s.presentationOnly = tvHostFlag(v);
        // the dialog turns the controls off with it and does not send them one by one
        if (s.presentationOnly) {
            s.player = false;
            s.audio = false;
            s.notes = false;
        }
    } else {
        trace("tavelo: setting " + key + " ignored");
        return;
    }
    tvHostApply();
}

// Every setting at once: title, the six colour percentages, player, audio, notes, presentation only,
// joined by ":". The title may hold ":" itself: the last ten fields are the values.
function tvHostAll(text) {
    var f = text.split(":");
    var n = f.length;
    if (n < 11) {
        trace("tavelo: settings ignored");
        return;
    }
    var s = TV.settings;
    var title = f.slice(0, n - 10).join(":");
    s.titleBar = title;
    TV.title = title;
    for (var i = 0; i < 3; i++) {
        s.m1[i] = tvPercent(f[n - 10 + i]);
        s.m2[i] = tvPercent(f[n - 7 + i]);
    }
    s.player = tvHostFlag(f[n - 4]);
    s.audio = tvHostFlag(f[n - 3]);
    s.notes = tvHostFlag(f[n - 2]);
    s.presentationOnly = tvHostFlag(f[n - 1]);
    tvHostApply();
}

function tvHostApply() {
    var s = TV.settings;
    TV.menuColor = tvPercentColor(s.m1[0], s.m1[1], s.m1[2]);
    TV.backColor = tvPercentColor(s.m2[0], s.m2[1], s.m2[2]);
    tvLayout();
    trace("tavelo: title " + TV.title);
    trace("tavelo: settings applied");
}

// Shows the slide movie at a URL the page gives (the host's file path, as the page serves it). A
// movie named Slide<n>.swf is slide n; the player's own slides keep their notes.
function tvHostJump(url) {
    var u = tvReplace(url, "\\", "/");
    var slash = u.lastIndexOf("/");
    var base = u.substr(0, slash + 1);
    var name = u.substr(slash + 1);
    var number = 0;
    var digits = name.substring(5, name.length - 4);
    if (name.substr(0, 5).toLowerCase() == "slide" && name.substr(name.length - 4).toLowerCase() == ".swf" &&
        digits.length > 0 && digits.length < 9 && String(parseInt(digits, 10)) == digits) {
        number = parseInt(digits, 10);
    }
    var own = base.length == 0 && number >= 1 && number <= TV.slides.length;
    // the host chooses what is shown: no automatic play
    TV.playing = false;
    if (_root.tvMessage != undefined) _root.tvMessage.removeTextField();
    tvShowView(number - 1, base, name, own ? TV.slides[number - 1].notes : "");
    TV.view.fromHost = u;
    trace("tavelo: jump to " + u);
}

// A slide the host asked for has drawn: the host hears that a converted slide is up.
function tvHostDrawn(v) {
    if (tvHosted() && v.fromHost != undefined) fscommand("setConvertedTavelo", v.fromHost);
}
