_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
mc = _root.createObject('','obj6',1,0,0);
_root.createSound('obj6','',0,'Sounds\\sound5.mp3');
mc = _root.createObject('','obj7',2,0,0);
mc = _root.createObject('obj7','obj8',1,0,0);
_root.createSound('obj7.obj8','it\'s second',0,'Sounds\\sound2.mp3');
_root.TryToCreateAnimation(animations,true);
