if(_root.backgroundBack!='') _root.backgroundBack = '';
 else _root.backgroundBack = {Type:'FillSolid',BackgroundColor:'0xFFF0C0'};
_root.createAutoShape('slideMasterBackground','backgroundSlide',-100,0,0,'720','540',0,'Rectangle',_root.backgroundBack,100,'true',Solid,'0x000000',0,'false','');
