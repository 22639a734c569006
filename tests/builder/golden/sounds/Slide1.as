_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
_root.TryToCreateAnimation(animations,true);
