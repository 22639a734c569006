animations = new Array();
mc = _root.createObject('SlideMaster','obj1',1,0,0);
_root.createSound('SlideMaster.obj1','master',0,'Sounds\\sound0.mp3');
_root.TryToCreateAnimation(animations,true);
