// The script's values and the result texts, as mfxhost reads and prints them (strtoll with
// base 0, strtof, printf's %f), so both hosts print the same line.
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseInteger, parseFloat32, formatFixed6, parseRunScript } from "../../simhost/html5/run_script.mjs";

test("%f of a float result, as glibc's printf writes it", () => {
    // Each expected text is what glibc's printf("%f") printed for the same double.
    const cases = [
        [0.0078125, "0.007812"], // a tie: to even
        [-1e-7, "-0.000000"],
        [1e30, "1000000000000000019884624838656.000000"],
        [3.4028234663852886e38, "340282346638528859811704183484516925440.000000"],
        [1.0000005, "1.000001"], // the double lies just above the tie
        [-0, "-0.000000"],
        [123.4567895, "123.456789"],
        [Math.fround(0.1), "0.100000"],
        [4.9e-324, "0.000000"],
        [NaN, "nan"],
        [-Infinity, "-inf"],
    ];
    for (const [value, text] of cases) assert.equal(formatFixed6(/** @type {number} */ (value)), text, String(value));
});

test("integers as strtoll with base 0 reads them, kept to 32 bits", () => {
    const cases = [
        ["42", 42], ["-7", -7], ["+5", 5], ["0x1F", 31], ["0X1f", 31], ["017", 15], ["0", 0],
        ["4294967295", -1], ["-2147483648", -2147483648], ["2147483648", -2147483648],
        ["4294967296", null], ["-2147483649", null], ["08", null], ["0x", null], ["1.5", null], ["", null], ["ten", null],
    ];
    for (const [text, value] of cases) assert.equal(parseInteger(/** @type {string} */ (text)), value, String(text));
});

test("floats as strtof reads a whole word, refused out of range", () => {
    const cases = [
        ["1.5", 1.5], ["-0.5", -0.5], [".5", 0.5], ["5.", 5], ["1e3", 1000], ["0.1", Math.fround(0.1)],
        ["inf", Infinity], ["-Infinity", -Infinity], ["1e39", null], ["1e-50", null], ["1.5x", null], ["", null],
    ];
    for (const [text, value] of cases) assert.equal(parseFloat32(/** @type {string} */ (text)), value, String(text));
    assert.ok(Number.isNaN(parseFloat32("nan")));
});

test("script lines: words, quoted texts, comments, and the line of the first fault", () => {
    const lines = parseRunScript('# calls\naction 2 "two \\"words\\"" bare # note\n\nwait 10\nhandle\n');
    assert.deepEqual(lines.map((l) => [l.line, l.verb, l.id, l.values.map((v) => [v.text, v.quoted])]), [
        [2, "action", 2, [['two "words"', true], ["bare", false]]],
        [4, "wait", 10, []],
        [5, "handle", -1, []],
    ]);
    const faults = [
        ['action 1 "open\n', "1: a text without its closing quote"],
        ['\naction 1 "a"b\n', "2: a space is needed after a quoted text"],
        ["expression\n", "1: expression needs its ID (0 to 32767)"],
        ["condition 32768\n", "1: condition needs its ID (0 to 32767)"],
        ["handle now\n", "1: handle takes nothing more"],
        ["debug item\n", "1: debug item needs an item ID"],
    ];
    for (const [text, message] of faults) assert.throws(() => parseRunScript(text), { message }, text);
});
