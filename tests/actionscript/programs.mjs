// Small programs compiled by our compiler and traced in Ruffle. `expected` is the trace output.
// `node: true` marks programs that mean the same in JavaScript; they are also run with node.
// Defaults: Flash 5 grammar in a version 6 movie (closures, createEmptyMovieClip). Names are
// case-insensitive in movies before version 7, so no two variables differ in case only.
export const programs = [
  {
    name: 'arithmetic', node: true,
    source: `trace(1 + 2); trace(7 - 10); trace(6 * 7); trace(7 / 2); trace(7 % 3); trace(-7 % 3);
trace(2 + 3 * 4); trace((2 + 3) * 4); trace(1 / 0); trace(-1 / 0); trace(2147483647 + 1); trace(-(5));
trace(1e3); trace(0x1F); trace(.5 + .25); trace(10 - 2 - 3); trace(2 * 3 % 4);`,
    expected: ['3', '-3', '42', '3.5', '1', '-1', '14', '20', 'Infinity', '-Infinity', '2147483648', '-5',
      '1000', '31', '0.75', '5', '2'],
  },
  {
    name: 'string semantics', node: true,
    source: `trace("a" + 1); trace(1 + "a"); trace(1 + 2 + "x"); trace("x" + 1 + 2); trace("3" * "4");
trace("10" - 2); trace("b" > "a"); trace("abc" < "abd"); trace("abc".length); trace('it\\'s'); trace("tab\\there");
trace("\\x41\\u0042"); var s = "multi"; s += "ple"; trace(s);`,
    expected: ['a1', '1a', '3x', 'x12', '12', '8', 'true', 'true', '3', "it's", 'tab\there', 'AB', 'multiple'],
  },
  {
    name: 'Flash 4 string operators and built-ins',
    source: `trace("ab" add "cd"); trace("abc" eq "abc"); trace("abc" ne "abd"); trace("a" lt "b"); trace("b" gt "a");
trace("a" le "a"); trace("a" ge "b"); trace(length("hello")); trace(substring("hello", 2, 3)); trace(int(3.7));
trace(int(-3.7)); trace(chr(65)); trace(ord("a")); trace(newline == "\\n"); trace(1 and 0); trace(1 or 0); trace(not true);
trace(Boolean("x")); trace(!!"a"); trace(!!"1");`,
    // in version 6 movies a string is true when it reads as a non-zero number
    expected: ['abcd', 'true', 'true', 'true', 'true', 'true', 'false', '5', 'ell', '3', '-3', 'A', '97', 'true',
      '0', '1', 'false', 'false', 'false', 'true'],
  },
  {
    name: 'conversions', node: true,
    source: `trace(Number("12") + 1); trace(String(12) + 1); trace(parseInt("42px")); trace(parseFloat("3.5e1"));
trace(Boolean("")); trace(Boolean(1)); trace(Number(true)); trace(5 == "5"); trace(null == undefined);
trace(0 == false); trace(isNaN(Number("abc"))); trace(parseInt("ff", 16)); trace(+"7" + 1); trace(!0); trace(!!5);`,
    expected: ['13', '121', '42', '35', 'false', 'true', '1', 'true', 'true', 'true', 'true', '255', '8', 'true',
      'true'],
  },
  {
    name: 'every operator', node: true,
    source: `var a = 12, b = 5;
trace(a & b); trace(a | b); trace(a ^ b); trace(~a); trace(a << 2); trace(-a >> 1); trace(-a >>> 28);
trace(a == b); trace(a != b); trace(a < b); trace(a > b); trace(a <= 12); trace(a >= 13);
trace(a > b ? "big" : "small"); trace((a, b)); trace(typeof a); trace(typeof "s"); trace(typeof {});
var c = 1; c += 2; trace(c); c -= 1; trace(c); c *= 10; trace(c); c /= 4; trace(c); c %= 3; trace(c);
c = 6; c &= 3; trace(c); c |= 8; trace(c); c ^= 1; trace(c); c <<= 2; trace(c); c >>= 1; trace(c); c = -16; c >>>= 28; trace(c);
var i = 5; trace(i++); trace(i); trace(++i); trace(i--); trace(--i);
var o = {n: 1}; trace(o.n++); trace(++o.n); o.n += 10; trace(o.n); o["n"] -= 1; trace(o["n"]); trace(o["n"]--); trace(o.n);
var x = 0; var y = (x = 7) + 1; trace(x + "," + y); var p = {}; var q = p.v = 3; trace(p.v + q);
var arr = [1, 2]; arr[1] *= 5; trace(arr); trace(arr[0]++ + arr[0]);
var log = ""; function t(v) { log += v; return v; }
trace(t(0) && t(1)); trace(t(2) || t(3)); trace(t(0) || t(4)); trace(log);
trace(void 0 == undefined); var d = {k: 1}; delete d.k; trace(d.k == undefined); var e = {k: 2}; delete e["k"]; trace(e.k == undefined);`,
    expected: ['4', '13', '9', '-13', '48', '-6', '15', 'false', 'true', 'false', 'true', 'true', 'false', 'big',
      '5', 'number', 'string', 'object', '3', '2', '20', '5', '2', '2', '10', '11', '44', '22', '15', '5', '6',
      '7', '7', '5', '1', '3', '13', '12', '12', '11', '7,8', '6', '1,10', '3', '0', '2', '4', '0204', 'true', 'true',
      'true'],
  },
  {
    name: 'loops with break and continue', node: true,
    source: `var s = "";
for (var i = 0; i < 10; i++) { if (i == 2) continue; if (i == 6) break; s += i; } trace(s);
s = ""; var j = 0; while (true) { j++; if (j % 2 == 0) continue; if (j > 7) break; s += j; } trace(s);
s = ""; var k = 0; do { k++; if (k == 3) continue; s += k; } while (k < 5); trace(s);
s = ""; for (var a = 0; a < 3; a++) { for (var b = 0; b < 3; b++) { if (b > a) break; s += a + "" + b + " "; } } trace(s);
var n = 0; for (;;) { if (++n >= 4) break; } trace(n);
s = ""; var m = 10; while (m > 0) m -= 3; trace(m);
s = ""; for (i = 0, j = 10; i < j; i += 3, j -= 3) s += i + ":" + j + " "; trace(s);`,
    expected: ['01345', '1357', '1245', '00 10 11 20 21 22 ', '4', '-2', '0:10 3:7 '],
  },
  {
    name: 'nested functions and closures over arguments', node: true,
    source: `function counter(start) { return function () { start++; return start; }; }
var c1 = counter(10); var c2 = counter(100); c1(); trace(c1()); trace(c2());
function outer(a, b) { function inner(c) { return a * c + b; } return inner(3); } trace(outer(2, 1));
function adder(x) { return function (y) { return function (z) { return x + y + z; }; }; } trace(adder(1)(2)(3));
function count() { return arguments.length; } trace(count(1, 2, 3)); trace(count());
function second() { return arguments[1]; } trace(second("a", "b"));
trace(early(4)); function early(v) { return v * v; }
var f = function (n) { return n + 1; }; trace(f(1));
function makeAll() { var list = []; for (var i = 0; i < 3; i++) { list.push(function (v) { return function () { return v; }; }(i)); } return list; }
var all = makeAll(); trace(all[0]() + "" + all[1]() + all[2]());`,
    expected: ['12', '101', '7', '6', '3', '0', 'b', '16', '2', '012'],
  },
  {
    name: 'recursion', node: true,
    source: `function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); } trace(fact(10));
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } trace(fib(15));
function even(n) { return n == 0 ? true : odd(n - 1); } function odd(n) { return n == 0 ? false : even(n - 1); }
trace(even(10)); trace(odd(7));
function hanoi(n, from, to, via) { if (n == 0) return 0; return hanoi(n - 1, from, via, to) + 1 + hanoi(n - 1, via, to, from); }
trace(hanoi(6, "a", "c", "b"));`,
    expected: ['3628800', '610', 'true', 'true', '63'],
  },
  {
    name: 'for-in over objects', node: true,
    source: `var o = {a: 1, b: 2, c: 3}; var keys = []; for (var k in o) keys.push(k + "=" + o[k]); keys.sort(); trace(keys.join(","));
var holder = {inner: {x: 1, y: 2}}; keys = []; for (k in holder.inner) keys.push(k); keys.sort(); trace(keys.join(","));
function make() { return {p: 1, q: 2}; } keys = []; for (k in make()) keys.push(k); keys.sort(); trace(keys.join(","));
var n = 0; for (k in o) { n++; break; } trace(n);
function firstKey(obj) { for (var key in obj) { return "found"; } return "none"; } trace(firstKey(o)); trace(firstKey({}));
var total = 0; for (k in o) { for (var k2 in o) total++; } trace(total);
var t = {}; t.list = {m: 1}; for (t.last in t.list) {} trace(t.last);
trace("after");`,
    expected: ['a=1,b=2,c=3', 'x,y', 'p,q', '1', 'found', 'none', '9', 'm', 'after'],
  },
  {
    name: 'with', node: true,
    source: `var o = {x: 1, y: 2}; with (o) { x = 5; trace(x + y); } trace(o.x);
var deep = {inner: {v: "in"}}; with (deep.inner) { trace(v); }
function f(obj) { with (obj) { return x * 10; } } trace(f(o));`,
    expected: ['7', '5', 'in', '50'],
  },
  {
    name: 'arrays and objects', node: true,
    source: `var a = [3, 1, 2]; a.push(5); trace(a.length); trace(a.join("-")); a.sort(); trace(a);
trace(a.pop()); trace(a.shift()); a.unshift(0); trace(a); trace(a.slice(1, 2)); trace(a.concat([9, 8]));
a.reverse(); trace(a); a.splice(1, 1); trace(a); var m = [[1, 2], [3, [4, 5]]]; trace(m[1][1][0]);
var e = []; trace(e.length); e[4] = 1; trace(e.length);
var o = {name: "box", size: {w: 2, h: 3}, list: [1, 2]}; trace(o.size.w * o.size.h); trace(o.list[1]); trace(o["name"]);
o.extra = "new"; trace(o.extra); var key = "dyn"; o[key + 1] = 7; trace(o.dyn1);
var obj = new Object(); obj.v = 1; trace(obj.v); var arr = new Array(3); trace(arr.length); var arr2 = new Array(1, 2); trace(arr2);
function P(n) { this.n = n; } P.prototype.twice = function () { return this.n * 2; }; var inst = new P(21); trace(inst.twice());
var counter = {c: 0, inc: function () { this.c++; return this; }}; counter.inc().inc(); trace(counter.c);
var ns = {}; ns.sub = {}; ns.sub.Cls = P; var inst2 = new ns.sub.Cls(4); trace(inst2.n);`,
    expected: ['4', '3-1-2-5', '1,2,3,5', '5', '1', '0,2,3', '2', '0,2,3,9,8', '3,2,0', '3,0', '4', '0', '5', '6',
      '2', 'box', 'new', '7', '1', '3', '1,2', '42', '2', '4'],
  },
  {
    name: 'methods of built-in classes', node: true,
    source: `var s = "Hello, World"; trace(s.charAt(4)); trace(s.indexOf("o")); trace(s.lastIndexOf("o")); trace(s.substr(7, 3));
trace(s.substring(0, 5)); trace(s.split(", ")[1]); trace(s.toUpperCase()); trace(s.toLowerCase()); trace(s.charCodeAt(0));
trace(String.fromCharCode(72, 105)); trace(Math.max(3, 9)); trace(Math.min(3, 9)); trace(Math.abs(-4)); trace(Math.floor(2.7));
trace(Math.ceil(2.1)); trace(Math.round(2.5)); trace(Math.sqrt(81)); trace(Math.pow(2, 10)); trace((255).toString(16));
trace(new Date(2000, 0, 15).getDate()); trace(isFinite(1)); trace(escape("a b"));`,
    expected: ['o', '4', '8', 'Wor', 'Hello', 'World', 'HELLO, WORLD', 'hello, world', '72', 'Hi', '9', '3', '4', '2',
      '3', '3', '9', '1024', 'ff', '15', 'true', 'a%20b'],
  },
  {
    name: 'movie clips and tellTarget',
    source: `this.createEmptyMovieClip("box", 1); tellTarget("box") { trace(_name); inside = 5; }
trace(box.inside); tellTarget(box) { trace(_target); } setProperty(box, _x, 40); trace(getProperty(box, _x)); trace(box._x);
trace(targetPath(box)); trace(typeof box); set("viaSet", 9); trace(viaSet); trace(eval("viaSet")); trace(getTimer() >= 0);
trace(random(1)); duplicateMovieClip(box, "copy", 2); trace(typeof copy); removeMovieClip(copy); trace(typeof copy);
var found = false; for (var i = 0; i < 5; i++) { tellTarget("box") { if (_root.i == 2) break; } } trace(i);
function named() { tellTarget("box") { return _name; } } trace(named()); trace(_target);`,
    expected: ['box', '5', '/box', '40', '40', '_level0.box', 'movieclip', '9', '9', 'true', '0', 'movieclip',
      'undefined', '2', 'box', '/'],
  },
  {
    name: 'bare property names inside tellTarget',
    source: `this.createEmptyMovieClip("box", 1); box._x = 12;
tellTarget("box") { trace(_name); trace(_x); trace(_name + "!"); }
tellTarget("missing") { trace(_name); trace(typeof _x); }
_name = "variable"; tellTarget("box") { with ({_name: "member"}) { trace(_name); } }`,
    expected: ['box', '12', 'box!', 'undefined', 'undefined', 'member'],
  },
  {
    name: 'Flash 4 grammar', grammar: 4, swfVersion: 4,
    source: `x = 5; y = x * 2 + 1; trace(y); name = "ab" add "cd"; trace(name); trace(length(name));
if (y > 10) { trace("big"); } else { trace("small"); } i = 0; s = ""; while (i < 4) { i++; if (i == 2) continue; s = s add i; } trace(s);
for (j = 0; j < 3; j++) { t = t add "x"; } trace(t); trace("abc" eq "abc"); trace(substring("hello", 2, 3)); trace(int(7 / 2));
k = 1; k += 4; trace(k); trace(k++); trace(k); _root.count = 3; trace(_root.count); trace(y >= 11 and x < 6);`,
    expected: ['11', 'abcd', '4', 'big', '134', 'xxx', '1', 'ell', '3', '5', '5', '6', '3', '1'],
  },
  {
    name: 'Flash 5 number formatting',
    source: `trace(1 / 3); trace(0.1 + 0.2); trace(1e21); trace(123456789012); trace(-0.000001); trace(2.5e-7); trace(100 / 7);`,
    expected: ['0.333333333333333', '0.3', '1e+21', '123456789012', '-1e-6', '2.5e-7', '14.2857142857143'],
  },
  {
    // long enough to be written out in batches: the pool is fixed early, the function declared
    // at the end still comes first, and strings first met late are pushed in place
    name: 'long script written in batches', node: true,
    source: `trace(twice(21)); var list = [];\n${'list.push("item"); list.push(list.length);\n'.repeat(12000)}`
      + `trace(list.length); trace(list[1] + list[23999]); trace("late" + " string"); function twice(n) { return n * 2; }`,
    expected: ['42', '24000', '24000', 'late string'],
  },
];
