// The tables the HTML5 side needs, made from the same definition as the DLL: each action,
// condition and expression with its parameter codes as the DLL's records hold them, the
// counts the host is told, and the property facts the saved-property reader works from.
//
// The language block is the one a built application uses: the first block whose "About"
// has a "Name" text, else the root's last member (the editor's "Languages" setting plays no
// part at run time).
import { propertyFacts } from "./property_facts.mjs";

/** @typedef {import("./definition_json.mjs").JsonValue} JsonValue */

/** Names of action and condition parameters, tried in this order (ASCII case ignored). */
export const kParamTypes = [
    ["Text", 45, false], ["String", 45, false], ["Filename", 40, false], ["File", 40, false],
    ["Float", 22, true], ["Integer", 22, false], ["Unsigned Integer", 22, false],
    ["Object", 1, false], ["Time", 2, false], ["Position", 8, false], ["Create", 9, false],
    ["SysCreate", 20, false], ["Animation", 10, false], ["Nop", 11, false],
    ["Player", 12, false], ["Every", 13, false], ["Key", 14, false], ["Speed", 15, false],
    ["JoyDirection", 17, false], ["Shoot", 18, false], ["Zone", 19, false],
    ["Comparison", 23, false], ["StringComparison", 46, false], ["Colour", 24, false],
    ["Color", 24, false], ["Frame", 26, false], ["SampleLoop", 27, false],
    ["MusicLoop", 28, false], ["NewDirection", 29, false], ["TextNumber", 30, false],
    ["Click", 31, false], ["Program", 33, false],
];
export const kExpParamTypes = [
    ["Text", 3, false], ["String", 3, false], ["Float", 1, true], ["Integer", 1, false],
    ["Unsigned Integer", 1, false],
];
export const kExpReturnTypes = [
    ["Integer", 0], ["Short", 0], ["Unsigned Integer", 0], ["Text", 1], ["String", 1], ["Float", 2],
];

const kMaxParameters = 16;

/** @param {string} text */
const lowerAscii = (text) => text.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) | 0x20));
/** @param {string} a @param {string} b */
const equalsNoCase = (a, b) => lowerAscii(a) === lowerAscii(b);

/**
 * @param {JsonValue | undefined} value
 * @returns {value is {[key: string]: JsonValue}}
 */
export const isObject = (value) => typeof value === "object" && value !== null && !Array.isArray(value);

/** @param {JsonValue | undefined} value */
const asText = (value) => (typeof value === "string" ? value : "");

// The number after "Custom", as strtol reads it on a 32-bit build (saturating).
/** @param {string} text */
function customNumber(text) {
    const match = /^[ \t\n\v\f\r]*([+-]?)([0-9]*)/.exec(text);
    const digits = match?.[2] ?? "";
    let value = digits ? BigInt(digits) : 0n;
    if (value > 2147483648n) value = 2147483648n;
    if (match?.[1] === "-") return Number(-value);
    return value > 2147483647n ? 2147483647 : Number(value);
}

/**
 * @param {string} name
 * @param {string[]} problems
 * @returns {{code: number, float: boolean}}
 */
export function paramTypeCode(name, problems) {
    const cut = name.split("\0")[0]; // the C++ compares zero-terminated texts
    for (const [typeName, code, float] of kParamTypes) {
        if (equalsNoCase(cut, /** @type {string} */ (typeName))) return { code: /** @type {number} */ (code), float: /** @type {boolean} */ (float) };
    }
    if (equalsNoCase(cut.slice(0, 6), "Custom")) return { code: (1000 + customNumber(cut.slice(6))) & 0xffff, float: false };
    problems.push(`parameter type "${name}" is not a known type (its code is 0)`);
    return { code: 0, float: false };
}

/**
 * @param {string} name
 * @param {string[]} problems
 */
export function expParamTypeCode(name, problems) {
    const cut = name.split("\0")[0];
    for (const [typeName, code, float] of kExpParamTypes) {
        if (equalsNoCase(cut, /** @type {string} */ (typeName))) return { code: /** @type {number} */ (code), float: /** @type {boolean} */ (float) };
    }
    problems.push(`expression parameter type "${name}" is not a known type (its code is 0)`);
    return { code: 0, float: false };
}

/**
 * @param {string} name
 * @param {string[]} problems
 */
export function expReturnTypeCode(name, problems) {
    const cut = name.split("\0")[0];
    for (const [typeName, code] of kExpReturnTypes) {
        if (equalsNoCase(cut, /** @type {string} */ (typeName))) return /** @type {number} */ (code);
    }
    problems.push(`expression return type "${name}" is not a known type (its code is 0)`);
    return 0;
}

/**
 * The block a built application reads, and its key.
 * @param {JsonValue} root
 * @returns {{name: string, block: JsonValue}}
 */
export function defaultLanguage(root) {
    if (!isObject(root)) return { name: "", block: null };
    const keys = Object.keys(root);
    for (const key of keys) {
        const block = root[key];
        if (isObject(block)) {
            const about = block.About;
            if (isObject(about) && typeof about.Name === "string") return { name: key, block };
        }
    }
    if (keys.length === 0) return { name: "", block: null };
    const last = keys[keys.length - 1];
    return { name: last, block: root[last] };
}

/**
 * @typedef {object} EntryFacts
 * @property {string} title
 * @property {number[]} params  parameter codes, as the DLL's record holds them
 * @property {number} floats    bit i set when parameter i is a float
 * @property {number} [count]   "NumAutoProps", when it overrides the parameter count
 * @property {boolean} [triggered]  conditions
 * @property {number} [returns]     expressions: 0 integer, 1 text, 2 float
 */

/**
 * One kind's records. As in the DLL, an entry that is not an object or has more than 16
 * parameters gets no record, and neither does any entry after it.
 * @param {JsonValue} block
 * @param {"Actions" | "Conditions" | "Expressions"} key
 */
function entries(block, key) {
    /** @type {string[]} */
    const problems = [];
    const array = isObject(block) ? block[key] : undefined;
    const list = Array.isArray(array) ? array : [];
    /** @type {EntryFacts[]} */
    const records = [];
    const kind = key.slice(0, -1).toLowerCase();
    for (let id = 0; id < list.length; ++id) {
        const entry = list[id];
        if (!isObject(entry)) {
            problems.push(`${kind} ${id} is not an object: it and the ${kind}s after it get no record`);
            break;
        }
        const parameters = Array.isArray(entry.Parameters) ? entry.Parameters : [];
        if (parameters.length > kMaxParameters) {
            problems.push(`${kind} ${id} has more than 16 parameters: it and the ${kind}s after it get no record`);
            break;
        }
        /** @type {EntryFacts} */
        const record = { title: asText(entry.Title), params: [], floats: 0 };
        parameters.forEach((parameter, i) => {
            const typeName = Array.isArray(parameter) ? asText(parameter[0]) : "";
            const type = key === "Expressions" ? expParamTypeCode(typeName, problems)
                                               : paramTypeCode(typeName, problems);
            record.params.push(type.code);
            if (type.float) record.floats |= 1 << i;
        });
        if (typeof entry.NumAutoProps === "bigint") record.count = Number(BigInt.asIntN(32, entry.NumAutoProps));
        if (key === "Conditions") record.triggered = entry.Triggered === true;
        if (key === "Expressions") record.returns = expReturnTypeCode(asText(entry.Returns), problems);
        records.push(record);
    }
    return { count: list.length, records, problems };
}

/**
 * @typedef {object} KindTable
 * @property {number} count        the entries of the definition's array (what the host is told)
 * @property {EntryFacts[]} records  by ID; may end before count when an entry is broken
 */

/**
 * @param {JsonValue} root  the definition as readDefinitionJson gives it
 * @returns {{tables: {name: string, language: string, actions: KindTable, conditions: KindTable, expressions: KindTable, properties: unknown}, problems: string[]}}
 */
export function definitionTables(root) {
    const { name: language, block } = defaultLanguage(root);
    const about = isObject(block) ? block.About : undefined;
    const actions = entries(block, "Actions");
    const conditions = entries(block, "Conditions");
    const expressions = entries(block, "Expressions");
    const strip = (/** @type {{count: number, records: EntryFacts[]}} */ k) => ({ count: k.count, records: k.records });
    return {
        tables: {
            name: isObject(about) ? asText(about.Name) : "",
            language,
            actions: strip(actions),
            conditions: strip(conditions),
            expressions: strip(expressions),
            properties: propertyFacts(root),
        },
        problems: [...actions.problems, ...conditions.problems, ...expressions.problems],
    };
}
