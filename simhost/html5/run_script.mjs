// The scripts of `run --script FILE`, read as mfxhost reads them, plus the values'
// readings and the result texts, so both hosts print the same lines.
//
//   action ID [VALUE...] | condition ID [VALUE...] | expression ID [VALUE...]
//   handle | pause | continue | wait MS | debug tree | debug item ID | debug edit ID VALUE
//   # a comment
// A VALUE is a number (42, -7, 0x1F, 1.5) or a text ("quoted", with \" \\ \n, or one bare word).

/** @typedef {{text: string, quoted: boolean}} ScriptValue */
/** @typedef {{line: number, verb: string, what: string, id: number, values: ScriptValue[]}} ScriptLine */

/** @param {string} c */
const isSpace = (c) => c === " " || c === "\t" || c === "\r";

/**
 * @param {string} row
 * @returns {ScriptValue[]}
 */
function words(row) {
    /** @type {ScriptValue[]} */
    const found = [];
    let at = 0;
    while (at < row.length) {
        if (isSpace(row[at])) {
            ++at;
            continue;
        }
        if (row[at] === "#") break;
        let text = "";
        if (row[at] === '"') {
            let closed = false;
            for (++at; at < row.length; ++at) {
                const c = row[at];
                if (c === '"') {
                    closed = true;
                    ++at;
                    break;
                }
                if (c === "\\" && at + 1 < row.length) {
                    const next = row[++at];
                    text += next === "n" ? "\n" : next === "t" ? "\t" : next;
                } else {
                    text += c;
                }
            }
            if (!closed) throw new Error("a text without its closing quote");
            if (at < row.length && !isSpace(row[at]) && row[at] !== "#") throw new Error("a space is needed after a quoted text");
            found.push({ text, quoted: true });
        } else {
            while (at < row.length && !isSpace(row[at])) text += row[at++];
            found.push({ text, quoted: false });
        }
    }
    return found;
}

/** @param {ScriptValue} word @param {number} max */
function id(word, max = 32767) {
    if (word.quoted || !/^[+-]?[0-9]+$/.test(word.text)) return -1;
    const value = Number(word.text);
    return value >= 0 && value <= max ? value : -1;
}

/**
 * @param {string} text
 * @returns {ScriptLine[]}
 * @throws {Error} "LINE: reason" at the first bad line
 */
export function parseRunScript(text) {
    /** @type {ScriptLine[]} */
    const lines = [];
    const rows = text.split("\n");
    for (let n = 0; n < rows.length; ++n) {
        const number = n + 1;
        const fail = (/** @type {string} */ reason) => {
            throw new Error(`${number}: ${reason}`);
        };
        let found;
        try {
            found = words(rows[n]);
        } catch (e) {
            fail(/** @type {Error} */ (e).message);
            return lines;
        }
        if (found.length === 0) continue;
        /** @type {ScriptLine} */
        const line = { line: number, verb: found[0].text, what: "", id: -1, values: [] };
        if (found[0].quoted) fail("a line starts with what to call, not a text");
        if (line.verb === "action" || line.verb === "condition" || line.verb === "expression") {
            if (found.length < 2 || (line.id = id(found[1])) < 0) fail(`${line.verb} needs its ID (0 to 32767)`);
            line.values = found.slice(2);
        } else if (line.verb === "handle" || line.verb === "pause" || line.verb === "continue") {
            if (found.length !== 1) fail(`${line.verb} takes nothing more`);
        } else if (line.verb === "wait") {
            if (found.length !== 2 || (line.id = id(found[1], 4294967295)) < 0) fail("wait needs the milliseconds to let pass (0 to 4294967295)");
        } else if (line.verb === "debug") {
            if (found.length < 2) fail("debug needs tree, item ID or edit ID VALUE");
            line.what = found[1].text;
            if (line.what === "tree") {
                if (found.length !== 2) fail("debug tree takes nothing more");
            } else if (line.what === "item" || line.what === "edit") {
                const wanted = line.what === "item" ? 3 : 4;
                if (found.length !== wanted || (line.id = id(found[2])) < 0)
                    fail(line.what === "item" ? "debug item needs an item ID" : "debug edit needs an item ID and a value (or cancel)");
                if (line.what === "edit") line.values.push(found[3]);
            } else {
                fail(`debug is followed by tree, item or edit, not "${line.what}"`);
            }
        } else {
            fail(`unknown call "${line.verb}" (action, condition, expression, handle, pause, continue, wait, debug)`);
        }
        lines.push(line);
    }
    return lines;
}

/**
 * An integer as strtoll with base 0 reads it, within INT32_MIN..UINT32_MAX, as 32 bits.
 * @param {string} text
 * @returns {number | null}
 */
export function parseInteger(text) {
    const m = /^[ \t\n\v\f\r]*([+-]?)(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)$/.exec(text);
    if (!m) return null;
    const body = m[2];
    let value = /^0[xX]/.test(body) ? BigInt(body) : body.length > 1 && body[0] === "0" ? BigInt(`0o${body.slice(1)}`) : BigInt(body);
    if (m[1] === "-") value = -value;
    if (value < -2147483648n || value > 4294967295n) return null;
    return Number(BigInt.asIntN(32, value));
}

/**
 * A float as strtof reads a whole word (decimal or inf/nan), refused out of range.
 * @param {string} text
 * @returns {number | null}
 */
export function parseFloat32(text) {
    const t = text.replace(/^[ \t\n\v\f\r]+/, "");
    const special = /^([+-]?)(inf|infinity|nan)$/i.exec(t);
    if (special) return special[2].toLowerCase() === "nan" ? NaN : special[1] === "-" ? -Infinity : Infinity;
    if (!/^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/.test(t)) return null;
    const wide = Number(t);
    const value = Math.fround(wide);
    if (!Number.isFinite(value) || (value === 0 && wide !== 0)) return null; // ERANGE
    return value;
}

/**
 * A number as printf's %f writes it: six decimals, rounded half to even on the exact value.
 * @param {number} x
 */
export function formatFixed6(x) {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, x);
    const negative = (view.getUint8(0) & 0x80) !== 0;
    if (Number.isNaN(x)) return negative ? "-nan" : "nan";
    if (!Number.isFinite(x)) return negative ? "-inf" : "inf";
    const bits = view.getBigUint64(0);
    const exponentBits = Number((bits >> 52n) & 0x7ffn);
    let mantissa = bits & 0xfffffffffffffn;
    let exponent;
    if (exponentBits === 0) exponent = -1074;
    else {
        mantissa |= 1n << 52n;
        exponent = exponentBits - 1075;
    }
    // value = mantissa * 2^exponent; scaled = value * 10^6, rounded half to even.
    let scaled;
    if (exponent >= 0) scaled = (mantissa << BigInt(exponent)) * 1000000n;
    else {
        const numerator = mantissa * 1000000n;
        const denominator = 1n << BigInt(-exponent);
        scaled = numerator / denominator;
        const twice = (numerator % denominator) * 2n;
        if (twice > denominator || (twice === denominator && (scaled & 1n) === 1n)) scaled += 1n;
    }
    const digits = scaled.toString().padStart(7, "0");
    return `${negative ? "-" : ""}${digits.slice(0, -6)}.${digits.slice(-6)}`;
}

/** @param {ScriptValue} value */
export const shown = (value) => (value.quoted ? `"${value.text}"` : value.text);

/** @param {ScriptValue[]} values */
export const valuesText = (values) => `(${values.map(shown).join(", ")})`;

/** @param {number} flags */
export function flagsText(flags) {
    let text = `0x${flags.toString(16).toUpperCase().padStart(4, "0")}`;
    if (flags & 0x8000) text += " text";
    if (flags & 0x4000) text += " float";
    return text;
}
