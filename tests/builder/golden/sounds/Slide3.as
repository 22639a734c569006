_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
mc = _root.createObject('','obj3',1,0,0);
_root.createSound('obj3','sound2',0,'Sounds\\sound2.mp3');
_root.TryToCreateAnimation(animations,true);
