animations = new Array();
mc = _root.createObject('SlideMaster','obj1',1,0,0);
background = {Type:'FillSolid',BackgroundColor:'0x2040C0'};
_root.createAutoShape('SlideMaster.obj1','autoshape1','1','0','470','720','70','0','Rectangle',background,100,'true','Solid','0x00000','0','false','','0:0');
mc = _root.createObject('SlideMaster','obj2',2,0,0);
background = {Type:'FillSolid',BackgroundColor:'0x00C000'};
_root.createAutoShape('SlideMaster.obj2','autoshape2','2','500','250','160','160','0','Rectangle',background,100,'true','Solid','0x00000','0','false','','0:0');
_root.TryToCreateAnimation(animations,true);
