function f(a, b) { var s = 0; for (var i = 0; i < a; i++) { if (i % 2) continue; s += i; } return s * b; }
var o = {x: 1, y: [1, 2, 3]}; for (var k in o) trace(k); with (o) { x++; --x; x += 2; }
var g = function (n) { return n > 1 ? n * g(n - 1) : 1; }; trace(g(5) + f(4, 2));
do { o.y[0] <<= 1; } while (o.y[0] < 100 && !(o.y[0] == 64) || false);
tellTarget ("/mc") { gotoAndPlay(2); } ifFrameLoaded (3) { nextFrame(); }
trace(typeof o + (void 0) + (delete o.x) + ("a" add "b") + ("a" eq "b") + (1 >>> 2) + (~3) + (5 ^ 1));
x = getProperty(mc, _x); setProperty(mc, _alpha, 50); duplicateMovieClip(mc, "m2", 3);
getURL("http://example.com/", "_blank", "GET"); fscommand("quit"); loadMovieNum("a.swf", 1);
startDrag(mc, true, 0, 0, 10, 10); stopDrag(); trace(substring("abc", 1, 1) + chr(65) + ord("A") + int(2.5));
