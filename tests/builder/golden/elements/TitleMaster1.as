animations = new Array();
if(_root.backgroundBack!='') _root.backgroundBack = '';
 else _root.backgroundBack = {Type:'FillPicture',src:'Images\\image1.jpg'};
_root.createAutoShape('TitleMaster','backgroundSlide',-100,0,0,'800','600',0,'Rectangle',_root.backgroundBack,100,'true',Solid,'0x000000',0,'false','');
mc = _root.createObject('TitleMaster','obj3',1,0,0);
_root.createConnector('TitleMaster.obj3','autoshape2','0','elbow','1','2','3','4','0','-1','0','0xFFFFFF','0x000000','Short','Oval','Wide','Medium','None','Medium','Solid','Single','-2','0','1','0.5:::::::');
_root.TryToCreateAnimation(animations,true);
