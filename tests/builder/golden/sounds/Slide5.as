_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
mc = _root.createObject('','obj5',1,0,0);
_root.createSound('obj5','sound4',0,'Sounds\\sound4.mp3');
_root.TryToCreateAnimation(animations,true);
