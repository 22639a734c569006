// An embedded Flash file of the fixture: a cyan box bigger than its frame on the slide.
this.beginFill(0x00C0C0, 100);
this.moveTo(0, 0);
this.lineTo(300, 0);
this.lineTo(300, 200);
this.lineTo(0, 200);
this.lineTo(0, 0);
this.endFill();
