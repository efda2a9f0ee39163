// A stand-in for the HTML5 runtime, for tests: the part of its extension contract that
// Kestrune's adapter uses, with a clock that tests move by hand. A classic script: load it
// before an extension's <Name>.js, in a page (a script tag) or in a Node vm context.
//
// It defines the runtime's CRunExtension and CServices, and StandInRuntime, which makes a
// frame with one object and drives it:
//
//     const object = StandInRuntime.create(CRunCounter, editdataBytes);
//     object.action(0, [2]);              // values as the event's parameters give them
//     object.condition(0, [40]);          // -> true or false
//     object.expression(1, [0.5]);        // -> number or string
//     await object.wait(100);             // the clock moves on: timers fire, pushed events arrive
//     object.destroy();
//
// The saved data is an object's EDITDATA as the Windows module writes it; the runtime's
// file reader starts after its 20-byte host header (startAt: 0 gives the whole data).
// Fixed stand-in values: REFLAG_ONESHOT 1, REFLAG_DISPLAY 2; a read past the end of the
// saved data throws RangeError, so a reader that is not bounded shows.

class CRunExtension {
    constructor() {
        /** @type {any} */
        this.ho = null;
        /** @type {any} */
        this.rh = null;
    }
    getNumberOfConditions() {
        return 0;
    }
    /** @param {any} file @param {any} cob @param {any} version */
    createRunObject(file, cob, version) {
        return 0;
    }
    handleRunObject() {
        return CRunExtension.REFLAG_ONESHOT;
    }
    /** @param {boolean} bFast */
    destroyRunObject(bFast) {}
    pauseRunObject() {
        return 0;
    }
    continueRunObject() {
        return 0;
    }
    /** @param {number} num @param {any} cnd @returns {any} */
    condition(num, cnd) {
        return false;
    }
    /** @param {number} num @param {any} act */
    action(num, act) {}
    /** @param {number} num @returns {any} */
    expression(num) {
        return 0;
    }
}
CRunExtension.REFLAG_ONESHOT = 1;
CRunExtension.REFLAG_DISPLAY = 2;

const CServices = {
    /**
     * The runtime's way of deriving: source's own members copied onto target.
     * @template T
     * @param {T} target @param {object} source @returns {any}
     */
    extend(target, source) {
        for (const key of Object.keys(source)) /** @type {any} */ (target)[key] = /** @type {any} */ (source)[key];
        return target;
    },
};

/** The object's saved data, read as the runtime's file reader does, little-endian. */
class StandInFile {
    /** @param {Uint8Array} bytes @param {number} start */
    constructor(bytes, start) {
        this.bytes = bytes;
        this.position = start;
        this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    }
    /** @param {number} n */
    take(n) {
        if (this.position + n > this.bytes.length) throw new RangeError(`read of ${n} bytes past the end of the saved data`);
        const at = this.position;
        this.position += n;
        return at;
    }
    readAByte() {
        return this.bytes[this.take(1)];
    }
    readAShort() {
        return this.view.getUint16(this.take(2), true);
    }
    readAInt() {
        return this.view.getInt32(this.take(4), true);
    }
    readAFloat() {
        return this.view.getFloat32(this.take(4), true);
    }
    /** @param {number} [length] a fixed length, else up to a zero byte */
    readAString(length) {
        let end = this.position;
        if (length === undefined) {
            while (end < this.bytes.length && this.bytes[end] !== 0) ++end;
            const text = new TextDecoder().decode(this.bytes.subarray(this.position, end));
            this.position = Math.min(end + 1, this.bytes.length);
            return text;
        }
        const at = this.take(length);
        const slice = this.bytes.subarray(at, at + length);
        const zero = slice.indexOf(0);
        return new TextDecoder().decode(zero < 0 ? slice : slice.subarray(0, zero));
    }
    /** @param {number} n */
    skipBytes(n) {
        this.take(n);
    }
}

/** An action's or condition's parameters, as an event line gives them. */
class StandInParameters {
    /** @param {unknown[]} values */
    constructor(values) {
        this.values = values;
        /** Each getter the object called, with the index, in order. @type {string[]} */
        this.reads = [];
    }
    /** @param {string} how @param {number} i */
    value(how, i) {
        this.reads.push(`${how}(${i})`);
        return this.values[i];
    }
    /** @param {any} rh @param {number} i */
    getParamExpString(rh, i) {
        const v = this.value("getParamExpString", i);
        return typeof v === "string" ? v : String(v ?? "");
    }
    /** @param {any} rh @param {number} i */
    getParamExpression(rh, i) {
        return Math.trunc(Number(this.value("getParamExpression", i))) | 0;
    }
    /** @param {any} rh @param {number} i */
    getParamExpDouble(rh, i) {
        return Number(this.value("getParamExpDouble", i));
    }
    /** @param {any} rh @param {number} i */
    getParamTime(rh, i) {
        return Math.trunc(Number(this.value("getParamTime", i))) | 0;
    }
}

/** Time that moves only when told: setTimeout and setInterval over it. */
class StandInClock {
    constructor() {
        this.now = 0;
        this.nextId = 1;
        /** @type {Map<number, {due: number, every: number, callback: Function, args: unknown[], order: number}>} */
        this.timers = new Map();
        this.order = 0;
    }
    /** @param {Function} callback @param {number} [ms] @param {...unknown} args */
    setTimeout(callback, ms = 0, ...args) {
        const id = this.nextId++;
        this.timers.set(id, { due: this.now + Math.max(0, Number(ms) || 0), every: 0, callback, args, order: this.order++ });
        return id;
    }
    /** @param {Function} callback @param {number} [ms] @param {...unknown} args */
    setInterval(callback, ms = 0, ...args) {
        const every = Math.max(1, Number(ms) || 0);
        const id = this.nextId++;
        this.timers.set(id, { due: this.now + every, every, callback, args, order: this.order++ });
        return id;
    }
    /** @param {number} id */
    clearTimeout(id) {
        this.timers.delete(id);
    }
    /** @param {number} id */
    clearInterval(id) {
        this.timers.delete(id);
    }
    /** The next timer due at or before limit, taken off (or rescheduled). */
    /** @param {number} limit */
    takeDue(limit) {
        let best = null;
        let bestId = 0;
        for (const [id, t] of this.timers) {
            if (t.due <= limit && (!best || t.due < best.due || (t.due === best.due && t.order < best.order))) {
                best = t;
                bestId = id;
            }
        }
        if (!best) return null;
        this.now = best.due;
        if (best.every) best.due += best.every, (best.order = this.order++);
        else this.timers.delete(bestId);
        return best;
    }
    /** The functions a vm context or a page uses in place of its own. */
    globals() {
        return {
            setTimeout: this.setTimeout.bind(this),
            clearTimeout: this.clearTimeout.bind(this),
            setInterval: this.setInterval.bind(this),
            clearInterval: this.clearInterval.bind(this),
        };
    }
}

/**
 * @typedef {object} StandInEvent
 * @property {"generated" | "pushed"} how
 * @property {number} num  the condition
 * @property {unknown} param
 * @property {boolean} result  what the object's condition answered
 */

/** A frame with one object of an extension. */
class StandInObject {
    /**
     * @param {any} constructor  CRun<Name>
     * @param {Uint8Array | null} saved  the object's EDITDATA
     * @param {{startAt?: number, clock?: StandInClock, eventParameters?: Record<number, unknown[]>, onEvent?: (event: StandInEvent) => void}} [options]
     */
    constructor(constructor, saved, options = {}) {
        this.clock = options.clock ?? new StandInClock();
        /** Each triggered condition's parameters as the frame's events give them. */
        this.eventParameters = options.eventParameters ?? {};
        this.onEvent = options.onEvent ?? null;
        /** @type {StandInEvent[]} */
        this.events = [];
        /** @type {{num: number, param: unknown}[]} */
        this.pushed = [];
        this.handling = true;
        this.rh = { rhApp: { name: "stand-in application" } };
        const self = this;
        this.ho = {
            hoAdRunHeader: this.rh,
            /** @type {unknown[]} */
            expParams: [],
            /** @param {number} num @param {unknown} param */
            generateEvent(num, param) {
                self.deliver("generated", num, param);
            },
            /** @param {number} num @param {unknown} param */
            pushEvent(num, param) {
                self.pushed.push({ num, param });
            },
            getExpParam() {
                return this.expParams.shift();
            },
        };
        this.object = new constructor();
        this.object.ho = this.ho;
        this.object.rh = this.rh;
        this.conditionCount = this.object.getNumberOfConditions();
        const bytes = saved ?? new Uint8Array(0);
        this.object.createRunObject(new StandInFile(bytes, Math.min(options.startAt ?? 20, bytes.length)), null, 0);
    }

    /** @param {"generated" | "pushed"} how @param {number} num @param {unknown} param */
    deliver(how, num, param) {
        const cnd = new StandInParameters(this.eventParameters[num] ?? []);
        const result = Boolean(this.object.condition(num, cnd));
        const event = { how, num, param, result };
        this.events.push(event);
        if (this.onEvent) this.onEvent(event);
    }

    /** @param {number} id @param {unknown[]} [values] */
    action(id, values = []) {
        this.object.action(id, new StandInParameters(values));
    }
    /** @param {number} id @param {unknown[]} [values] @returns {boolean} */
    condition(id, values = []) {
        return Boolean(this.object.condition(id, new StandInParameters(values)));
    }
    /** @param {number} id @param {unknown[]} [values] @returns {number | string} */
    expression(id, values = []) {
        this.ho.expParams = values.slice();
        return this.object.expression(id);
    }

    /** One loop of the frame: pushed events delivered, then the per-frame call. */
    frame() {
        const pushed = this.pushed.splice(0);
        for (const { num, param } of pushed) this.deliver("pushed", num, param);
        if (this.handling) this.handling = this.object.handleRunObject() !== CRunExtension.REFLAG_ONESHOT;
    }
    handle() {
        return this.object.handleRunObject();
    }

    /**
     * Lets ms pass: promise callbacks settle, then each due timer fires in time order,
     * each followed by the promise callbacks it started and a frame; then a last frame.
     * settle lets the host's own event loop turn (a page or Node passes one that waits a
     * macrotask); the default lets chains of up to 50 promise steps run.
     * @param {number} ms
     * @param {() => Promise<unknown>} [settle]
     */
    async wait(ms, settle = StandInObject.settleMicrotasks) {
        const end = this.clock.now + Math.max(0, ms);
        await settle();
        for (let t; (t = this.clock.takeDue(end));) {
            t.callback(...t.args);
            await settle();
            this.frame();
        }
        this.clock.now = end;
        this.frame();
    }

    static async settleMicrotasks() {
        for (let i = 0; i < 50; ++i) await null;
    }

    /** @param {boolean} [fast] */
    destroy(fast = false) {
        this.object.destroyRunObject(fast);
    }
}

const StandInRuntime = {
    StandInClock,
    StandInFile,
    StandInParameters,
    StandInObject,
    /**
     * @param {any} constructor @param {Uint8Array | null} saved
     * @param {ConstructorParameters<typeof StandInObject>[2]} [options]
     */
    create(constructor, saved, options) {
        return new StandInObject(constructor, saved, options);
    },
};
