// The tables the HTML5 side needs, made from the same definition as the DLL: each action,
// condition and expression with its parameter codes as the DLL's records hold them and how
// each parameter is read, the counts the host is told, and the property facts the
// saved-property reader works from. The codes, the type names and each code's read come
// from the C++ headers (host_codes.mjs reads them), so no number of the host's is kept here.
//
// The language block is the one a built application uses (defaultLanguage).
import { defaultLanguage, isObject, lowerAscii, propertyFacts } from "./property_facts.mjs";
import { HostCodesError, readOfCode } from "./host_codes.mjs";

/** @typedef {import("./definition_json.mjs").JsonValue} JsonValue */
/** @typedef {import("./host_codes.mjs").HostCodes} HostCodes */

/**
 * How the HTML5 side reads each of the host's reads (ParameterRead): the kind the runtime's
 * parameter reader is asked for. A read the header gains stops the build until it is added.
 * @type {Record<string, "integer" | "float" | "text" | "time" | "other">}
 */
const kHtml5Reads = {
    Integer: "integer", Time: "time", Comparison: "other", Float: "float", Text: "text",
    StringComparison: "text", Object: "other", NewDirection: "other", Raw: "other", Unknown: "other",
};

const kMaxParameters = 16;

/** @param {string} a @param {string} b */
const equalsNoCase = (a, b) => lowerAscii(a) === lowerAscii(b);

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
 * A type name's entry in one of the host's tables, letter case aside.
 * @param {import("./host_codes.mjs").TypeName[]} table @param {string} cut
 */
const typeNamed = (table, cut) => table.find(([typeName]) => equalsNoCase(cut, typeName));

/**
 * @param {HostCodes} codes
 * @param {string} name
 * @param {string[]} problems
 * @returns {{code: number, float: boolean}}
 */
export function paramTypeCode(codes, name, problems) {
    const cut = name.split("\0")[0]; // the C++ compares zero-terminated texts
    const type = typeNamed(codes.paramTypes, cut);
    if (type) return { code: type[1], float: type[2] };
    const prefix = codes.customPrefix;
    if (equalsNoCase(cut.slice(0, prefix.length), prefix))
        return { code: (codes.paramCodes.CustomBase + customNumber(cut.slice(prefix.length))) & 0xffff, float: false };
    problems.push(`parameter type "${name}" is not a known type (its code is 0)`);
    return { code: 0, float: false };
}

/**
 * @param {HostCodes} codes
 * @param {string} name
 * @param {string[]} problems
 */
function expParamTypeCode(codes, name, problems) {
    const type = typeNamed(codes.expParamTypes, name.split("\0")[0]);
    if (type) return { code: type[1], float: type[2] };
    problems.push(`expression parameter type "${name}" is not a known type (its code is 0)`);
    return { code: 0, float: false };
}

/**
 * @param {HostCodes} codes
 * @param {string} name
 * @param {string[]} problems
 */
function expReturnTypeCode(codes, name, problems) {
    const type = typeNamed(codes.expReturnTypes, name.split("\0")[0]);
    if (type) return type[1];
    problems.push(`expression return type "${name}" is not a known type (its code is 0)`);
    return 0;
}

/**
 * @typedef {object} EntryFacts
 * @property {string} title
 * @property {number[]} params  parameter codes, as the DLL's record holds them
 * @property {number} floats    bit i set when parameter i is a float
 * @property {("integer" | "float" | "text" | "time" | "other")[]} reads  how each parameter is read
 * @property {number} [count]   "NumAutoProps", when it overrides the parameter count
 * @property {boolean} [triggered]  conditions
 * @property {number} [returns]     expressions: the return code, as the DLL's record holds it
 * @property {"integer" | "float" | "text"} [result]  expressions: what that code returns
 */

/**
 * How the HTML5 side reads one parameter: the host's read for its code, as ReadOf gives it.
 * @param {HostCodes} codes @param {"Actions" | "Conditions" | "Expressions"} key
 * @param {number} code @param {boolean} isFloat
 */
function html5Read(codes, key, code, isFloat) {
    const read = readOfCode(codes, key === "Expressions" ? "expression" : "action", code, isFloat);
    const kind = kHtml5Reads[read];
    if (!kind) throw new HostCodesError(`the HTML5 side has no way to read ParameterRead::${read}: add it to kHtml5Reads in framework/html5/build/tables.mjs`);
    return kind;
}

/**
 * What an expression's return code gives, as ResultOf has it: a text, a float, else an integer.
 * @param {HostCodes} codes @param {number} code
 */
function html5Result(codes, code) {
    return code === codes.returnCodes.Text ? "text" : code === codes.returnCodes.Float ? "float" : "integer";
}

/**
 * One kind's records. As in the DLL, an entry that is not an object or has more than 16
 * parameters gets no record, and neither does any entry after it.
 * @param {HostCodes} codes
 * @param {JsonValue} block
 * @param {"Actions" | "Conditions" | "Expressions"} key
 */
function entries(codes, block, key) {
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
        const record = { title: asText(entry.Title), params: [], floats: 0, reads: [] };
        parameters.forEach((parameter, i) => {
            const typeName = Array.isArray(parameter) ? asText(parameter[0]) : "";
            const type = key === "Expressions" ? expParamTypeCode(codes, typeName, problems)
                                               : paramTypeCode(codes, typeName, problems);
            record.params.push(type.code);
            record.reads.push(html5Read(codes, key, type.code, type.float));
            if (type.float) record.floats |= 1 << i;
        });
        if (typeof entry.NumAutoProps === "bigint") record.count = Number(BigInt.asIntN(32, entry.NumAutoProps));
        if (key === "Conditions") record.triggered = entry.Triggered === true;
        if (key === "Expressions") {
            record.returns = expReturnTypeCode(codes, asText(entry.Returns), problems);
            record.result = html5Result(codes, record.returns);
        }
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
 * @param {HostCodes} codes  the host's codes, as readHostCodes gives them
 * @returns {{tables: {name: string, language: string, actions: KindTable, conditions: KindTable, expressions: KindTable, properties: unknown}, problems: string[]}}
 */
export function definitionTables(root, codes) {
    const { name: language, block } = defaultLanguage(root);
    const about = isObject(block) ? block.About : undefined;
    const actions = entries(codes, block, "Actions");
    const conditions = entries(codes, block, "Conditions");
    const expressions = entries(codes, block, "Expressions");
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
