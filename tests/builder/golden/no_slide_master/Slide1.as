_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
_root.loadExtra('bkgd','Background.swf');
_root.TryToCreateAnimation(animations,true);
