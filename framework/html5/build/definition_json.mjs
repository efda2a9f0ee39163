// The definition's JSON read as the framework's C++ reader reads it, so the tables made
// for the HTML5 runtime come from the same values the DLL sees.
//
// Where that reader and JSON.parse part ways, this one follows the reader:
//   - comments (// to the end of the line, /* ... */) and a leading UTF-8 byte-order mark;
//   - a comma after the last member or element ([1,2,] and {"a":1,}), a lone minus (0);
//   - unknown escapes stand for their letter (\q is q); \uXXXX is one UTF-16 code unit, so
//     the halves of a pair are not joined (each becomes U+FFFD once decoded);
//   - control characters and line feeds inside strings are kept;
//   - a zero byte ends the text;
//   - of two equal keys the first wins (JSON.parse keeps the last);
//   - integers and numbers with a fraction or exponent are different kinds: an integer is a
//     bigint (64 bits, wrapping), any other number a number (typeof tells them apart, as
//     the C++ readers tell json_integer from json_double).
// Objects come back with a null prototype, so a key such as "__proto__" is only a key.

/** @typedef {null | boolean | bigint | number | string | JsonArray | JsonObject} JsonValue */
/** @typedef {JsonValue[]} JsonArray */
/** @typedef {{[key: string]: JsonValue}} JsonObject */

// The C++ reader's tables: the double nearest each power (Number() converts correctly
// rounded, as the compiler converts those literals), 10^0..10^308 and 10^-0..10^-323.
const kLargestPowerOfTen = 308;
const kSmallestPowerOfTen = 323;
const kLargestExactPowerOfTen = 22;
const kPowersOfTen = Array.from({ length: kLargestPowerOfTen + 1 }, (_, e) => Number(`1e${e}`));
const kNegativePowersOfTen = Array.from({ length: kSmallestPowerOfTen + 1 }, (_, e) => Number(`1e-${e}`));
const kExponentCeiling = 100000;

/**
 * Past the tables, steps of 10^308 (a zero or infinity stays as it is), as the C++ reader.
 * @param {number} value @param {number} power @param {boolean} negative
 */
function scaleFarByPowerOfTen(value, power, negative) {
    const last = negative ? kSmallestPowerOfTen : kLargestPowerOfTen;
    for (; power > last; power -= kLargestPowerOfTen) {
        if (value === 0 || !Number.isFinite(value)) return value;
        value *= negative ? kNegativePowersOfTen[kLargestPowerOfTen] : kPowersOfTen[kLargestPowerOfTen];
    }
    return value * (negative ? kNegativePowersOfTen[power] : kPowersOfTen[power]);
}

/**
 * value x 10^power (10^-power when negative); up to 10^22 a negative power divides.
 * @param {number} value @param {number} power @param {boolean} negative
 */
function scaleByPowerOfTen(value, power, negative) {
    if (negative) {
        if (power <= kLargestExactPowerOfTen) return value / kPowersOfTen[power];
        if (power <= kSmallestPowerOfTen) return value * kNegativePowersOfTen[power];
    } else if (power <= kLargestPowerOfTen) {
        return value * kPowersOfTen[power];
    }
    return scaleFarByPowerOfTen(value, power, negative);
}

export class DefinitionJsonError extends Error {}

const decoder = new TextDecoder("utf-8", { fatal: false });

/** @param {number} c */
const isDigit = (c) => c >= 0x30 && c <= 0x39;
/** @param {number} c */
const isWhite = (c) => c === 0x20 || c === 0x09 || c === 0x0d || c === 0x0a;

/**
 * Comments left out, line feeds kept (so positions stay those of the text as written).
 * @param {Uint8Array} bytes
 * @returns {Uint8Array}
 */
function stripComments(bytes) {
    let start = 0;
    const first = bytes[0];
    const startsPlain = first === 0x7b || first === 0x2f || first === 0x20 ||
                        (first >= 0x09 && first <= 0x0d);
    if (!startsPlain) {
        if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
            start = 3;
        } else {
            throw new DefinitionJsonError(
                "Line 1, char 0: Unrecognised start; not a UTF-8 BOM or brace. Is the JSON not in UTF-8 encoding?");
        }
    }
    const input = bytes.subarray(start);
    if (!input.includes(0x2f)) return input;
    const out = [];
    let inString = false;
    let inBlock = false;
    let lines = 0;
    for (let i = 0; i < input.length; ++i) {
        const c = input[i];
        if (c === 0x0a) {
            out.push(c);
            ++lines;
            continue;
        }
        if (inBlock) {
            if (c === 0x2a && input[i + 1] === 0x2f) {
                inBlock = false;
                ++i;
            }
            continue;
        }
        out.push(c);
        if (c === 0x22 && input[i - 1] !== 0x5c) {
            inString = !inString;
        } else if (!inString && c === 0x2f) {
            if (input[i + 1] === 0x2f) {
                const end = input.indexOf(0x0a, i + 2);
                if (end < 0) {
                    throw new DefinitionJsonError(
                        `Line ${lines}, char ${i}: Opened // comment but no newline encountered.`);
                }
                out[out.length - 1] = 0x0d;
                out.push(0x0a);
                ++lines;
                i = end;
            } else if (input[i + 1] === 0x2a) {
                out.pop();
                inBlock = true; // the * is looked at again, so /*/ is a whole comment
            }
        }
    }
    if (inBlock) {
        throw new DefinitionJsonError(`Line ${lines + 1}, char 0: Opened /* */ comment without closing it.`);
    }
    return Uint8Array.from(out);
}

/**
 * Reads a definition's bytes (or text) as the framework's reader does.
 * @param {Uint8Array | string} source
 * @returns {JsonValue}
 * @throws {DefinitionJsonError} with the reader's message for malformed text
 */
export function readDefinitionJson(source) {
    const raw = typeof source === "string" ? new TextEncoder().encode(source) : source;
    const zero = raw.indexOf(0);
    const text = stripComments(zero < 0 ? raw : raw.subarray(0, zero));
    const end = text.indexOf(0) < 0 ? text.length : text.indexOf(0);
    let p = 0;
    let line = 1;
    let lineStart = 0; // char 0 on line 1 is the first byte; later lines count from their line feed
    const where = () => `Line ${line}, char ${p - lineStart}`;
    /** @param {string} message */
    const fail = (message) => {
        throw new DefinitionJsonError(message);
    };
    const at = () => (p < end ? text[p] : 0);
    const skipWhite = () => {
        while (p < end && isWhite(text[p])) {
            if (text[p] === 0x0a) lineStart = p;
            if (text[p] === 0x0a) ++line;
            ++p;
        }
    };
    const char = () => (at() === 0 ? "" : String.fromCharCode(at()));

    function readString() {
        ++p; // the opening quote
        const bytes = [];
        for (;;) {
            if (p >= end) fail(`Unexpected EOF in string (at line ${line}, char ${p - lineStart})`);
            const c = text[p++];
            if (c === 0x22) break;
            if (c !== 0x5c) {
                bytes.push(c);
                continue;
            }
            if (p >= end) fail(`Unexpected EOF in string (at line ${line}, char ${p - lineStart})`);
            const e = text[p++];
            if (e === 0x62) bytes.push(0x08);
            else if (e === 0x66) bytes.push(0x0c);
            else if (e === 0x6e) bytes.push(0x0a);
            else if (e === 0x72) bytes.push(0x0d);
            else if (e === 0x74) bytes.push(0x09);
            else if (e === 0x75) {
                let unit = 0;
                for (let k = 0; k < 4; ++k) {
                    const h = p < end ? text[p] : 0;
                    const digit = isDigit(h) ? h - 0x30
                                  : h >= 0x61 && h <= 0x66 ? h - 0x57
                                  : h >= 0x41 && h <= 0x46 ? h - 0x37 : -1;
                    if (digit < 0) fail(`Invalid character value \`u\` (at line ${line}, char ${p - lineStart})`);
                    unit = unit * 16 + digit;
                    ++p;
                }
                if (unit < 0x80) bytes.push(unit);
                else if (unit < 0x800) bytes.push(0xc0 | (unit >> 6), 0x80 | (unit & 0x3f));
                else bytes.push(0xe0 | (unit >> 12), 0x80 | ((unit >> 6) & 0x3f), 0x80 | (unit & 0x3f));
            } else {
                bytes.push(e);
            }
        }
        return decoder.decode(Uint8Array.from(bytes));
    }

    function readNumber() {
        let negative = false;
        if (at() === 0x2d) {
            negative = true;
            ++p;
        }
        const digitsStart = p;
        if (at() === 0x30) {
            ++p;
            if (isDigit(at())) fail(`${where()}: Unexpected \`0\` before \`${char()}\``);
        } else {
            while (isDigit(at())) ++p;
        }
        const integerText = decoder.decode(text.subarray(digitsStart, p));
        const integerDigits = p - digitsStart;
        const fraction = at() === 0x2e;
        const exponent = (at() === 0x65 || at() === 0x45) && integerDigits !== 0;
        if (!fraction && !exponent) {
            const whole = integerDigits ? BigInt.asUintN(64, BigInt(integerText)) : 0n;
            return BigInt.asIntN(64, negative ? -whole : whole);
        }
        // Up to 19 digits the C++ reader converts the exact integer; past that it sums digit
        // by digit in doubles (a wrapped 64-bit part would be wrong), and so does this.
        let value = 0;
        if (integerDigits <= 19) value = integerDigits ? Number(BigInt(integerText)) : 0;
        else for (const digit of integerText) value = value * 10 + (digit.charCodeAt(0) - 0x30);
        if (fraction) {
            if (integerDigits === 0) fail(`${where()}: Expected digit before \`.\``);
            ++p;
            const fractionStart = p;
            while (at() === 0x30) ++p;
            const partStart = p;
            while (isDigit(at()) && p - partStart < 19) ++p;
            const part = p > partStart ? Number(BigInt(decoder.decode(text.subarray(partStart, p)))) : 0;
            const used = p - fractionStart;
            while (isDigit(at())) ++p;
            if (p === fractionStart) fail(`${where()}: Expected digit after \`.\``);
            if (part !== 0) {
                value += used <= kLargestPowerOfTen
                    ? part / kPowersOfTen[used]
                    : scaleFarByPowerOfTen(part, Math.min(used, kExponentCeiling), true);
            }
        }
        if (at() === 0x65 || at() === 0x45) {
            ++p;
            let negativeExponent = false;
            if (at() === 0x2b || at() === 0x2d) negativeExponent = text[p++] === 0x2d;
            const exponentStart = p;
            let power = 0;
            for (; isDigit(at()); ++p) if (power < kExponentCeiling) power = power * 10 + (text[p] - 0x30);
            if (p === exponentStart) fail(`${where()}: Expected digit after \`e\``);
            value = scaleByPowerOfTen(value, power, negativeExponent);
        }
        return negative ? -value : value;
    }

    /** @returns {JsonValue} */
    function readValue() {
        skipWhite();
        const c = at();
        if (c === 0x7b) {
            ++p;
            /** @type {{[key: string]: JsonValue}} */
            const object = Object.create(null);
            let owed = false;
            for (;;) {
                skipWhite();
                const k = at();
                if (k === 0x7d) {
                    ++p;
                    return object;
                }
                if (k === 0x22) {
                    if (owed) fail(`${where()}: Expected , before "`);
                    const key = readString();
                    skipWhite();
                    if (at() !== 0x3a) fail(`${where()}: Expected : before ${char()}`);
                    ++p;
                    const member = readValue();
                    if (!(key in object)) object[key] = member;
                    owed = true;
                } else if (k === 0x2c && owed) {
                    ++p;
                    owed = false;
                } else if (k === 0) {
                    fail(`${where()}: Unexpected \`\\0\` in object`);
                } else {
                    fail(`${where()}: Unexpected \`${char()}\` in object`);
                }
            }
        }
        if (c === 0x5b) {
            ++p;
            /** @type {JsonValue[]} */
            const array = [];
            for (;;) {
                skipWhite();
                if (at() === 0x5d) {
                    ++p;
                    return array;
                }
                array.push(readValue());
                skipWhite();
                if (at() === 0x2c) ++p;
                else if (at() !== 0x5d) fail(`${where()}: Expected , before ${char()}`);
            }
        }
        if (c === 0x22) return readString();
        if (c === 0x2d || isDigit(c)) return readNumber();
        for (const [word, value] of /** @type {[string, JsonValue][]} */ ([["true", true], ["false", false], ["null", null]])) {
            if (c === word.charCodeAt(0)) {
                if (decoder.decode(text.subarray(p, p + word.length)) !== word) fail(`${where()}: Unknown value`);
                p += word.length;
                return value;
            }
        }
        if (c === 0x5d) fail(`${where()}: Unexpected ]`);
        fail(`${where()}: Unexpected ${char()} when seeking value`);
        return null;
    }

    const root = readValue();
    skipWhite();
    if (p < end) fail(`${where()}: Trailing garbage: \`${char()}\``);
    return root;
}
