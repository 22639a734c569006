// A stand-in for the player movie: every function the generated movies call traces its name and
// its arguments, then the movies named in the flash variable "movies" (comma-separated) are loaded
// one after the other. A movie whose name ends in "+" is a master or background movie: it stops in
// its first frame and is sent to its next frame, where its drawing script lies.
function dump(v) {
  if (typeof v == "object" && v != null) {
    if (v.__proto__ == Array.prototype) {
      var items = new Array();
      for (var i = 0; i < v.length; i++) items.push(dump(v[i]));
      return "[" + items.join(",") + "]";
    }
    var keys = new Array();
    for (var k in v) keys.push(k);
    keys.sort();
    var parts = new Array();
    for (var j = 0; j < keys.length; j++) parts.push(keys[j] + ":" + dump(v[keys[j]]));
    return "{" + parts.join(",") + "}";
  }
  if (typeof v == "string") return "'" + v + "'";
  return String(v);
}
function report(name, args) {
  var parts = new Array();
  for (var i = 0; i < args.length; i++) parts.push(dump(args[i]));
  trace(name + "(" + parts.join(",") + ")");
}
_root.backgroundBack = '';
_root.initSlide = function() { report("initSlide", arguments); };
_root.createObject = function(owner, name) {
  report("createObject", arguments);
  return {object: name};
};
_root.createText = function() { report("createText", arguments); };
_root.createAutoShape = function() { report("createAutoShape", arguments); };
_root.createImage = function() { report("createImage", arguments); };
_root.createVideo = function() { report("createVideo", arguments); };
_root.createFlash = function() { report("createFlash", arguments); };
_root.createLine = function() { report("createLine", arguments); };
_root.createConnector = function() { report("createConnector", arguments); };
_root.createPageNumber = function() { report("createPageNumber", arguments); };
_root.createSound = function() { report("createSound", arguments); };
_root.loadExtra = function() { report("loadExtra", arguments); };
_root.TryToCreateAnimation = function() { report("TryToCreateAnimation", arguments); };

var queue = String(_root.movies).split(",");
var current = -1;
var holder = null;
var waiting = false;
function loadNext() {
  current++;
  if (current >= queue.length || queue[current] == "") {
    trace("done");
    return;
  }
  var name = queue[current];
  var file = name.charAt(name.length - 1) == "+" ? name.substr(0, name.length - 1) : name;
  trace("load " + file);
  holder = _root.createEmptyMovieClip("movie" + current, current + 1);
  holder.loadMovie(file);
  waiting = true;
}
// A movie's frame scripts run by the next frame: report it shown one frame after it loaded.
var settling = false;
_root.onEnterFrame = function() {
  if (settling) {
    settling = false;
    trace("shown " + holder._currentframe);
    loadNext();
    return;
  }
  if (!waiting) return;
  var total = holder.getBytesTotal();
  if (total > 0 && holder.getBytesLoaded() == total && holder._framesloaded >= 1) {
    waiting = false;
    var name = queue[current];
    if (name.charAt(name.length - 1) == "+") holder.gotoAndStop(2);
    settling = true;
  }
};
loadNext();
