// The definition read as the framework's C++ reader reads it, where JSON.parse differs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { readDefinitionJson, DefinitionJsonError } from "../../framework/html5/build/definition_json.mjs";

const fixtures = fileURLToPath(new URL("../fixtures/json/", import.meta.url));

test("the reader's corpus: accept-* reads, reject-* fails", () => {
    const names = readdirSync(fixtures).filter((n) => n.endsWith(".json"));
    assert.ok(names.length > 10);
    for (const name of names) {
        const bytes = new Uint8Array(readFileSync(fixtures + name));
        if (name.startsWith("accept-")) assert.doesNotThrow(() => readDefinitionJson(bytes), name);
        else assert.throws(() => readDefinitionJson(bytes), DefinitionJsonError, name);
    }
});

/** Plain values of a read, for comparing (objects without their null prototype). */
const plain = (/** @type {unknown} */ v) =>
    JSON.parse(JSON.stringify(v, (_k, x) => (typeof x === "bigint" ? `${x}n` : typeof x === "number" ? `${Object.is(x, -0) ? "-0" : x}d` : x)));

test("where JSON.parse and the framework's reader part ways, the reader's reading", () => {
    const cases = [
        // [text, value as the reader reads it (integers end in n, other numbers in d)]
        ['{"a": 1 /* note */, "b": 2 // end\n}', { a: "1n", b: "2n" }],
        ["\uFEFF{}", {}],
        ['{"a": [1, 2,],}', { a: ["1n", "2n"] }],
        ['{"k": 1, "k": 2}', { k: "1n" }],                     // the first of two equal keys
        ['{"i": 5, "d": 5.0, "e": 5e0}', { i: "5n", d: "5d", e: "5d" }],
        ['{"big": 9223372036854775808}', { big: "-9223372036854775808n" }], // 64 bits, wrapping
        ['{"neg": -0, "lone": [-]}', { neg: "0n", lone: ["0n"] }],
        ['{"x": -0.0}', { x: "-0d" }],
        ['{"q": "\\q\\/"}', { q: "q/" }],                      // unknown escapes stand for themselves
        ['{"t": "a\tb\nc"}', { t: "a\tb\nc" }],                // control characters kept
        ['{"e": "\\u00e9"}', { e: "é" }],
        ['{"pair": "\\ud83d\\ude00"}', { pair: "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" }], // halves not joined
        ['{"url": "http://x//y"}', { url: "http://x//y" }],    // slashes in a string are no comment
        ['{"a": 1}\0 garbage', { a: "1n" }],                   // a zero byte ends the text
        ['{"f": 0.1, "g": 1.5e-3, "h": 12345678901234567890.5}', { f: "0.1d", g: "0.0015d", h: "12345678901234570000d" }], // past 19 digits: summed digit by digit
    ];
    for (const [text, expected] of cases) {
        assert.deepEqual(plain(readDefinitionJson(/** @type {string} */ (text))), expected, /** @type {string} */ (text));
    }
    assert.equal(Object.getPrototypeOf(readDefinitionJson('{"__proto__": {"x": 1}}')), null);
});

test("malformed text fails with the reader's message", () => {
    const cases = [
        ["[1]", "Line 1, char 0: Unrecognised start; not a UTF-8 BOM or brace. Is the JSON not in UTF-8 encoding?"],
        ['{\n"a": 1 // end', "Line 1, char 9: Opened // comment but no newline encountered."],
        ["{} x", "Line 1, char 3: Trailing garbage: `x`"],
        ['{"a": "abc', "Unexpected EOF in string (at line 1, char 10)"],
        ['{"a": "\\u12"}', "Invalid character value `u` (at line 1, char 11)"],
        ['{"a": ]}', "Line 1, char 6: Unexpected ]"],
        [" [1 2]", "Line 1, char 4: Expected , before 2"],
        [" [1, 2", "Line 1, char 6: Expected , before "],
        ['{"a" 1}', "Line 1, char 5: Expected : before 1"],
        [" [,1]", "Line 1, char 2: Unexpected , when seeking value"],
        ['{"a": 1 "b": 2}', 'Line 1, char 8: Expected , before "'],
        ["{,}", "Line 1, char 1: Unexpected `,` in object"],
        ['{"a": 01}', "Line 1, char 7: Unexpected `0` before `1`"],
        ['{"a": -.5}', "Line 1, char 7: Expected digit before `.`"],
        ['{"a": 1.}', "Line 1, char 8: Expected digit after `.`"],
        ['{"a": 1e+]}', "Line 1, char 9: Expected digit after `e`"],
        ['{"a": nul}', "Line 1, char 6: Unknown value"],
        ['{\n  "a": 1,\n  "b": x}', "Line 3, char 8: Unexpected x when seeking value"],
    ];
    for (const [text, message] of cases) {
        assert.throws(() => readDefinitionJson(text), { name: "Error", message }, text);
    }
});

/** The 64 bits of a double, as 16 hex digits. */
const doubleBits = (/** @type {number} */ value) => {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, value);
    return view.getBigUint64(0).toString(16).padStart(16, "0");
};

test("the shared table of numbers reads bit for bit as the C++ reader reads it", () => {
    const lines = readFileSync(fixtures + "numbers.txt", "utf8").split("\n");
    let checked = 0;
    lines.forEach((line, index) => {
        const fields = line.replace(/#.*/, "").trim().split(/\s+/);
        if (fields[0] === "") return;
        const [literal, kind, hex] = fields;
        const where = `numbers.txt:${index + 1}: ${literal}`;
        const value = /** @type {{n: unknown}} */ (readDefinitionJson(`{"n": ${literal}}`)).n;
        if (kind === "integer") {
            assert.equal(typeof value, "bigint", where);
            assert.equal(BigInt.asUintN(64, /** @type {bigint} */ (value)).toString(16).padStart(16, "0"), hex, where);
        } else {
            assert.ok(kind === "nearest" || kind === "steps", where);
            assert.equal(typeof value, "number", where);
            assert.equal(doubleBits(/** @type {number} */ (value)), hex, where);
            // Number() rounds correctly: the nearest double, or its neighbour for steps.
            const nearest = BigInt(`0x${doubleBits(Number(literal))}`);
            const distance = nearest - BigInt(`0x${hex}`);
            assert.equal(distance === 0n ? "nearest" : distance === 1n || distance === -1n ? "steps" : "neither", kind, where);
        }
        ++checked;
    });
    assert.ok(checked > 50);
});

test("1eE is the double nearest 10^E, at the tables' ends and past them", () => {
    const read = (/** @type {string} */ text) => /** @type {{n: number}} */ (readDefinitionJson(`{"n": ${text}}`)).n;
    for (let e = 0; e <= 400; ++e) {
        assert.equal(read(`1e${e}`), Number(10n ** BigInt(e)), `1e${e}`); // Number(bigint) rounds to nearest
        assert.equal(read(`1e-${e}`), Number(`1e-${e}`), `1e-${e}`);
    }
});
