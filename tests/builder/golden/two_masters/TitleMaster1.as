animations = new Array();
if(_root.backgroundBack!='') _root.backgroundBack = '';
 else _root.backgroundBack = {Type:'FillSolid',BackgroundColor:'0x000000'};
_root.createAutoShape('TitleMaster','backgroundSlide',-100,0,0,'720','540',0,'Rectangle',_root.backgroundBack,100,'true',Solid,'0x000000',0,'false','');
_root.TryToCreateAnimation(animations,true);
