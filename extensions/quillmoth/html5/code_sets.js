// The object's three code sets (errors, permission states, pending operations), read off
// the definition's own constant expressions: a member's number is its position after the
// set's first constant (TAG_ErrOK( is 0, TAG_ErrNotAllowed( is 1, ...), and its name is the
// browser's word for it: an exception's name ("NotAllowedError") or a PermissionState
// ("granted"). The Windows module answers the same constants.

/**
 * @typedef {{code: number, name: string}} QuillmothCode
 * @typedef {{
 *   errors: {ok: QuillmothCode, notAllowed: QuillmothCode, notFound: QuillmothCode,
 *            security: QuillmothCode, type: QuillmothCode, unknown: QuillmothCode},
 *   permissions: {granted: QuillmothCode, prompt: QuillmothCode, denied: QuillmothCode,
 *                 unsupported: QuillmothCode},
 *   operations: {none: QuillmothCode, read: QuillmothCode, write: QuillmothCode},
 *   errorByName: Map<string, QuillmothCode>,
 *   permissionByName: Map<string, QuillmothCode>,
 *   constants: {id: number, value: number | string}[]
 * }} QuillmothCodeSets
 *   constants: every constant expression's ID with the value it answers
 */

/**
 * Builds the code sets from the expressions' IDs by name (the runtime file's Expression:
 * TAG_ErrOK( is TAG_ErrOK). A set whose constants the definition lacks is an error in it:
 * it throws, at build or start time.
 * @param {Readonly<Record<string, number>>} expressionIds
 * @returns {QuillmothCodeSets}
 */
function quillmothCodeSets(expressionIds) {
    const idOf = (/** @type {string} */ name) => (Object.hasOwn(expressionIds, name) ? expressionIds[name] : undefined);
    /** @type {{id: number, value: number | string}[]} */
    const constants = [];
    /**
     * @param {string} prefix the constants' prefix, e.g. "TAG_Err"
     * @param {string[]} members as the names spell them, e.g. "NotAllowed"
     * @param {(member: string) => string} nameOf the member's text value
     */
    const codeSet = (prefix, members, nameOf) => {
        const first = idOf(`${prefix}${members[0]}`);
        /** @type {Record<string, QuillmothCode>} */
        const set = {};
        for (const member of members) {
            const id = idOf(`${prefix}${member}`);
            const named = idOf(`${prefix}Name${member}`);
            if (first === undefined || id === undefined || named === undefined) {
                throw new Error(`Quillmoth: the definition has no expressions named ${prefix}${member} and ${prefix}Name${member}`);
            }
            const key = member === 'OK' ? 'ok' : member[0].toLowerCase() + member.slice(1);
            set[key] = { code: id - first, name: nameOf(member) };
            constants.push({ id, value: set[key].code }, { id: named, value: set[key].name });
        }
        return set;
    };
    const errors = /** @type {QuillmothCodeSets['errors']} */ (codeSet('TAG_Err',
        ['OK', 'NotAllowed', 'NotFound', 'Security', 'Type', 'Unknown'],
        (member) => (member === 'OK' ? 'OK' : `${member}Error`)));
    const permissions = /** @type {QuillmothCodeSets['permissions']} */ (codeSet('TAG_Perm',
        ['Granted', 'Prompt', 'Denied', 'Unsupported'], (member) => member.toLowerCase()));
    const operations = /** @type {QuillmothCodeSets['operations']} */ (codeSet('TAG_Op',
        ['None', 'Read', 'Write'], (member) => member.toLowerCase()));
    return {
        errors,
        permissions,
        operations,
        errorByName: new Map(Object.values(errors).map((entry) => [entry.name, entry])),
        permissionByName: new Map(Object.values(permissions).map((entry) => [entry.name, entry])),
        constants,
    };
}

/**
 * What a refusal says, as the error expressions report it: the exception's name and message
 * as the browser gave them, and the code its name stands for (any TypeError is "TypeError";
 * a name outside the set keeps its name with the Unknown code).
 * @param {unknown} reason whatever a promise was rejected with, or an exception
 * @param {QuillmothCodeSets} codes
 * @returns {{name: string, message: string, code: number}}
 */
function quillmothErrorOf(reason, codes) {
    let name = '';
    let message = '';
    if (reason !== null && (typeof reason === 'object' || typeof reason === 'function')) {
        const fields = /** @type {{name?: unknown, message?: unknown}} */ (reason);
        try {
            name = typeof fields.name === 'string' ? fields.name : '';
            message = typeof fields.message === 'string' ? fields.message : '';
        } catch {
            // A getter that throws tells nothing more.
        }
        if (reason instanceof TypeError) name = 'TypeError';
    } else if (reason !== undefined && reason !== null) {
        message = String(reason);
    }
    if (!name) name = codes.errors.unknown.name;
    const known = codes.errorByName.get(name);
    const code = known && known !== codes.errors.ok ? known.code : codes.errors.unknown.code;
    return { name, message, code };
}
