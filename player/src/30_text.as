// Text frames and page numbers: one text field per frame, formatted run by run.

// A character of any plane: those beyond the first as their two surrogates.
function tvChar(code) {
    if (code < 0x10000) return String.fromCharCode(code);
    code -= 0x10000;
    return String.fromCharCode(0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF));
}

// A bullet's character. The export gives the character itself; a bullet of a symbol font that it
// could not read (or that an older export kept as the font's code) is a Unicode look-alike.
function tvBulletChar(code, font) {
    var f = tvReplace(String(font).toLowerCase(), " ", "");
    var c = (code >= 0xF020 && code <= 0xF0FF) ? code - 0xF000 : code;
    if (f == "wingdings" && c < 0x100) {
        if (c == 167) return String.fromCharCode(0x25AA);
        if (c == 216) return String.fromCharCode(0x27A2);
        if (c == 252) return String.fromCharCode(0x2713);
        if (c == 113) return String.fromCharCode(0x2751);
        if (c == 110) return String.fromCharCode(0x25A0);
        if (c == 108) return String.fromCharCode(0x25CF);
        if (c == 118) return String.fromCharCode(0x2756);
        if (c == 117) return String.fromCharCode(0x25C6);
        return String.fromCharCode(0x2022);
    }
    if (f == "symbol" && c < 0x100) {
        if (c == 168) return String.fromCharCode(0x2666);
        if (c == 167) return String.fromCharCode(0x2663);
        if (c == 169) return String.fromCharCode(0x2665);
        if (c == 170) return String.fromCharCode(0x2660);
        return String.fromCharCode(0x2022);
    }
    if ((code >= 0xF000 && code < 0xF100) || code < 32 || code > 0x10FFFF) return String.fromCharCode(0x2022);
    return tvChar(code);
}

function tvRoman(n) {
    var vals = [1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1];
    var syms = ["m", "cm", "d", "cd", "c", "xc", "l", "xl", "x", "ix", "v", "iv", "i"];
    var s = "";
    for (var i = 0; i < vals.length; i++) {
        while (n >= vals[i]) {
            s += syms[i];
            n -= vals[i];
        }
    }
    return s;
}

function tvAlpha(n) {
    var s = "";
    while (n > 0) {
        n--;
        s = String.fromCharCode(97 + (n % 26)) + s;
        n = Math.floor(n / 26);
    }
    return s;
}

// The text of a numbered bullet in one of the numbering styles.
function tvNumberText(style, n) {
    var st = String(style);
    var body = String(n);
    if (st.indexOf("AlphaLC") >= 0) body = tvAlpha(n);
    else if (st.indexOf("AlphaUC") >= 0) body = tvAlpha(n).toUpperCase();
    else if (st.indexOf("RomanLC") >= 0) body = tvRoman(n);
    else if (st.indexOf("RomanUC") >= 0) body = tvRoman(n).toUpperCase();
    if (st.indexOf("ParenBoth") >= 0) return "(" + body + ")";
    if (st.indexOf("ParenRight") >= 0) return body + ")";
    if (st.indexOf("Plain") >= 0) return body;
    if (st.indexOf("Dash") >= 0) return body + "-";
    return body + ".";
}

// A face's ascent and descent in ems, as the emulator stacks its lines (from the face's own
// metrics; its leading comes below each line).
function tvFaceMetrics(name) {
    if (!TV.fonts) return {ascent: 0.9, descent: 0.25};
    var face = tvFamily(name);
    if (face == "Tavelo Sans") return {ascent: 0.75, descent: 0.25};
    if (face == "Tavelo Serif") return {ascent: 0.9, descent: 0.25};
    if (face == "Liberation Mono") return {ascent: 0.833, descent: 0.3};
    if (face == "Liberation Serif") return {ascent: 0.891, descent: 0.216};
    if (face == "DejaVu Sans" || face == "DejaVu Serif") return {ascent: 0.928, descent: 0.236};
    return {ascent: 0.905, descent: 0.212};
}

// A paragraph's lines as the office sets a slide's text, whatever the face: a single line is 1.2
// ems of the line's largest font with its baseline one em down. `pitch` goes from line to line, for
// a spacing in lines (up to 10) or in points; `base` is the first baseline below the paragraph's
// top. Closer lines keep four fifths of their height above the baseline; wider ones put what they
// add above it.
function tvLineSet(spacing, size) {
    var sw = tvNum(spacing, 1);
    var single = 1.2 * size;
    var pitch = sw <= 10 ? single * sw : sw;
    if (!(pitch > 0)) pitch = single;
    var base = pitch < single ? 0.8 * pitch : size + pitch - single;
    return {pitch: pitch, base: base};
}

// The faces shipped with the player (fonts/ beside index.html), under the names Ruffle gives them:
// metric-compatible stand-ins for the fonts presentations use (the Tavelo faces are Carlito
// and Caladea with a kern table the emulator reads). Without them (TV.fonts false) the
// names go to the emulator as they are.
function tvFamily(name) {
    var n = String(name).toLowerCase();
    // the shipped faces by their own names, as the builder gives the system's match of a font
    if (n == "dejavu sans") return "DejaVu Sans";
    if (n == "dejavu serif") return "DejaVu Serif";
    if (n == "carlito") return "Tavelo Sans";
    if (n == "caladea") return "Tavelo Serif";
    // Arial Narrow and its kin, as the office draws them
    if (n.indexOf("narrow") >= 0 && n.indexOf("serif") < 0 && n.indexOf("mono") < 0) return "Liberation Sans Narrow";
    if (n.indexOf("calibri") >= 0) return "Tavelo Sans";
    if (n.indexOf("cambria") >= 0) return "Tavelo Serif";
    if (n.indexOf("courier") >= 0 || n.indexOf("mono") >= 0 || n.indexOf("consolas") >= 0 || n.indexOf("console") >= 0 ||
        n == "_typewriter") return "Liberation Mono";
    if (n.indexOf("times") >= 0 || n.indexOf("georgia") >= 0 || n.indexOf("garamond") >= 0 || n.indexOf("palatino") >= 0 ||
        n.indexOf("antiqua") >= 0 || n.indexOf("bookman") >= 0 || n.indexOf("century") >= 0 || n == "_serif" ||
        (n.indexOf("serif") >= 0 && n.indexOf("sans") < 0)) return "Liberation Serif";
    return "Liberation Sans";
}

// Sets the face, weight and slant of a format.
function tvFace(f, name, bold, italic) {
    f.bold = bold == true;
    f.italic = italic == true;
    if (!TV.fonts) {
        f.font = String(name);
        return f;
    }
    var face = tvFamily(name);
    var slant = face == "DejaVu Sans" ? " Oblique" : " Italic";
    // DejaVu's faces and the narrow one come with the fallbacks, fetched only for a presentation
    // that uses them
    if (face.indexOf("DejaVu") == 0 || face == "Liberation Sans Narrow") tvAskFallbacks();
    if (f.bold && f.italic) face += " Bold" + slant;
    else if (f.bold) face += " Bold";
    else if (f.italic) face += slant;
    // the emulator knows a face by its full name, and Caladea's upright one says so
    else if (face == "Tavelo Serif") face = "Tavelo Serif Regular";
    f.font = face;
    return f;
}

// Symbols every shipped face draws itself, as ranges of characters: arrows and mathematical signs.
TV.faceSymbols = [0x2190, 0x2195, 0x21A8, 0x21A8, 0x2202, 0x2202, 0x2206, 0x2206, 0x220F, 0x220F, 0x2211, 0x2212,
                  0x2215, 0x2215, 0x221A, 0x221A, 0x221E, 0x221F, 0x2229, 0x2229, 0x222B, 0x222B, 0x2248, 0x2248,
                  0x2260, 0x2261, 0x2264, 0x2265, 0x2302, 0x2302, 0x2310, 0x2310, 0x2320, 0x2321];
// and those the Liberation faces add: box drawing, blocks, shapes, card suits and notes, which
// the office draws in these faces too (a bullet of music notes is thin, not DejaVu's).
TV.liberationSymbols = [0x2500, 0x2500, 0x2502, 0x2502, 0x250C, 0x250C, 0x2510, 0x2510, 0x2514, 0x2514, 0x2518, 0x2518,
                        0x251C, 0x251C, 0x2524, 0x2524, 0x252C, 0x252C, 0x2534, 0x2534, 0x253C, 0x253C, 0x2550, 0x256C,
                        0x2580, 0x2580, 0x2584, 0x2584, 0x2588, 0x2588, 0x258C, 0x258C, 0x2590, 0x2593, 0x25A0, 0x25A1,
                        0x25AA, 0x25AC, 0x25B2, 0x25B2, 0x25BA, 0x25BA, 0x25BC, 0x25BC, 0x25C4, 0x25C4, 0x25CA, 0x25CB,
                        0x25CF, 0x25CF, 0x25D8, 0x25D9, 0x25E6, 0x25E6, 0x263A, 0x263C, 0x2640, 0x2640, 0x2642, 0x2642,
                        0x2660, 0x2660, 0x2663, 0x2663, 0x2665, 0x2666, 0x266A, 0x266C];

function tvInRanges(c, ranges) {
    for (var i = 0; i < ranges.length; i += 2) {
        if (c < ranges[i]) return false;
        if (c <= ranges[i + 1]) return true;
    }
    return false;
}

// Which face draws a character of a run in `face`: 0 the run's own, 1 DejaVu Sans (symbols and
// other alphabets), 2 Droid Sans Fallback (Chinese, Japanese, Korean).
function tvCharClass(c, face) {
    if (c < 0x0530) return 0;
    if (c < 0x1E00) return 1;
    if (c < 0x20D0) return 0;
    if (c < 0x2100) return 1;
    if (c < 0x2190) return 0;
    if (c < 0x2E80) {
        var shipped = TV.fonts && face != undefined && String(face).indexOf("DejaVu") != 0;
        if (shipped && tvInRanges(c, TV.faceSymbols)) return 0;
        if (shipped && String(face).indexOf("Liberation") == 0 && tvInRanges(c, TV.liberationSymbols)) return 0;
        return 1;
    }
    if (c >= 0xFB00 && c < 0xFE00) return 1;
    if (c >= 0xFE70 && c < 0xFF00) return 1;
    return 2;
}

TV.fallbackFaces = ["", "DejaVu Sans", "Droid Sans Fallback"];

// Draws the characters of text[from..to), set in `face`, that the face lacks with a fallback face;
// answers whether there were any. The page starts the player again with the fallbacks loaded when
// a slide first needs them.
function tvFallbacks(tf, text, from, to, face) {
    var kind = 0;
    var seg = from;
    var any = false;
    for (var i = from; i <= to; i++) {
        var k = 0;
        if (i < to) {
            var c = text.charCodeAt(i);
            if (c >= 0x0530) k = tvCharClass(c, face);
        }
        if (k != kind) {
            if (kind != 0 && TV.fallback) {
                var f = new TextFormat();
                f.font = TV.fallbackFaces[kind];
                f.bold = false;
                f.italic = false;
                tf.setTextFormat(seg, i, f);
            }
            if (k != 0) any = true;
            kind = k;
            seg = i;
        }
    }
    if (any) tvAskFallbacks();
    return any;
}

// Asks the page once to start the player again on this slide with the fallback faces loaded.
function tvAskFallbacks() {
    if (TV.fonts && !TV.fallback && !TV.fallbackAsked) {
        TV.fallbackAsked = true;
        trace("tavelo: fonts " + (TV.current + 1));
    }
}

function tvRunFormat(word, linkable) {
    var f = new TextFormat();
    tvFace(f, (word.pFont == undefined || String(word.pFont).length == 0) ? "Arial" : String(word.pFont),
           tvIsTrue(word.pBold), tvIsTrue(word.pItalic));
    f.size = Math.max(1, tvNum(word.pSize, 18));
    f.tvSize = Math.max(1, tvNum(word.pSize, 18));
    f.underline = tvIsTrue(word.pUnderline);
    f.color = tvColor(word.pColorRGB, 0);
    var link = String(word.pHyperlink);
    if (linkable && word.pHyperlink != undefined && link.length > 0 && link != "False" && link != "false") {
        f.url = link;
        f.target = "_blank";
    }
    return f;
}

// The office sets a link as one field and never breaks a line inside it: the spaces within each
// link (not those at its ends) become no-break spaces. The text keeps its length.
function tvUnbrokenLinks(text, ranges) {
    var out = "";
    var at = 0;
    for (var r = 0; r < ranges.length; r++) {
        var url = ranges[r].f.url;
        if (url == undefined) continue;
        var s = r;
        while (s + 1 < ranges.length && ranges[s + 1].f.url == url && ranges[s + 1].b == ranges[s].e) s++;
        var b = ranges[r].b;
        var e = ranges[s].e;
        while (b < e && text.charAt(b) == " ") b++;
        while (e > b && text.charAt(e - 1) == " ") e--;
        out += text.substring(at, b) + tvReplace(text.substring(b, e), " ", String.fromCharCode(0xA0));
        at = e;
        r = s;
    }
    return at == 0 ? text : out + text.substring(at);
}

function tvWordChar(c) {
    var code = c.charCodeAt(0);
    return (code >= 48 && code <= 57) || c.toLowerCase() != c.toUpperCase();
}

// The office breaks a line after a dash, an ellipsis, "?" or "!" that runs into a word, and before
// an em dash that a word runs into; the emulator breaks at spaces and hyphens only. A space too
// small to see goes where the office may break (never in a link), in a range of its own that
// splits the range before it. Answers the text with them; the ranges follow it.
function tvOfficeBreaks(text, ranges) {
    var at = new Array();
    var r = 0;
    for (var i = 1; i < text.length; i++) {
        var c = text.charAt(i - 1);
        var d = text.charAt(i);
        if (!(("\u2014\u2013\u2010\u2026?!".indexOf(c) >= 0 && tvWordChar(d)) || (d == "\u2014" && tvWordChar(c)))) continue;
        while (r < ranges.length && ranges[r].e < i) r++;
        // both characters in ranges, neither a link's
        if (r >= ranges.length || ranges[r].b > i - 1 || ranges[r].f.url != undefined) continue;
        if (ranges[r].e == i && (r + 1 >= ranges.length || ranges[r + 1].b != i || ranges[r + 1].f.url != undefined)) continue;
        at.push(i);
    }
    if (at.length == 0) return text;
    var out = "";
    var from = 0;
    for (var n = 0; n < at.length; n++) {
        out += text.substring(from, at[n]) + " ";
        from = at[n];
    }
    out += text.substring(from);
    var split = new Array();
    var k = 0;
    for (var q = 0; q < ranges.length; q++) {
        var rq = ranges[q];
        var s = rq.b;
        while (k < at.length && at[k] <= rq.e) {
            var p = at[k];
            if (p > s) split.push({b: s + k, e: p + k, f: rq.f, words: rq.words, font: rq.font});
            var g = tvCharFormat(rq.f);
            g.size = 1;
            g.tvSize = 1 / TV.textScale;
            split.push({b: p + k, e: p + k + 1, f: g, font: rq.font});
            s = p;
            k++;
        }
        if (rq.e > s) split.push({b: s + k, e: rq.e + k, f: rq.f, words: rq.words, font: rq.font});
    }
    ranges.splice(0, ranges.length);
    for (var m = 0; m < split.length; m++) ranges.push(split[m]);
    return out;
}

function tvHasLink(paragraphs) {
    for (var i = 0; i < paragraphs.length; i++) {
        var words = paragraphs[i].words;
        for (var j = 0; j < words.length; j++) {
            var link = String(words[j].pHyperlink);
            if (words[j].pHyperlink != undefined && link.length > 0 && link != "False" && link != "false") return true;
        }
    }
    return false;
}

// Whether a run's text shows more than line breaks and spaces (a paragraph's last spaces in a
// larger font raise its last line only, not its bullet or its other lines).
function tvShows(content) {
    var c = content == undefined ? "" : String(content);
    return tvReplace(tvReplace(tvReplace(c, "\n", ""), "\r", ""), " ", "").length > 0;
}

// A format keeps its values in whole points; the exact ones go beside them (tvSize, tvBlock,
// tvIndent, tvLeading, tvStops) for the field that draws it enlarged.
function tvSetParagraph(f, align, block, indent, leading, stops) {
    f.align = align;
    f.blockIndent = block;
    f.indent = indent;
    f.leading = leading;
    f.tabStops = stops;
    f.tvBlock = block;
    f.tvIndent = indent;
    f.tvLeading = leading;
    f.tvStops = stops;
}

// The text from `at` to the end without underline: the last range is split there.
function tvNoUnderlineFrom(ranges, at) {
    var last = ranges[ranges.length - 1];
    if (last == undefined || last.e <= at || !last.f.underline) return;
    var g = tvCharFormat(last.f);
    g.underline = false;
    g.size = last.f.size;
    g.tvSize = last.f.tvSize;
    if (last.b < at) {
        ranges.push({b: at, e: last.e, f: g, words: last.words, font: last.font});
        last.e = at;
    } else {
        last.f = g;
    }
}

// A format's value `exact` where it keeps one, else its whole one.
function tvExact(exact, whole) {
    return exact != undefined ? exact : whole;
}

// A frame's paragraphs go into fields of their own, one under the other: the spacing before and
// after a paragraph lies between them, and a bullet that hangs left of its text (which a field's
// indent cannot do) is a small field of its own beside the paragraph's first line.
function tvBulleted(bullet) {
    var btype = (bullet != undefined && typeof(bullet) == "object") ? String(bullet.bType) : "none";
    return btype == "ppBulletNumbered" || btype == "ppBulletUnnumbered" || btype == "ppBulletPicture" || btype == "ppBulletMixed";
}

// A character that takes its direction from the text around it (spaces, punctuation, symbols):
// Latin letters and digits run left to right.
function tvNeutral(c) {
    var code = c.charCodeAt(0);
    if (code >= 48 && code <= 57) return false;
    if (c.toLowerCase() != c.toUpperCase()) return false;
    return code < 0xC0 || (code >= 0x2000 && code < 0x2C00) || code == 0xD7 || code == 0xF7;
}

// A right-to-left paragraph of left-to-right words, as the office orders a line of it: the
// neutral characters before its first word stand right of the line, those after its last word
// left of it. A closing bracket whose pair opens after a word and holds one stays with its words;
// a leading bracket ends what moves. Answers the text and ranges reordered, or undefined when
// nothing moves.
function tvRtlLine(text, ranges) {
    var n = text.length;
    var a = 0;
    while (a < n && tvNeutral(text.charAt(a)) && "([{".indexOf(text.charAt(a)) < 0) a++;
    var z = n;
    while (z > a && tvNeutral(text.charAt(z - 1))) {
        var close = ")]}".indexOf(text.charAt(z - 1));
        if (close >= 0) {
            var open = z >= 2 ? text.lastIndexOf("([{".charAt(close), z - 2) : -1;
            var before = false;
            var inside = false;
            for (var i = 0; i < z - 1 && open >= 0; i++) {
                if (!tvNeutral(text.charAt(i))) {
                    if (i < open) before = true;
                    else if (i > open) inside = true;
                }
            }
            if (before && inside) break;
        }
        z--;
    }
    if (a == n || (a == 0 && z == n)) return undefined;
    // the office runs the moved characters right to left too
    var order = new Array();
    for (var t = n - 1; t >= z; t--) order.push(t);
    for (var m = a; m < z; m++) order.push(m);
    for (var l = a - 1; l >= 0; l--) order.push(l);
    var out = "";
    var moved = new Array();
    for (var k = 0; k < order.length; k++) {
        var at = order[k];
        out += text.charAt(at);
        var r = 0;
        while (r < ranges.length - 1 && !(ranges[r].b <= at && at < ranges[r].e)) r++;
        var last = moved.length > 0 ? moved[moved.length - 1] : undefined;
        if (last != undefined && last.from == ranges[r]) last.e = k + 1;
        else moved.push({b: k, e: k + 1, f: ranges[r].f, words: ranges[r].words, font: ranges[r].font, from: ranges[r]});
    }
    return {text: out, ranges: moved};
}

function createText(owner, name, index, x, y, w, h, spaceWithin, defaultSpacing, ruler, tabStops, paragraphs, anchor) {
    var t = tvTarget(owner);
    if (t == undefined) return undefined;
    if (paragraphs == undefined || typeof(paragraphs) != "object") return undefined;
    x = tvNum(x, 0);
    y = tvNum(y, 0);
    w = Math.max(tvNum(w, 0), 1);
    h = Math.max(tvNum(h, 0), 1);
    var linkable = tvHasLink(paragraphs);
    var stops = new Array();
    if (tabStops != undefined && typeof(tabStops) == "object") {
        for (var s = 0; s < tabStops.length; s++) stops.push(Math.round(tvNum(tabStops[s], 0)));
    }
    var step = tvNum(defaultSpacing, 0);
    var last = stops.length > 0 ? stops[stops.length - 1] : 0;
    if (step >= 4) {
        for (var p = last + step; p < w + 2 * step && stops.length < 64; p += step) stops.push(Math.round(p));
    }
    // A frame whose first paragraph is neither bulleted nor left-aligned comes as the box of its
    // text's own bounds: its indents are already inside it.
    var boundsBox = false;
    if (paragraphs.length > 0 && paragraphs[0] != undefined) {
        var align0 = String(paragraphs[0].pAlignment);
        boundsBox = (align0 == "center" || align0 == "right" || align0 == "justify") && !tvBulleted(paragraphs[0].pBullet);
    }
    var numbers = new Array();
    var laid = new Array();
    for (var i = 0; i < paragraphs.length; i++) {
        var para = paragraphs[i];
        var level = tvClamp(Math.round(tvNum(para.pIndent, 1)), 1, 5);
        var first = 0;
        var left = 0;
        if (ruler != undefined && typeof(ruler) == "object" && ruler[level - 1] != undefined) {
            first = tvNum(ruler[level - 1].rFirstMargin, 0);
            left = tvNum(ruler[level - 1].rLeftMargin, 0);
        }
        var align = String(para.pAlignment);
        // a right-to-left paragraph keeps its alignment as it stands: the office reads it as drawn
        var rtl = tvIsTrue(para.pRtl);
        if (align != "center" && align != "right" && align != "justify") align = "left";
        var words = (para.words != undefined && typeof(para.words) == "object") ? para.words : new Array();
        var size = words.length > 0 ? tvNum(words[0].pSize, 18) : 18;
        var font = words.length > 0 ? words[0].pFont : "Arial";
        // the lines are as high as the paragraph's largest font that shows
        var largest = 0;
        for (var q = 0; q < words.length; q++) {
            var qs = tvNum(words[q].pSize, 18);
            if (qs > largest && tvShows(words[q].pContent)) {
                largest = qs;
                font = words[q].pFont;
            }
        }
        if (largest > 0) size = largest;
        var metrics = tvFaceMetrics(font);
        var lines = tvLineSet(para.pSpaceWithin != undefined ? para.pSpaceWithin : spaceWithin, size);
        // the emulator's leading makes up the rest of the office's pitch; it draws lines no closer
        // than the face's own, so closer ones are placed line by line
        var lead = lines.pitch - size * (metrics.ascent + metrics.descent);
        var close = lead < 0;
        if (close) lead = 0;
        var text = "";
        var ranges = new Array();
        var hang = undefined;
        var bullet = para.pBullet;
        var btype = (bullet != undefined && typeof(bullet) == "object") ? String(bullet.bType) : "none";
        if (tvBulleted(bullet)) {
            var btext;
            if (btype == "ppBulletNumbered") {
                if (numbers[level] == undefined) numbers[level] = tvNum(bullet.bStartValue, 1);
                else numbers[level]++;
                btext = tvNumberText(bullet.bStyle, numbers[level]);
            } else {
                btext = tvBulletChar(tvNum(bullet.bCharacter, 8226), bullet.bFont);
            }
            var bf = new TextFormat();
            var bfont = String(bullet.bFont).toLowerCase();
            var bname = (bfont.indexOf("wingdings") >= 0 || bfont.indexOf("symbol") >= 0 || bullet.bFont == undefined) ? "Arial" : String(bullet.bFont);
            // the office sets a number in the face, weight and slant its paragraph starts with; a
            // symbol in the bullet's own face
            var numbered = btype == "ppBulletNumbered" && words.length > 0;
            if (numbered && words[0].pFont != undefined && String(words[0].pFont).length > 0) bname = String(words[0].pFont);
            tvFace(bf, bname, numbered && tvIsTrue(words[0].pBold), numbered && tvIsTrue(words[0].pItalic));
            bf.size = Math.max(1, size * tvNum(bullet.bRelativeSize, 1));
            bf.tvSize = Math.max(1, size * tvNum(bullet.bRelativeSize, 1));
            bf.color = tvColor(bullet.bColor, words.length > 0 ? tvColor(words[0].pColorRGB, 0) : 0);
            bf.underline = false;
            // a bullet without room to hang stands right before its text
            if (left > first) {
                // The office stands a number on the line's baseline; a symbol it centres on the
                // line's text, a little above where the baseline would put it.
                var raise = btype == "ppBulletNumbered" ? 0 : 0.34 * (size - bf.tvSize) + 0.07 * size;
                hang = {text: btext, f: bf, x: first, ascent: bf.tvSize * tvFaceMetrics(bname).ascent + raise};
            } else {
                text = btext;
                ranges.push({b: 0, e: text.length, f: bf});
            }
        } else {
            numbers[level] = undefined;
        }
        var lastFormat = undefined;
        for (var j = 0; j < words.length; j++) {
            var content = words[j].pContent == undefined ? "" : String(words[j].pContent);
            content = tvReplace(content, "\r\n", "\n");
            // the paragraph's own end comes with its last run
            if (j == words.length - 1) {
                var tail = content.charAt(content.length - 1);
                if (tail == "\n" || tail == "\r") content = content.substr(0, content.length - 1);
            }
            var f = tvRunFormat(words[j], linkable);
            if (content.length > 0) ranges.push({b: text.length, e: text.length + content.length, f: f, words: true, font: words[j].pFont});
            text += content;
            lastFormat = f;
        }
        if (lastFormat == undefined) lastFormat = tvRunFormat({pSize: size}, false);
        text = tvUnbrokenLinks(text, ranges);
        // justified, the emulator would widen those spaces as it widens the others
        if (!rtl && align != "justify") text = tvOfficeBreaks(text, ranges);
        // An empty paragraph still takes its line, and a paragraph ending in a line break ends in an
        // empty line, which the export fills with a space: the office underlines nothing there. In
        // the text's first paragraph it sets the line after the break a single line high, whatever
        // the spacing in lines (a table cell's spacing stands for its font's own line: an empty
        // paragraph keeps it).
        var endsEmpty = text.length > 1 && text.substr(text.length - 2) == "\n ";
        if (text.length == 0) {
            text = " ";
            ranges.push({b: 0, e: 1, f: lastFormat});
            tvNoUnderlineFrom(ranges, 0);
        }
        if (endsEmpty) tvNoUnderlineFrom(ranges, text.length - 1);
        // Without a bullet to hang, a line cannot start left of the paragraph's other lines: the
        // first line, often the only one, keeps its place.
        var block = hang != undefined ? left : Math.min(first, left);
        var indent = hang != undefined ? 0 : Math.max(first - left, 0);
        // the office centres such a paragraph between its indent and the frame's right side
        var shift = 0;
        if (boundsBox && hang == undefined && align != "left") {
            if (align == "center") shift = Math.round(block / 2);
            block = 0;
            indent = 0;
        }
        // Right to left, the margins stand at the frame's right side: the field is narrower by
        // them, its lines start at its left.
        var narrow = 0;
        if (rtl) {
            narrow = block;
            block = 0;
            indent = 0;
        }
        for (var r = 0; r < ranges.length; r++) tvSetParagraph(ranges[r].f, align, block, indent, lead, stops);
        // Lines of a paragraph of mixed sizes each take their own pitch: the emulator gives wrapped
        // lines the height of the paragraph's first, so each line is a field of its own.
        var mixed = false;
        for (var rm = 0; rm < ranges.length; rm++) {
            if (ranges[rm].words && tvExact(ranges[rm].f.tvSize, ranges[rm].f.size) != size) mixed = true;
        }
        // A paragraph without a bullet whose first line starts left of its others (a hanging indent
        // whose bullet is off): a field's indent cannot be negative, so its lines are laid one by
        // one, the first at its indent and the others at the margin.
        var hanging = !rtl && hang == undefined && first < left && !(boundsBox && align != "left") && text.length <= TV.chunk;
        var spacing = para.pSpaceWithin != undefined ? para.pSpaceWithin : spaceWithin;
        // The office sets each character a whole pixel of a 600-dpi layout wide, the player at its
        // exact width: the builder gives how many times as wide the office's lines of the
        // paragraph are, and its lines break in a field as many times narrower.
        var widen = tvNum(para.pWiden, 1);
        if (!(widen > 0.9 && widen < 1.1) || rtl || align == "justify") widen = 1;
        laid.push({widen: widen, text: text, ranges: ranges, hang: hang, align: align, shift: shift, pitch: lines.pitch, close: close,
                   base: lines.base, ascent: size * metrics.ascent, mixed: (mixed || hanging) && text.length <= TV.chunk,
                   hanging: hanging, spacing: spacing, block: hanging ? left : block, stops: stops,
                   rtl: rtl, narrow: narrow, line: rtl ? tvRtlLine(text, ranges) : undefined,
                   before: Math.max(0, tvNum(para.pSpaceBefore, 0)), after: Math.max(0, tvNum(para.pSpaceAfter, 0))});
        var singleEnd = i == 0 && endsEmpty && tvNum(spacing, 1) <= 10;
        laid[laid.length - 1].singleEnd = singleEnd;
        laid[laid.length - 1].tail = singleEnd ? 1.2 * size - lines.pitch : 0;
    }
    // The box is the text's own bounds on the slide. The fields' gutters go outside it, with a few
    // pixels to spare on the side the text runs to, so that lines break where the slide breaks them.
    var firstAlign = laid.length > 0 ? laid[0].align : "left";
    var fx = x - 2;
    if (firstAlign == "center") fx = x - 4;
    else if (firstAlign == "right") fx = x - 6;
    // A box of the text's own bounds is as wide as its longest line: the emulator, whose widths
    // still differ a little (kerning, hinting), gets a little room more, kept where the line is
    // aligned.
    var fw = w;
    if (boundsBox) {
        // even, so that a centred line keeps its centre to the pixel
        var spare = 2 * Math.round(w * 0.01);
        fw = w + spare;
        if (firstAlign == "center") fx -= spare / 2;
        else if (firstAlign == "right") fx -= spare;
    }
    var fields = new Array();
    var top = y;
    for (var k = 0; k < laid.length && top < TV.slideH; k++) {
        var l = laid[k];
        if (k > 0) top += l.before;
        // In a frame laid from its left side, lines break where the office breaks them and centre
        // where it centres them: the field's text is exactly the frame's width. Justified lines
        // keep the spare: the emulator stretches them a few pixels short of the field's edge.
        var pw = fw;
        if (!boundsBox && firstAlign == "left" && l.align != "justify") pw = w - 4;
        pw -= l.narrow;
        // the narrower or wider field keeps the side its lines are aligned to where it was
        var ax = fx + l.shift;
        if (l.widen != 1) {
            var npw = l.block + (pw - l.block) / l.widen;
            if (l.align == "center") ax += (pw - npw) / 2;
            else if (l.align == "right") ax += pw - npw;
            pw = npw;
        }
        // the field's first baseline where the office sets the paragraph's
        var baseline = top + l.base;
        var firstField = fields.length;
        // The emulator lays out a field in time that grows faster than its text: a long paragraph
        // goes into a column of fields of a few thousand characters.
        var from = 0;
        // A line of one right-to-left paragraph, its ends reordered as the office draws them; a
        // paragraph of more lines keeps its order.
        if (l.line != undefined && !l.mixed && l.text.length <= TV.chunk) {
            var one = tvTextField(t.clip, ax, top + l.base - l.ascent, pw, 10, linkable, l.line.text, l.line.ranges, 0, l.line.text.length);
            if (Math.max(1, one.tf.bottomScroll) == 1) {
                one.tvName = name;
                fields.push(one);
                top += l.pitch;
                from = l.text.length;
            } else {
                one.removeMovieClip();
            }
        }
        if (l.mixed) {
            var laidLines = tvMixedLines(t.clip, l, ax, pw, linkable, top, name, fields);
            baseline = laidLines.baseline;
            top = laidLines.top;
            from = l.text.length;
        }
        while (from < l.text.length && top < TV.slideH) {
            var to = Math.min(l.text.length, from + TV.chunk);
            if (to < l.text.length) {
                var cut = l.text.lastIndexOf("\n", to - 1);
                if (cut <= from + TV.chunk / 2) cut = l.text.lastIndexOf(" ", to - 1);
                if (cut > from + TV.chunk / 2) to = cut + 1;
            }
            var part = tvTextField(t.clip, ax, top + l.base - l.ascent, pw, 10, linkable, l.text, l.ranges, from, to);
            part.tvName = name;
            fields.push(part);
            var count = Math.max(1, part.tf.bottomScroll);
            if (l.close && count > 1) {
                tvLinesApart(part, count, l.pitch, function(ly) {
                    return tvTextField(t.clip, ax, ly, pw, 10, linkable, l.text, l.ranges, from, to);
                }, name, fields);
            }
            top += count * l.pitch;
            from = to;
            if (from >= l.text.length) top += l.tail;
        }
        if (l.hang != undefined && fields.length > firstField) {
            var bfield = tvTextField(t.clip, fx + Math.round(l.hang.x), baseline - l.hang.ascent, 10, 10, false, l.hang.text,
                                     [{b: 0, e: l.hang.text.length, f: l.hang.f}], 0, l.hang.text.length);
            bfield.tf.wordWrap = false;
            bfield.tf.multiline = false;
            bfield.tf._width = bfield.tf.textWidth + 8 * TV.textScale;
            // right to left, the bullet hangs as far in from the frame's right side
            if (l.rtl) bfield._x += x + w - l.hang.x - bfield.tf.textWidth / TV.textScale - (fx + 2 + Math.round(l.hang.x));
            bfield.tvName = name;
            fields.push(bfield);
        }
        top += l.after;
    }
    if (fields.length == 0) return undefined;
    // Text shorter than its box sits where its frame's anchor sets it: in the box's middle, or at its
    // bottom; a text set from its top starts where the slide starts it. A left-aligned or bulleted
    // frame, a body set from its top, keeps its first line where the slide has it when the emulator
    // wraps it into fewer lines than the office did.
    var th = top - y;
    if (th > 0 && th < h && boundsBox && anchor != "top") {
        var move = anchor == "bottom" ? Math.round(h - th) : Math.round((h - th) / 2);
        for (var m = 0; m < fields.length; m++) fields[m]._y += move;
    }
    return fields[0];
}

TV.chunk = 4000;

// A paragraph whose runs differ in size, as the office sets it: each line as high as its own
// largest font. Lines start at the paragraph's line breaks and where the emulator wraps (found by
// laying out ever longer beginnings of each broken part); each is a field placed on its own
// baseline. Answers the first baseline and the top below the paragraph.
function tvMixedLines(clip, l, x, w, linkable, top, name, fields) {
    var text = l.text;
    // lines after the first start at the block, without the first line's indent
    var after = new Array();
    for (var r = 0; r < l.ranges.length; r++) {
        var f = l.ranges[r].f;
        var g = tvCharFormat(f);
        g.size = f.size;
        g.tvSize = f.tvSize;
        tvSetParagraph(g, l.align, l.block, 0, tvExact(f.tvLeading, f.leading), l.stops);
        after.push({b: l.ranges[r].b, e: l.ranges[r].e, f: g, words: l.ranges[r].words, font: l.ranges[r].font});
    }
    var probe = undefined;
    var units = new Array();
    var a = 0;
    while (a <= text.length) {
        var b = text.indexOf("\n", a);
        if (b < 0) b = text.length;
        var ranges = a == 0 ? l.ranges : after;
        if (b > a) {
            if (probe == undefined) probe = tvTextField(clip, x, 0, w, 10, linkable, text, ranges, a, a);
            var from = a;
            var count = tvProbeLines(probe, text, ranges, from, b);
            var start = a;
            for (var n = 1; n < count; n++) {
                // the first word start whose word ends on the line after this one
                var next = tvWrapStart(probe, text, ranges, from, start, b, n);
                if (next < 0) break;
                units.push({a: start, b: next, ranges: start == 0 ? l.ranges : after, wrapped: true});
                start = next;
                // the lines after a hanging first line have another width: they wrap on their own
                if (l.hanging && ranges != after) {
                    ranges = after;
                    from = next;
                    count = tvProbeLines(probe, text, ranges, from, b);
                    n = 0;
                }
            }
            units.push({a: start, b: b, ranges: start == 0 ? l.ranges : after});
        } else {
            units.push({a: a, b: a, ranges: ranges});
        }
        if (b >= text.length) break;
        a = b + 1;
    }
    if (probe != undefined) probe.removeMovieClip();
    var first = undefined;
    for (var u = 0; u < units.length && top < TV.slideH; u++) {
        var unit = units[u];
        var size = 0;
        var font = "Arial";
        var before = undefined;
        for (var q = 0; q < unit.ranges.length; q++) {
            var rq = unit.ranges[q];
            if (!rq.words) continue;
            var owner = rq;
            var covers = Math.min(rq.e, unit.b) > Math.max(rq.b, unit.a);
            if (unit.a == unit.b && rq.b <= unit.a && rq.e > unit.a) {
                covers = true;
                // an empty line is as high as its break; the breaks a word begins with were typed
                // at the end of the run before it
                var lead = rq.b;
                while (lead <= unit.a && text.charAt(lead) == "\n") lead++;
                if (lead > unit.a && before != undefined) owner = before;
            }
            var qs = tvExact(owner.f.tvSize, owner.f.size);
            if (covers && qs > size) {
                size = qs;
                font = owner.font;
            }
            before = rq;
        }
        if (size == 0) size = tvExact(l.ranges[l.ranges.length - 1].f.tvSize, 18);
        var set = tvLineSet(l.spacing, size);
        var lineBase = top + set.base;
        if (first == undefined) first = lineBase;
        var lines = 1;
        if (unit.b > unit.a) {
            var part = tvTextField(clip, x, lineBase - size * tvFaceMetrics(font).ascent, w, 10, linkable, text, unit.ranges,
                                   unit.a, unit.b);
            part.tvName = name;
            fields.push(part);
            lines = Math.max(1, part.tf.bottomScroll);
            // The emulator leaves a field's last line unjustified: a wrapped line of a justified
            // paragraph gets the next line's text after it, and the field shows its first line only.
            if (l.align == "justify" && unit.wrapped && u + 1 < units.length) {
                var high = part.tf.textHeight;
                tvFill(part.tf, text, unit.ranges, unit.a, units[u + 1].b);
                part.tf._height = high + 2 + TV.textScale;
            }
        }
        top += lines * set.pitch;
        if (l.singleEnd && u == units.length - 1) top += 1.2 * size - set.pitch;
    }
    return {baseline: first == undefined ? top : first, top: top};
}

// How many lines the emulator makes of text[from..to) in the probe field.
function tvProbeLines(probe, text, ranges, from, to) {
    tvFill(probe.tf, text, ranges, from, to);
    probe.tf._height = 100000;
    return Math.max(1, probe.tf.bottomScroll);
}

// Where line `n` (counted from 0) of text[from..end) starts: the first word start at or after `lo`
// whose word, laid out with all before it, falls on a line past n - 1; -1 if no word does.
function tvWrapStart(probe, text, ranges, from, lo, end, n) {
    var starts = new Array();
    for (var i = lo + 1; i < end; i++) {
        var c = text.charAt(i - 1);
        if ((c == " " || c == "\t") && text.charAt(i) != " " && text.charAt(i) != "\t") starts.push(i);
    }
    var low = 0;
    var high = starts.length;
    while (low < high) {
        var mid = Math.floor((low + high) / 2);
        var stop = text.indexOf(" ", starts[mid]);
        if (stop < 0 || stop > end) stop = end;
        if (tvProbeLines(probe, text, ranges, from, stop) > n) high = mid;
        else low = mid + 1;
    }
    return low < starts.length ? starts[low] : -1;
}

// Shows a field's lines `pitch` apart, closer than the emulator sets them: the field keeps its
// first line, and each further line is a copy of it scrolled to that line, one line high, placed
// where the office sets the line. `make(y)` makes a copy whose text starts at y.
function tvLinesApart(part, count, pitch, make, name, fields) {
    var tf = part.tf;
    var line = tf.textHeight / count;
    tf._height = line + 4;
    for (var i = 1; i < count; i++) {
        var copy = make(part.tvTop + i * pitch);
        copy.tf._height = line + 4;
        copy.tf.scroll = i + 1;
        copy.tvName = name;
        fields.push(copy);
    }
}

// The emulator sets each character a whole number of the field's pixels wide, where the office
// sets it at its exact width: a line drifts by up to a pixel a character, and breaks at other
// words. A frame's fields are laid out this many times larger in a clip as many times smaller.
TV.textScale = 16;

// A format `k` times larger.
// A format with the characters' settings of f (face, style, colour, link), no size, no paragraph.
function tvCharFormat(f) {
    var g = new TextFormat();
    g.font = f.font;
    g.bold = f.bold;
    g.italic = f.italic;
    g.underline = f.underline;
    g.color = f.color;
    if (f.url != undefined) {
        g.url = f.url;
        g.target = f.target;
    }
    return g;
}

function tvScaledFormat(f, k) {
    var g = tvCharFormat(f);
    g.size = Math.round(tvExact(f.tvSize, f.size) * k);
    if (f.align != undefined) g.align = f.align;
    if (f.blockIndent != undefined) g.blockIndent = Math.round(tvExact(f.tvBlock, f.blockIndent) * k);
    if (f.indent != undefined) g.indent = Math.round(tvExact(f.tvIndent, f.indent) * k);
    if (f.leading != undefined) g.leading = Math.round(tvExact(f.tvLeading, f.leading) * k);
    var from = tvExact(f.tvStops, f.tabStops);
    if (from != undefined && from != null) {
        var stops = new Array();
        for (var i = 0; i < from.length; i++) stops.push(Math.round(from[i] * k));
        g.tabStops = stops;
    }
    return g;
}

// One text field of the frame holding text[from..to) with the formats of its ranges, in a clip of
// its own (its `tf`) placed so that the text starts at (fx + 2, y), as a field's own would.
function tvTextField(clip, fx, y, w, h, linkable, text, ranges, from, to) {
    var d = tvDepth(clip);
    var k = TV.textScale;
    var holder = clip.createEmptyMovieClip("t" + d, d);
    holder._x = fx + 2 - 2 / k;
    holder._y = y - 2 / k;
    holder._xscale = 100 / k;
    holder._yscale = 100 / k;
    holder.tvTop = y;
    holder.createTextField("tf", 1, 0, 0, (w + 4) * k + 4, (h + 4) * k);
    var tf = holder.tf;
    tf.multiline = true;
    tf.wordWrap = true;
    tf.selectable = false;
    tf.html = linkable;
    tf.embedFonts = false;
    tvFill(tf, text, ranges, from, to);
    tf._height = tf.textHeight + 6 * k;
    return holder;
}

// Puts text[from..to) into a field with the formats of its ranges.
function tvFill(tf, text, ranges, from, to) {
    var k = TV.textScale;
    var part = (from == 0 && to == text.length) ? text : text.substring(from, to);
    for (var r = 0; r < ranges.length; r++) {
        if (ranges[r].scaled == undefined) ranges[r].scaled = tvScaledFormat(ranges[r].f, k);
    }
    var n = 0;
    while (n < ranges.length && ranges[n].e <= from && ranges[n].b < from) n++;
    if (n < ranges.length) tf.setNewTextFormat(ranges[n].scaled);
    tf.text = part;
    for (; n < ranges.length && ranges[n].b < to; n++) {
        var b = Math.max(ranges[n].b, from);
        var e = Math.min(ranges[n].e, to);
        if (e > b) tf.setTextFormat(b - from, e - from, ranges[n].scaled);
    }
    // each range by its own face (the ranges cover the whole text)
    for (var g = 0; g < ranges.length; g++) {
        var rb = Math.max(ranges[g].b, from) - from;
        var rEnd = Math.min(ranges[g].e, to) - from;
        if (rEnd > rb) tvFallbacks(tf, part, rb, rEnd, ranges[g].f.font);
    }
}

function createPageNumber(owner, name, index, x, y, w, h, font, size, bold, italic, underline, color, alignment) {
    var t = tvTarget(owner);
    if (t == undefined) return undefined;
    var d = tvDepth(t.clip);
    var nm = "t" + d;
    t.clip.createTextField(nm, d, tvNum(x, 0), tvNum(y, 0), Math.max(tvNum(w, 0), 20), Math.max(tvNum(h, 0), 10));
    var tf = t.clip[nm];
    tf.selectable = false;
    tf.multiline = false;
    var f = new TextFormat();
    tvFace(f, (font == undefined || String(font).length == 0) ? "Arial" : String(font), tvIsTrue(bold), tvIsTrue(italic));
    f.size = Math.max(1, Math.round(tvNum(size, 10)));
    f.underline = tvIsTrue(underline);
    f.color = tvColor(color, 0);
    var al = String(alignment);
    f.align = (al == "center" || al == "right") ? al : "left";
    tf.setNewTextFormat(f);
    tf.text = String(TV.current + 1);
    tf.setTextFormat(f);
    return tf;
}
