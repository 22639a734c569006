// previewlink.swf: the desktop's preview page calls the player through this movie, which main.swf
// loads when the page asks for it. The page's calls need a version 8 movie; the player is version 6.
function tvFromHost(name, value) {
    _level0.tvHostVariable(name, value);
}

if (flash.external.ExternalInterface.addCallback("tvSetVariable", null, tvFromHost)) {
    _level0.tvHostReady();
    flash.external.ExternalInterface.call("taveloMovieReady");
} else {
    trace("tavelo: the host cannot reach the player");
}
stop();
