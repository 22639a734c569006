_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
mc = _root.createObject('','obj4',1,0,0);
_root.TryToCreateAnimation(animations,true);
