// What a converted movie carries: the builder writes a slide's text into the strings of its
// actions, which the player draws. Also the movie's stage size.
import zlib from 'node:zlib';

const CP1252_HIGH = [
  0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
  0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178];

// One valid UTF-8 sequence of two to four bytes at bytes[pos]: [code point, length], or null.
function utf8At(bytes, pos) {
  const b0 = bytes[pos];
  let len, cp, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) [len, cp, min] = [2, b0 & 0x1F, 0x80];
  else if (b0 >= 0xE0 && b0 <= 0xEF) [len, cp, min] = [3, b0 & 0x0F, 0x800];
  else if (b0 >= 0xF0 && b0 <= 0xF4) [len, cp, min] = [4, b0 & 0x07, 0x10000];
  else return null;
  if (pos + len > bytes.length) return null;
  for (let i = 1; i < len; i++) {
    if ((bytes[pos + i] & 0xC0) !== 0x80) return null;
    cp = (cp << 6) | (bytes[pos + i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return null;
  return [cp, len];
}

// The builder writes text in Windows-1252 and keeps the UTF-8 bytes of characters the code page
// lacks; the player reads them back the same way.
export function decodeMixed(bytes) {
  let out = '';
  for (let pos = 0; pos < bytes.length;) {
    const b = bytes[pos];
    const u = b >= 0x80 ? utf8At(bytes, pos) : null;
    if (u) {
      out += String.fromCodePoint(u[0]);
      pos += u[1];
    } else {
      out += String.fromCodePoint(b >= 0x80 && b < 0xA0 ? CP1252_HIGH[b - 0x80] : b);
      pos++;
    }
  }
  return out;
}

// The uncompressed body of a movie (FWS, or CWS with zlib) after its 8-byte head.
function movieBody(bytes) {
  const sig = bytes.toString('latin1', 0, 3);
  if (bytes.length < 8 || (sig !== 'FWS' && sig !== 'CWS')) throw new Error('not a SWF movie');
  return sig === 'CWS' ? zlib.inflateSync(bytes.subarray(8)) : bytes.subarray(8);
}

// Stage width and height in pixels from the movie's frame rectangle (twips).
export function movieSize(bytes) {
  const body = movieBody(bytes);
  const nbits = body[0] >> 3;
  let bit = 5;
  const field = () => {
    let v = 0;
    for (let i = 0; i < nbits; i++, bit++) v = v * 2 + ((body[bit >> 3] >> (7 - (bit & 7))) & 1);
    return v >= 2 ** (nbits - 1) ? v - 2 ** nbits : v;
  };
  const [xMin, xMax, yMin, yMax] = [field(), field(), field(), field()];
  return [Math.round((xMax - xMin) / 20), Math.round((yMax - yMin) / 20)];
}

// Reads one action block into out: every string it carries (constant pool entries and pushed
// strings) and the texts it draws. The builder gives each run of text to the player as the value
// after the name "pContent" in an object literal (a text longer than an action can hold comes in
// pieces joined by additions).
function readActions(bytes, start, end, out) {
  const cstring = (pos, limit) => {
    let z = pos;
    while (z < limit && bytes[z] !== 0) z++;
    return [decodeMixed(bytes.subarray(pos, z)), z + 1];
  };
  let pool = [];
  let want = false; // the next pushed value is a run's text
  let text = null; // the run being read
  let piece = null; // a string pushed after it, which an addition joins to it
  const finish = () => {
    if (text !== null) out.texts.push(text);
    text = null;
  };
  const pushed = (value) => {
    if (text !== null) {
      if (piece !== null) finish();
      else if (typeof value === 'string') { piece = value; return; }
      else finish();
    }
    if (want) {
      want = false;
      if (typeof value === 'string') { text = value; piece = null; return; }
    }
    if (value === 'pContent') want = true;
  };
  const operation = (code) => {
    if (text !== null && piece !== null && (code === 0x47 || code === 0x21)) {
      text += piece;
      piece = null;
      return;
    }
    if (piece !== null) {
      const p = piece;
      piece = null;
      finish();
      pushed(p);
    }
    finish();
    want = false;
  };
  for (let pos = start; pos < end;) {
    const code = bytes[pos++];
    if (code === 0) break;
    if (code < 0x80) {
      operation(code);
      continue;
    }
    if (pos + 2 > end) break;
    const length = bytes.readUInt16LE(pos);
    pos += 2;
    const limit = Math.min(pos + length, end);
    if (code === 0x88) { // ActionConstantPool
      pool = [];
      let p = pos + 2;
      for (let n = bytes.readUInt16LE(pos); n > 0 && p < limit; n--) {
        let s;
        [s, p] = cstring(p, limit);
        pool.push(s);
        out.strings.push(s);
      }
    } else if (code === 0x96) { // ActionPush
      const sizes = { 1: 4, 2: 0, 3: 0, 4: 1, 5: 1, 6: 8, 7: 4 };
      for (let p = pos; p < limit;) {
        const type = bytes[p++];
        if (type === 0) {
          let s;
          [s, p] = cstring(p, limit);
          out.strings.push(s);
          pushed(s);
        } else if (type === 8 || type === 9) {
          const index = type === 8 ? bytes[p] : bytes.readUInt16LE(p);
          p += type === 8 ? 1 : 2;
          pushed(pool[index]);
        } else if (type in sizes) {
          p += sizes[type];
          pushed(undefined);
        } else {
          break;
        }
      }
    } else {
      operation(code);
    }
    pos = limit;
  }
  operation(0);
}

// Tags from pos to end; DoAction and DoInitAction are read, sprites are walked into.
function readTags(bytes, pos, end, out) {
  while (pos + 2 <= end) {
    const head = bytes.readUInt16LE(pos);
    pos += 2;
    const code = head >> 6;
    let length = head & 0x3f;
    if (length === 0x3f) {
      if (pos + 4 > end) break;
      length = bytes.readUInt32LE(pos);
      pos += 4;
    }
    const tagEnd = Math.min(pos + length, end);
    if (code === 0) break;
    if (code === 12) readActions(bytes, pos, tagEnd, out);
    else if (code === 59) readActions(bytes, pos + 2, tagEnd, out);
    else if (code === 39) readTags(bytes, pos + 4, tagEnd, out);
    pos = tagEnd;
  }
}

// What the movie's actions carry: { strings: every string, in order; texts: the runs of text it draws }.
export function movieText(bytes) {
  const body = movieBody(bytes);
  const rectBits = 5 + 4 * (body[0] >> 3);
  const out = { strings: [], texts: [] };
  readTags(body, Math.ceil(rectBits / 8) + 4, body.length, out);
  return out;
}
