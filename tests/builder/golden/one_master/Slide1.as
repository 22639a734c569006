_root.convertedWithTavelo = 'yes';
_root.initSlide(720,540);
animations = new Array();
if(_root.backgroundBack!='') _root.backgroundBack = '';
 else _root.backgroundBack = {Type:'FillPicture',src:''};
_root.createAutoShape('','backgroundSlide',-100,0,0,'720','540',0,'Rectangle',_root.backgroundBack,100,'true',Solid,'0x000000',0,'false','');
_root.loadExtra('bkgd','Background1.swf');
_root.loadExtra('slide','SlideMaster1.swf');
_root.TryToCreateAnimation(animations,true);
