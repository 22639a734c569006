animations = new Array();
_root.TryToCreateAnimation(animations,true);
