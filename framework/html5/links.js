// Links and dispatch: an extension's handlers by the IDs of its definition.
//
// For extension authors. The extension's HTML5 half is a class named after the extension
// (class Counter for Counter). The framework builds one per object when the frame creates
// it, passing a KestruneObject; the constructor links a handler to each ID of the
// definition, as the C++ constructor does, and reads the saved properties. The runtime
// file's Action, Condition and Expression give each ID by the name the C++ header gives it:
//
//     class Counter {
//         /** @param {KestruneObject} object */
//         constructor(object) {
//             object.linkAction(Action.AddToValue, this.addToValue); // Actions[0]
//             object.linkCondition(Condition.ValueGreaterThan, this.valueGreaterThan);
//             object.linkExpression(Expression.Value, this.value);
//             this.value_ = object.properties.integer("Start Value");
//         }
//         /** @param {number} amount */
//         addToValue(amount) { this.value_ += amount; }
//         ...
//     }
//
// A handler is called on the extension (this is the instance) with one argument per
// parameter of its entry, in order: a number for an integer or time (a whole 32-bit
// value), a number for a float (rounded to 32 bits), a string for a text; other kinds
// come as the runtime gives them. An action's result is ignored, a condition's is taken
// as true or false, an expression's becomes its return type (an integer, a float or a
// text). Linking checks the handler against the definition: the ID must exist, and the
// function must take as many parameters as the entry passes ("NumAutoProps" when the
// entry gives it). A mismatch is refused with one console error naming the entry and the
// entry stays unlinked; the other entries work. Calling an unlinked or unknown ID answers
// nothing (false, 0 or "") with one console error; a handler that throws is reported the
// same way. Nothing is thrown into the runtime.
//
// Optional members of the class: handle() is called once per frame while it returns true
// (without it the frame stops calling); destroy(fast) when the object goes.

/**
 * @typedef {object} KestruneEntry
 * @property {string} title
 * @property {number[]} params  parameter codes
 * @property {number} floats    bit i set when parameter i is a float
 * @property {KestruneParamKind[]} reads  how each parameter is read (the build works it out from its code)
 * @property {number} [count]   parameters passed, when the definition overrides the count
 * @property {boolean} [triggered]
 * @property {number} [returns] expressions: the return code
 * @property {"integer" | "float" | "text"} [result]  expressions: what the return code gives
 */
/** @typedef {{count: number, records: KestruneEntry[]}} KestruneKind */
/**
 * @typedef {object} KestruneTableSet
 * @property {string} name
 * @property {string} language
 * @property {KestruneKind} actions
 * @property {KestruneKind} conditions
 * @property {KestruneKind} expressions
 * @property {KestrunePropertyFact[]} properties
 */
/** @typedef {"action" | "condition" | "expression"} KestruneKindName */
/** @typedef {"text" | "float" | "integer" | "time" | "other"} KestruneParamKind */
/** @typedef {(kind: KestruneParamKind, index: number) => unknown} KestruneParamReader */
/** @typedef {(...args: any[]) => unknown} KestruneHandler */

/**
 * A value the runtime gave, as the handler receives it.
 * @param {KestruneParamKind} kind
 * @param {unknown} value
 */
function KestruneParamValue(kind, value) {
    if (kind === "text") return typeof value === "string" ? value : value === undefined || value === null ? "" : String(value);
    if (kind === "float") return Math.fround(Number(value));
    if (kind === "integer" || kind === "time") return Number(value) | 0;
    return value;
}

class KestruneLinks {
    /**
     * @param {KestruneTableSet} tables
     * @param {(line: string) => void} error  one line per refusal or failed call
     */
    constructor(tables, error) {
        this.tables = tables;
        this.error = error;
        /** @type {{action: (KestruneHandler | null)[], condition: (KestruneHandler | null)[], expression: (KestruneHandler | null)[]}} */
        this.handlers = {
            action: new Array(tables.actions.count).fill(null),
            condition: new Array(tables.conditions.count).fill(null),
            expression: new Array(tables.expressions.count).fill(null),
        };
    }

    /** @param {KestruneKindName} kind */
    table(kind) {
        return kind === "action" ? this.tables.actions : kind === "condition" ? this.tables.conditions : this.tables.expressions;
    }

    /** @param {KestruneKindName} kind @param {number} id */
    named(kind, id) {
        const entry = this.table(kind).records[id];
        return `${kind} ID ${id}${entry ? ` "${entry.title}"` : ""}`;
    }

    /**
     * The parameters a call passes: the entry's, or its "NumAutoProps".
     * @param {KestruneEntry} entry
     */
    static passed(entry) {
        return entry.count === undefined ? entry.params.length : entry.count;
    }

    /**
     * Links handler to the ID, or refuses with one error line; true when linked.
     * @param {KestruneKindName} kind
     * @param {number} id
     * @param {unknown} handler
     */
    link(kind, id, handler) {
        const table = this.table(kind);
        const refuse = (/** @type {string} */ why) => {
            this.error(`Can't link ${this.named(kind, id)} in extension ${this.tables.name}: ${why}.`);
            return false;
        };
        if (!Number.isInteger(id) || id < 0 || id >= table.count)
            return refuse(`the definition has ${table.count} ${kind}s`);
        const entry = table.records[id];
        if (!entry) return refuse("its entry in the definition has no record");
        if (typeof handler !== "function") return refuse(`the handler is ${handler === undefined ? "undefined" : "not a function"}`);
        const passed = KestruneLinks.passed(entry);
        if (passed < 0 || passed > entry.params.length)
            return refuse(`its "NumAutoProps" ${passed} is outside 0 to ${entry.params.length}, the number of its parameters`);
        if (handler.length !== passed)
            return refuse(`the function takes ${handler.length} parameter${handler.length === 1 ? "" : "s"}, the ${kind} passes ${passed}`);
        this.handlers[kind][id] = /** @type {KestruneHandler} */ (handler);
        return true;
    }

    /**
     * Calls the handler linked to the ID with its parameters read by type. Answers the
     * handler's result, or the kind's nothing (with one error line) when the ID is
     * unknown, unlinked, or the read or the handler throws.
     * @param {KestruneKindName} kind
     * @param {number} id
     * @param {object} self  the extension
     * @param {KestruneParamReader} read
     * @returns {{ok: boolean, value: unknown}}
     */
    call(kind, id, self, read) {
        const table = this.table(kind);
        const known = Number.isInteger(id) && id >= 0 && id < table.count;
        const handler = known ? this.handlers[kind][id] : null;
        const entry = handler ? table.records[id] : undefined;
        if (!handler || !entry) {
            const linker = `link${kind[0].toUpperCase()}${kind.slice(1)}`;
            this.error(known
                ? `Extension ${this.tables.name}: ${this.named(kind, id)} is not linked; make sure its constructor calls ${linker}(${id}, ...).`
                : `Extension ${this.tables.name}: there is no ${kind} ID ${id}; the definition has ${table.count} ${kind}s.`);
            return { ok: false, value: undefined };
        }
        try {
            const args = [];
            const passed = KestruneLinks.passed(entry);
            for (let i = 0; i < passed; ++i) {
                const paramKind = entry.reads[i];
                args.push(KestruneParamValue(paramKind, read(paramKind, i)));
            }
            const value = handler.apply(self, args);
            if (kind === "action" && value && typeof (/** @type {any} */ (value).then) === "function") {
                /** @type {Promise<unknown>} */ (value).then(undefined, (/** @type {unknown} */ e) =>
                    this.error(`Extension ${this.tables.name}: ${this.named(kind, id)} failed: ${KestruneErrorText(e)}`));
            }
            return { ok: true, value };
        } catch (e) {
            this.error(`Extension ${this.tables.name}: ${this.named(kind, id)} threw: ${KestruneErrorText(e)}`);
            return { ok: false, value: undefined };
        }
    }

    /**
     * An expression's result as its return type says.
     * @param {number} id
     * @param {{ok: boolean, value: unknown}} result
     * @returns {number | string}
     */
    expressionValue(id, result) {
        const entry = this.tables.expressions.records[id];
        const returns = entry ? entry.result ?? "integer" : "integer";
        const value = result.value;
        if (returns === "text") {
            if (typeof value === "string") return value;
            if (result.ok) this.error(`Extension ${this.tables.name}: ${this.named("expression", id)} returned ${typeof value}, not a text.`);
            return "";
        }
        if (typeof value !== "number") {
            if (result.ok) this.error(`Extension ${this.tables.name}: ${this.named("expression", id)} returned ${typeof value}, not a number.`);
            return 0;
        }
        return returns === "float" ? Math.fround(value) : value | 0;
    }
}

/** @param {unknown} e */
function KestruneErrorText(e) {
    try {
        return e instanceof Error ? `${e.name}: ${e.message}` : String(e);
    } catch {
        return "(an error that cannot be shown)";
    }
}
