// The host's codes as the C++ headers describe them, read when an extension's runtime file
// is made so that the numbers live only in host/entry_records.h: its code namespaces, the
// reads of ParameterRead and what ReadOf gives each code, and the type names of
// framework/ace/ace_type_names.h. The reading accepts only the shapes those headers have;
// anything else stops the build with the line it could not read, rather than making
// tables that might not match the DLL's records.
import { readFileSync } from "node:fs";

export class HostCodesError extends Error {}

/** @typedef {[string, number, boolean]} TypeName  name, code, float */
/**
 * @typedef {{code: number, integer: string, float: string}} ReadRule
 *   the read for one code: integer without the float flag, float with it
 */
/**
 * @typedef {object} HostCodes
 * @property {Record<string, number>} paramCodes     ParamCode's names (actions and conditions)
 * @property {Record<string, number>} expParamCodes  ExpParamCode's names
 * @property {Record<string, number>} returnCodes    ReturnCode's names
 * @property {string[]} reads                        ParameterRead's names
 * @property {{action: ReadRule[], expression: ReadRule[], actionOther: string, expressionOther: string}} readOf
 * @property {TypeName[]} paramTypes
 * @property {TypeName[]} expParamTypes
 * @property {TypeName[]} expReturnTypes
 * @property {string} customPrefix
 */

const kIdentifier = "[A-Za-z_][A-Za-z0-9_]*";

/** Drops // comments (the headers hold no "//" inside a text). @param {string} text */
const withoutComments = (text) => text.replace(/\/\/[^\n]*/g, "");

/**
 * The text between `opening` and the first `closing` after it.
 * @param {string} text @param {string} file @param {string} opening @param {string} closing
 */
function block(text, file, opening, closing) {
    const start = text.indexOf(opening);
    if (start < 0) throw new HostCodesError(`${file}: no "${opening.trim()}" found`);
    const end = text.indexOf(closing, start + opening.length);
    if (end < 0) throw new HostCodesError(`${file}: "${opening.trim()}" has no "${closing.trim()}"`);
    return text.slice(start + opening.length, end);
}

/**
 * The non-empty lines of a block, each of which must match pattern.
 * @param {string} body @param {string} file @param {string} what @param {RegExp} pattern
 */
function strictLines(body, file, what, pattern) {
    /** @type {RegExpExecArray[]} */
    const matches = [];
    for (const raw of withoutComments(body).split("\n")) {
        const line = raw.trim();
        if (!line) continue;
        const match = pattern.exec(line);
        if (!match) throw new HostCodesError(`${file}: ${what}: cannot read the line "${line}"`);
        matches.push(match);
    }
    if (matches.length === 0) throw new HostCodesError(`${file}: ${what} is empty`);
    return matches;
}

/** @param {string} text @param {string} file @param {string} name */
function codeNamespace(text, file, name) {
    const body = block(text, file, `\nnamespace ${name} {\n`, `\n} // namespace ${name}\n`);
    /** @type {Record<string, number>} */
    const codes = {};
    for (const [, key, value] of strictLines(body, file, `namespace ${name}`, new RegExp(`^constexpr uint16_t (${kIdentifier}) = (\\d+);$`))) {
        if (key in codes) throw new HostCodesError(`${file}: namespace ${name} names ${key} twice`);
        const code = Number(value);
        if (code > 0xffff) throw new HostCodesError(`${file}: ${name}::${key} = ${value} does not fit 16 bits`);
        codes[key] = code;
    }
    return codes;
}

/** @param {string} text @param {string} file */
function parameterReads(text, file) {
    const body = block(text, file, "\nenum class ParameterRead : uint8_t {\n", "\n};\n");
    return strictLines(body, file, "enum ParameterRead", new RegExp(`^(${kIdentifier}),$`)).map((m) => m[1]);
}

/**
 * ReadOf's body, which has this shape (any codes, reads and number of cases):
 *   if (kind == EntryKind::Expression) {
 *       if (code == ExpParamCode::A) return R;          ...any number of these
 *       return code == ExpParamCode::B ? R : ParameterRead::X;
 *   }
 *   switch (code) { case ParamCode::C: ... return R; ... default: return ParameterRead::Y; }
 * where R is ParameterRead::Z or isFloat ? ParameterRead::Z : ParameterRead::W.
 * @param {string} text @param {string} file
 * @param {{paramCodes: Record<string, number>, expParamCodes: Record<string, number>, reads: string[]}} known
 */
function readOf(text, file, known) {
    const body = withoutComments(block(text, file, "\nconstexpr ParameterRead ReadOf(EntryKind kind, uint16_t code, bool isFloat) {\n", "\n}\n"));
    const tokens = [];
    const pattern = new RegExp(`\\s*(${kIdentifier}(?:::${kIdentifier})*|\\d+|==|[(){};?:])`, "y");
    pattern.lastIndex = 0;
    while (pattern.lastIndex < body.length && /\S/.test(body.slice(pattern.lastIndex))) {
        const at = pattern.lastIndex;
        const match = pattern.exec(body);
        if (!match) throw new HostCodesError(`${file}: ReadOf: cannot read "${body.slice(at).trim().split("\n")[0]}"`);
        tokens.push(match[1]);
    }
    let next = 0;
    const fail = (/** @type {string} */ wanted) => {
        const near = tokens.slice(Math.max(0, next - 3), next + 4).join(" ");
        throw new HostCodesError(`${file}: ReadOf is not of the shape the HTML5 build reads: expected ${wanted} near "${near}"`);
    };
    const peek = (/** @type {string} */ token) => tokens[next] === token;
    const expect = (/** @type {string[]} */ ...wanted) => {
        for (const token of wanted) {
            if (tokens[next] !== token) fail(`"${token}"`);
            ++next;
        }
    };
    const named = (/** @type {string} */ space, /** @type {Record<string, number> | string[]} */ names) => {
        const token = tokens[next] ?? "";
        const name = token.startsWith(`${space}::`) ? token.slice(space.length + 2) : "";
        const found = Array.isArray(names) ? names.includes(name) : name in names;
        if (!found) fail(`a name of ${space}`);
        ++next;
        return name;
    };
    const readName = () => named("ParameterRead", known.reads);
    // R: one read for both, or one for each value of the float flag.
    const read = () => {
        if (!peek("isFloat")) {
            const both = readName();
            return { integer: both, float: both };
        }
        expect("isFloat", "?");
        const float = readName();
        expect(":");
        return { integer: readName(), float };
    };

    /** @type {ReadRule[]} */
    const expression = [];
    expect("if", "(", "kind", "==", "EntryKind::Expression", ")", "{");
    let expressionOther = "";
    while (!expressionOther) {
        if (peek("if")) {
            expect("if", "(", "code", "==");
            const code = known.expParamCodes[named("ExpParamCode", known.expParamCodes)];
            expect(")", "return");
            expression.push({ code, ...read() });
            expect(";");
        } else {
            expect("return", "code", "==");
            const code = known.expParamCodes[named("ExpParamCode", known.expParamCodes)];
            expect("?");
            expression.push({ code, ...read() });
            expect(":");
            expressionOther = readName();
            expect(";", "}");
        }
    }

    /** @type {ReadRule[]} */
    const action = [];
    let actionOther = "";
    expect("switch", "(", "code", ")", "{");
    while (!peek("}")) {
        /** @type {number[]} */
        const codes = [];
        let isDefault = false;
        while (peek("case") || peek("default")) {
            if (peek("default")) {
                expect("default", ":");
                isDefault = true;
            } else {
                expect("case");
                codes.push(known.paramCodes[named("ParamCode", known.paramCodes)]);
                expect(":");
            }
        }
        if (codes.length === 0 && !isDefault) fail('"case" or "default"');
        expect("return");
        const rule = read();
        expect(";");
        for (const code of codes) action.push({ code, ...rule });
        if (isDefault) {
            if (actionOther || rule.integer !== rule.float) fail("one default read");
            actionOther = rule.integer;
        }
    }
    expect("}");
    if (next !== tokens.length) fail("the end of ReadOf");
    if (!actionOther) fail("a default read");
    return { action, expression, actionOther, expressionOther };
}

/**
 * One type-name table of ace_type_names.h, each code named in the given namespace.
 * @param {string} text @param {string} file @param {string} table @param {string} space
 * @param {Record<string, number>} codes
 * @returns {TypeName[]}
 */
function typeNames(text, file, table, space, codes) {
    const body = block(text, file, `\ninline constexpr ACETypeName ${table}[] = {\n`, "\n};\n");
    const line = new RegExp(`^\\{"([^"\\\\]*)", Host::${space}::(${kIdentifier}), (true|false)\\},$`);
    return strictLines(body, file, table, line).map(([, name, code, float]) => {
        if (!(code in codes)) throw new HostCodesError(`${file}: ${table}: "${name}" names ${space}::${code}, which the codes' header does not define`);
        return [name, codes[code], float === "true"];
    });
}

/**
 * @param {{text: string, file: string}} entryRecords  host/entry_records.h
 * @param {{text: string, file: string}} typeNamesHeader  framework/ace/ace_type_names.h
 * @returns {HostCodes}
 */
export function hostCodesFrom(entryRecords, typeNamesHeader) {
    const records = entryRecords.text.replace(/\r\n/g, "\n");
    const file = entryRecords.file;
    const paramCodes = codeNamespace(records, file, "ParamCode");
    const expParamCodes = codeNamespace(records, file, "ExpParamCode");
    const returnCodes = codeNamespace(records, file, "ReturnCode");
    for (const [space, codes, name] of /** @type {const} */ ([["ParamCode", paramCodes, "CustomBase"], ["ReturnCode", returnCodes, "Integer"], ["ReturnCode", returnCodes, "Text"], ["ReturnCode", returnCodes, "Float"]])) {
        if (!(name in codes)) throw new HostCodesError(`${file}: namespace ${space} has no ${name}`);
    }
    const reads = parameterReads(records, file);
    const names = typeNamesHeader.text.replace(/\r\n/g, "\n");
    const namesFile = typeNamesHeader.file;
    const prefix = /\ninline constexpr char kCustomParamPrefix\[\] = "([A-Za-z]+)";\n/.exec(names);
    if (!prefix) throw new HostCodesError(`${namesFile}: no kCustomParamPrefix of the shape inline constexpr char kCustomParamPrefix[] = "Name";`);
    return {
        paramCodes,
        expParamCodes,
        returnCodes,
        reads,
        readOf: readOf(records, file, { paramCodes, expParamCodes, reads }),
        paramTypes: typeNames(names, namesFile, "kParamTypes", "ParamCode", paramCodes),
        expParamTypes: typeNames(names, namesFile, "kExpParamTypes", "ExpParamCode", expParamCodes),
        expReturnTypes: typeNames(names, namesFile, "kExpReturnTypes", "ReturnCode", returnCodes),
        customPrefix: prefix[1],
    };
}

/**
 * @param {string} entryRecordsFile  host/entry_records.h
 * @param {string} typeNamesFile     framework/ace/ace_type_names.h
 */
export function readHostCodes(entryRecordsFile, typeNamesFile) {
    const load = (/** @type {string} */ file) => {
        try {
            return { file, text: readFileSync(file, "utf8") };
        } catch (e) {
            throw new HostCodesError(`cannot read ${file}: ${e instanceof Error ? e.message : String(e)}`);
        }
    };
    return hostCodesFrom(load(entryRecordsFile), load(typeNamesFile));
}

/**
 * The host's read of a parameter (a ParameterRead name), as ReadOf gives it.
 * @param {HostCodes} codes @param {"action" | "expression"} kind  conditions read as actions
 * @param {number} code @param {boolean} isFloat
 */
export function readOfCode(codes, kind, code, isFloat) {
    const rules = kind === "expression" ? codes.readOf.expression : codes.readOf.action;
    const rule = rules.find((r) => r.code === code);
    if (!rule) return kind === "expression" ? codes.readOf.expressionOther : codes.readOf.actionOther;
    return isFloat ? rule.float : rule.integer;
}
