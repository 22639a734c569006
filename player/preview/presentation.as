// presentation.swf: the picture the main dialog shows at start: a presentation in the player's
// default colours, with a slide that draws itself in.
Stage.scaleMode = "showAll";

function box(mc, x, y, w, h, color) {
    mc.beginFill(color, 100);
    mc.moveTo(x, y);
    mc.lineTo(x + w, y);
    mc.lineTo(x + w, y + h);
    mc.lineTo(x, y + h);
    mc.lineTo(x, y);
    mc.endFill();
}

function label(parent, name, depth, x, y, w, h, text, size, color, bold) {
    parent.createTextField(name, depth, x, y, w, h);
    var tf = parent[name];
    tf.selectable = false;
    var f = new TextFormat();
    f.font = "_sans";
    f.size = size;
    f.color = color;
    f.bold = bold;
    tf.text = text;
    tf.setTextFormat(f);
    return tf;
}

var menu = (Math.floor(28 * 255 / 100) << 16) | (Math.floor(33 * 255 / 100) << 8) | Math.floor(39 * 255 / 100);
var frame = _root.createEmptyMovieClip("frame", 1);
box(frame, 0, 0, 320, 240, 0x000000);
box(frame, 0, 0, 320, 18, menu);
box(frame, 0, 218, 320, 22, menu);
label(frame, "title", 1, 6, 1, 300, 16, "Presentation", 10, 0xFFFFFF, true);

var slide = _root.createEmptyMovieClip("slide", 2);
slide._x = 44;
slide._y = 24;
box(slide, 0, 0, 232, 174, 0xFFFFFF);
box(slide, 0, 150, 232, 24, 0x2040C0);
label(slide, "heading", 1, 12, 10, 210, 24, "Tavelo", 18, 0x000080, true);

var parts = _root.createEmptyMovieClip("parts", 3);
parts._x = 44;
parts._y = 24;
var bar1 = parts.createEmptyMovieClip("bar1", 1);
box(bar1, 16, 50, 120, 12, 0xC00000);
var bar2 = parts.createEmptyMovieClip("bar2", 2);
box(bar2, 16, 72, 90, 12, 0x00A000);
var bar3 = parts.createEmptyMovieClip("bar3", 3);
box(bar3, 16, 94, 150, 12, 0x2060E0);
var disc = parts.createEmptyMovieClip("disc", 4);
disc.beginFill(0xF0A000, 100);
disc.moveTo(200, 90);
disc.curveTo(200, 120, 175, 120);
disc.curveTo(150, 120, 150, 90);
disc.curveTo(150, 60, 175, 60);
disc.curveTo(200, 60, 200, 90);
disc.endFill();

var step = 0;
parts.onEnterFrame = function() {
    step++;
    var k = Math.min(1, step / 20);
    this.bar1._xscale = 100 * k;
    this.bar2._xscale = 100 * Math.max(0, Math.min(1, (step - 8) / 20));
    this.bar3._xscale = 100 * Math.max(0, Math.min(1, (step - 16) / 20));
    this.disc._alpha = 100 * Math.max(0, Math.min(1, (step - 24) / 20));
    if (step >= 44) this.onEnterFrame = undefined;
};
stop();
