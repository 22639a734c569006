_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
mc = _root.createObject('','obj2',1,0,0);
_root.createSound('obj2','sound1',0,'Sounds\\sound1.mp3');
_root.TryToCreateAnimation(animations,true);
