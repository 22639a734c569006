animations = new Array();
mc = _root.createObject('SlideMaster','obj1',1,0,0);
_root.createAutoShape('SlideMaster.obj1','autoshape1','0','0','0','0','0','0','Rectangle',background,100,'','Solid','0x00000','0','','','0:0');
_root.TryToCreateAnimation(animations,true);
