// Entry animations: in their order, each on a click (or, when playing automatically, after a
// short pause) or after its time; then the effect: appear, fade, fly in, wipe or flash.

function tvAnimOrder(a, b) {
    var x = tvNum(a.AnimationOrder, 1);
    var y = tvNum(b.AnimationOrder, 1);
    if (x != y) return x < y ? -1 : 1;
    return a.tvSeq < b.tvSeq ? -1 : (a.tvSeq > b.tvSeq ? 1 : 0);
}

function tvEffectKind(word) {
    var e = String(word);
    if (e.indexOf("ppEffectFade") == 0 || e == "ppEffectRandom" || e.indexOf("Dissolve") >= 0) return "fade";
    if (e.indexOf("ppEffectFly") == 0 || e.indexOf("ppEffectCrawl") == 0 || e.indexOf("ppEffectPeek") == 0) return "fly";
    if (e.indexOf("ppEffectFlash") == 0) return "flash";
    if (e.indexOf("ppEffectWipe") == 0 || e.indexOf("ppEffectSplit") == 0 || e.indexOf("ppEffectBox") == 0 ||
        e.indexOf("ppEffectBlinds") == 0 || e.indexOf("ppEffectChecker") == 0 || e.indexOf("ppEffectStrips") == 0 ||
        e.indexOf("ppEffectCover") == 0 || e.indexOf("ppEffectUncover") == 0 || e.indexOf("ppEffectRandomBars") == 0) return "wipe";
    return "appear";
}

// Decides how the next pending animation starts; the ticker starts it.
function tvAnimNext() {
    var v = TV.view;
    if (v == undefined || v.tween != undefined || v.waiting != undefined) return;
    if (v.anims.length == 0) return;
    var a = v.anims[0];
    if (String(a.AdvanceMode) == "ppAdvanceOnClick") {
        v.waiting = "click";
        v.waitUntil = getTimer() + 1500;
    } else {
        v.waiting = "time";
        v.waitUntil = getTimer() + tvNum(a.AdvanceTime, 0) * 1000;
    }
}

// A click while an animation waits for one starts it; answers whether the click was used.
function tvAnimClick() {
    var v = TV.view;
    if (v == undefined) return false;
    if (v.tween != undefined) {
        tvTweenFinish(v);
        return true;
    }
    // next runs the slide's next pending animation first, whether it waits for a click or its time
    if (v.waiting == "click" || v.waiting == "time") {
        tvAnimStart(v);
        return true;
    }
    return false;
}

function tvAnimPending(v) {
    return v != undefined && (v.anims.length > 0 || v.tween != undefined);
}

function tvAnimTick(v) {
    if (v.tween != undefined) {
        tvTweenStep(v);
        return;
    }
    if (v.waiting == "time" && getTimer() >= v.waitUntil) tvAnimStart(v);
    else if (v.waiting == "click" && TV.playing && getTimer() >= v.waitUntil) tvAnimStart(v);
}

function tvAnimStart(v) {
    v.waiting = undefined;
    if (v.anims.length == 0) return;
    var a = v.anims.shift();
    if (v.lastAnim != undefined) {
        var after = String(v.lastAnim.AfterEffect);
        if (after == "ppAfterEffectDim") v.lastAnim.mc._alpha = 50;
        else if (after == "ppAfterEffectHideOnClick") v.lastAnim.mc._visible = false;
    }
    v.lastAnim = a;
    var mc = a.mc;
    if (mc == undefined || mc._parent == undefined) {
        tvAnimNext();
        return;
    }
    var e = String(a.EntryEffect);
    var tw = {mc: mc, anim: a, kind: tvEffectKind(e), start: getTimer(), dur: 500, x0: mc._x, y0: mc._y};
    if (tw.kind == "fly") {
        tw.dx = 0;
        tw.dy = 0;
        if (e.indexOf("Left") >= 0) tw.dx = -TV.slideW;
        if (e.indexOf("Right") >= 0) tw.dx = TV.slideW;
        if (e.indexOf("Top") >= 0 || e.indexOf("Up") >= 0) tw.dy = -TV.slideH;
        if (e.indexOf("Bottom") >= 0 || e.indexOf("Down") >= 0) tw.dy = TV.slideH;
        if (e.indexOf("ppEffectCrawl") == 0) tw.dur = 1500;
        if (e.indexOf("ppEffectPeek") == 0) {
            tw.dx = tw.dx / 4;
            tw.dy = tw.dy / 4;
        }
    } else if (tw.kind == "wipe") {
        var b = mc.getBounds(mc._parent);
        tw.b = b;
        tw.dir = "centre";
        if (e.indexOf("Left") >= 0) tw.dir = "left";
        else if (e.indexOf("Right") >= 0) tw.dir = "right";
        else if (e.indexOf("Up") >= 0) tw.dir = "up";
        else if (e.indexOf("Down") >= 0) tw.dir = "down";
        var md = tvDepth(mc._parent);
        tw.mask = mc._parent.createEmptyMovieClip("wipe" + md, md);
        mc.setMask(tw.mask);
    } else if (e.indexOf("ppEffectFlashOnce") == 0) {
        tw.dur = e.indexOf("Fast") > 0 ? 300 : (e.indexOf("Slow") > 0 ? 1200 : 600);
    } else if (tw.kind == "appear") {
        tw.dur = 0;
    }
    v.tween = tw;
    tvTweenStep(v);
}

function tvTweenStep(v) {
    var tw = v.tween;
    var mc = tw.mc;
    if (mc == undefined || mc._parent == undefined) {
        tvTweenFinish(v);
        return;
    }
    var k = tw.dur <= 0 ? 1 : tvClamp((getTimer() - tw.start) / tw.dur, 0, 1);
    mc._visible = true;
    if (tw.kind == "fade") {
        mc._alpha = 100 * k;
    } else if (tw.kind == "fly") {
        var e = 1 - (1 - k) * (1 - k);
        mc._x = tw.x0 + tw.dx * (1 - e);
        mc._y = tw.y0 + tw.dy * (1 - e);
    } else if (tw.kind == "wipe") {
        var b = tw.b;
        var x0 = b.xMin;
        var y0 = b.yMin;
        var x1 = b.xMax;
        var y1 = b.yMax;
        var bw = x1 - x0;
        var bh = y1 - y0;
        if (tw.dir == "right") x1 = x0 + bw * k;
        else if (tw.dir == "left") x0 = x1 - bw * k;
        else if (tw.dir == "down") y1 = y0 + bh * k;
        else if (tw.dir == "up") y0 = y1 - bh * k;
        else {
            x0 = b.xMin + bw * (1 - k) / 2;
            x1 = b.xMax - bw * (1 - k) / 2;
            y0 = b.yMin + bh * (1 - k) / 2;
            y1 = b.yMax - bh * (1 - k) / 2;
        }
        tw.mask.clear();
        tw.mask.beginFill(0, 100);
        tvFillPts(tw.mask, [x0, y0, x1, y0, x1, y1, x0, y1], 0, 0);
        tw.mask.endFill();
    }
    if (k >= 1) tvTweenFinish(v);
}

function tvTweenFinish(v) {
    var tw = v.tween;
    if (tw == undefined) return;
    v.tween = undefined;
    var mc = tw.mc;
    if (mc != undefined && mc._parent != undefined) {
        mc._visible = true;
        mc._alpha = 100;
        mc._x = tw.x0;
        mc._y = tw.y0;
        if (tw.mask != undefined) {
            mc.setMask(null);
            tw.mask.removeMovieClip();
        }
        if (tw.kind == "flash" || String(tw.anim.AfterEffect) == "ppAfterEffectHide") mc._visible = false;
    }
    v.animShown = (v.animShown == undefined) ? 1 : v.animShown + 1;
    v.animDone = getTimer();
    trace("tavelo: animation " + v.animShown + " shown");
    tvAnimNext();
}
