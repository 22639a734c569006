if(_root.backgroundBack!='') _root.backgroundBack = '';
 else _root.backgroundBack = {Type:'FillGradient',GradientColorType:'GradientTwoColors',ForeColor:'0x112233',BackColor:'0x445566',GradientStyle:'GradientHorizontal',GradientVariant:'1',PresetGradientType:'6'};
_root.createAutoShape('slideMasterBackground','backgroundSlide',-100,0,0,'800','600',0,'Rectangle',_root.backgroundBack,100,'true',Solid,'0x000000',0,'false','');
