// The one place that knows the HTML5 runtime's extension contract. If the runtime is found
// to differ, this file changes and nothing else.
//
// What is relied on (from what is known of the runtime, not checked against an
// installation; see the author's guide):
//   - the script defines a constructor CRun<Name> whose prototype is
//     CServices.extend(new CRunExtension(), {...}); the runtime constructs it, then sets
//     this.ho (generateEvent(num, param) fires a triggered condition at once;
//     pushEvent(num, param) queues it for the next loop; getExpParam() reads an
//     expression's next parameter) and this.rh (the run header; rh.rhApp the application);
//   - then calls getNumberOfConditions(), createRunObject(file, cob, version) with file
//     reading the object's saved data (readAByte and the others), handleRunObject() each
//     frame until it returns CRunExtension.REFLAG_ONESHOT, destroyRunObject(bFast),
//     condition(num, cnd), action(num, act), expression(num);
//   - action and condition parameters come from act.getParamExpString(rh, i),
//     getParamExpression(rh, i), getParamExpDouble(rh, i) and getParamTime(rh, i), i from 0.

/**
 * The object as its extension sees it: links, saved properties, events, the runtime.
 * Built by the framework for each object; the extension keeps it if it needs it later.
 */
class KestruneObject {
    /**
     * @param {KestruneLinks} links
     * @param {KestruneSavedProperties} properties
     * @param {any} runObject  the runtime's object (CRun<Name>), with its ho and rh
     */
    constructor(links, properties, runObject) {
        /** @private */
        this.links = links;
        /** The properties the editor saved with this object, read by title. */
        this.properties = properties;
        /** When true, the saved-property reader says on the console why it answers a default. */
        this.debugOutput = false;
        /** @private */
        this.runObject = runObject;
    }

    /** The facts the build made from the definition: each entry's title and types, the properties. */
    get tables() {
        return this.links.tables;
    }

    /** @param {number} id @param {KestruneHandler} handler @returns {boolean} linked */
    linkAction(id, handler) {
        return this.links.link("action", id, handler);
    }
    /** @param {number} id @param {KestruneHandler} handler @returns {boolean} linked */
    linkCondition(id, handler) {
        return this.links.link("condition", id, handler);
    }
    /** @param {number} id @param {KestruneHandler} handler @returns {boolean} linked */
    linkExpression(id, handler) {
        return this.links.link("expression", id, handler);
    }

    /**
     * Fires the triggered condition now, inside the event loop: for calls made while the
     * runtime is calling the extension (an action, a frame).
     * @param {number} conditionId @param {number} [param]
     */
    generateEvent(conditionId, param = 0) {
        this.guard("generateEvent", () => this.runObject.ho.generateEvent(conditionId, param));
    }

    /**
     * Queues the triggered condition for the next loop: for callbacks that arrive on their
     * own (timers, promises, browser events).
     * @param {number} conditionId @param {number} [param]
     */
    pushEvent(conditionId, param = 0) {
        this.guard("pushEvent", () => this.runObject.ho.pushEvent(conditionId, param));
    }

    /** The runtime's application object (rh.rhApp), for what the framework does not cover. */
    get application() {
        return this.runObject.rh ? this.runObject.rh.rhApp : undefined;
    }

    /** @private @param {string} what @param {() => void} call */
    guard(what, call) {
        try {
            call();
        } catch (e) {
            console.error(`Extension ${this.links.tables.name}: the runtime's ${what} failed: ${KestruneErrorText(e)}`);
        }
    }
}

/**
 * Makes CRun<Name> for the runtime from the generated tables and the extension's class.
 * @param {KestruneTableSet} tables
 * @param {new (object: KestruneObject) => object} extensionClass
 * @returns {Function}
 */
function KestruneRunClass(tables, extensionClass) {
    const name = tables.name;
    /** @param {string} line */
    const error = (line) => console.error(line);

    /** @this {any} */
    function KestruneRunObject() {
        /** @type {object | null} */
        this.kestruneExtension = null;
        /** @type {KestruneLinks | null} */
        this.kestruneLinks = null;
    }

    /**
     * @param {any} source  the action's or condition's parameters
     * @param {any} rh
     * @returns {KestruneParamReader}
     */
    function parameterReader(source, rh) {
        return (kind, i) => {
            if (kind === "text") return source.getParamExpString(rh, i);
            if (kind === "float") return source.getParamExpDouble(rh, i);
            if (kind === "time") return source.getParamTime(rh, i);
            return source.getParamExpression(rh, i);
        };
    }

    /** @returns {number} */
    function oneShot() {
        return typeof CRunExtension === "function" && "REFLAG_ONESHOT" in CRunExtension
            ? /** @type {any} */ (CRunExtension).REFLAG_ONESHOT : 1;
    }

    /**
     * @template T
     * @param {string} kind @param {number} num @param {T} nothing
     * @returns {T}
     */
    function notCreated(kind, num, nothing) {
        error(`Extension ${name}: ${kind} ID ${num} called on an object whose creation failed.`);
        return nothing;
    }

    const methods = {
        getNumberOfConditions() {
            return tables.conditions.count;
        },

        /** @this {any} @param {any} file @param {any} cob @param {any} version */
        createRunObject(file, cob, version) {
            try {
                const links = new KestruneLinks(tables, error);
                /** @type {KestruneObject | null} */
                let object = null;
                const log = (/** @type {string} */ line) => {
                    if (object && object.debugOutput) console.log(`${name}: ${line}`);
                };
                const readByte = () => {
                    try {
                        return file ? file.readAByte() : -1;
                    } catch {
                        return -1;
                    }
                };
                const properties = KestruneSavedProperties.readFrom(readByte, tables.properties, log);
                object = new KestruneObject(links, properties, this);
                // Handlers run only on an extension whose constructor finished.
                const extension = new extensionClass(object);
                this.kestruneLinks = links;
                this.kestruneExtension = extension;
            } catch (e) {
                error(`Extension ${name}: creating the object failed: ${KestruneErrorText(e)}`);
            }
            return 0;
        },

        /** @this {any} */
        handleRunObject() {
            const extension = /** @type {any} */ (this.kestruneExtension);
            if (!extension || typeof extension.handle !== "function") return oneShot();
            try {
                return extension.handle() === true ? 0 : oneShot();
            } catch (e) {
                error(`Extension ${name}: handle() threw: ${KestruneErrorText(e)}`);
                return oneShot();
            }
        },

        /** @this {any} @param {boolean} bFast */
        destroyRunObject(bFast) {
            const extension = /** @type {any} */ (this.kestruneExtension);
            this.kestruneExtension = null;
            if (!extension || typeof extension.destroy !== "function") return;
            try {
                extension.destroy(bFast);
            } catch (e) {
                error(`Extension ${name}: destroy() threw: ${KestruneErrorText(e)}`);
            }
        },

        /** @this {any} @param {number} num @param {any} cnd */
        condition(num, cnd) {
            if (!this.kestruneLinks) return notCreated("condition", num, false);
            return Boolean(this.kestruneLinks.call("condition", num, this.kestruneExtension, parameterReader(cnd, this.rh)).value);
        },

        /** @this {any} @param {number} num @param {any} act */
        action(num, act) {
            if (!this.kestruneLinks) return notCreated("action", num, undefined);
            this.kestruneLinks.call("action", num, this.kestruneExtension, parameterReader(act, this.rh));
        },

        /** @this {any} @param {number} num */
        expression(num) {
            const links = /** @type {KestruneLinks | null} */ (this.kestruneLinks);
            if (!links) {
                const entry = tables.expressions.records[num];
                return notCreated("expression", num, entry && entry.result === "text" ? "" : 0);
            }
            const ho = this.ho;
            const result = links.call("expression", num, this.kestruneExtension, () => ho.getExpParam());
            return links.expressionValue(num, result);
        },
    };

    if (typeof CRunExtension === "function" && typeof CServices === "object" && CServices && typeof CServices.extend === "function") {
        KestruneRunObject.prototype = CServices.extend(new CRunExtension(), methods);
    } else {
        error(`Extension ${name}: the HTML5 runtime's CRunExtension and CServices are not loaded; this object cannot take part.`);
        KestruneRunObject.prototype = methods;
    }
    // The facts the definition gave, for hosts and tests that drive the object by its IDs.
    /** @type {any} */ (KestruneRunObject).kestruneTables = tables;
    return KestruneRunObject;
}
