// A fake page for the object's node tests: a clipboard whose answers the test decides,
// permission states it changes, focus, visibility, activation, listeners it can count and
// events it dispatches, and timers that run only when the test moves the clock.

export class FakeTarget {
    constructor() {
        /** @type {Map<string, Set<Function>>} */
        this.listeners = new Map();
    }
    /** @param {string} type @param {Function} listener */
    addEventListener(type, listener) {
        if (!this.listeners.has(type)) this.listeners.set(type, new Set());
        this.listeners.get(type)?.add(listener);
    }
    /** @param {string} type @param {Function} listener */
    removeEventListener(type, listener) {
        this.listeners.get(type)?.delete(listener);
    }
    /** @param {string} type */
    count(type) {
        return this.listeners.get(type)?.size ?? 0;
    }
    /** @param {string} type @param {object} [event] */
    dispatch(type, event = {}) {
        for (const listener of [...(this.listeners.get(type) ?? [])]) listener(event);
    }
    totalListeners() {
        let total = 0;
        for (const set of this.listeners.values()) total += set.size;
        return total;
    }
}

/** A DOMException-like refusal, as browsers reject with. @param {string} name @param {string} message */
export function refusal(name, message = `${name} from the fake page`) {
    return Object.assign(new Error(message), { name });
}

export class FakePage {
    constructor() {
        this.secure = true;
        this.focused = true;
        this.visibility = 'visible';
        this.active = false;
        this.clipboardText = '';
        /** What the clipboard does with the next calls: answer, refuse with a reason, or never answer. */
        /** @type {{mode: 'answer'} | {mode: 'refuse', reason: unknown} | {mode: 'hang'} | {mode: 'throw', reason: unknown}} */
        this.clipboardBehaviour = { mode: 'answer' };
        /** @type {{kind: string, text?: string, resolve: (v?: any) => void, reject: (e: unknown) => void}[]} */
        this.calls = [];
        /** @type {Record<string, {state: string} & FakeTarget> } */
        this.statuses = {};
        /** @type {Record<string, string | null>} null: the query is refused (no such permission) */
        this.permissionStates = { 'clipboard-read': 'prompt', 'clipboard-write': 'granted' };
        this.permissionQueries = 0;
        this.now = 0;
        /** @type {{at: number, callback: () => void, id: number}[]} */
        this.timers = [];
        this.nextTimer = 1;
        /** @type {string[]} */
        this.console = [];
        this.document = Object.assign(new FakeTarget(), {
            hasFocus: () => this.focused,
            getElementById: (/** @type {string} */ id) => this.elements.get(id) ?? null,
        });
        Object.defineProperty(this.document, 'visibilityState', { get: () => this.visibility });
        /** @type {Map<string, FakeTarget>} */
        this.elements = new Map([['box', new FakeTarget()], ['other', new FakeTarget()]]);
        this.userActivation = { get isActive() { return page.active; } };
        const page = this;
        const call = (/** @type {string} */ kind, /** @type {string} */ text) => {
            const behaviour = this.clipboardBehaviour;
            if (behaviour.mode === 'throw') throw behaviour.reason;
            return new Promise((resolve, reject) => {
                this.calls.push({ kind, text, resolve, reject });
                if (behaviour.mode === 'refuse') reject(behaviour.reason);
                else if (behaviour.mode === 'answer') {
                    if (kind === 'write') this.clipboardText = text;
                    resolve(kind === 'read' ? this.clipboardText : undefined);
                }
            });
        };
        this.clipboard = {
            readText: () => call('read', ''),
            writeText: (/** @type {string} */ text) => call('write', text),
        };
        this.permissions = {
            query: (/** @type {{name: string}} */ { name }) => {
                this.permissionQueries++;
                const state = this.permissionStates[name];
                if (state === null || state === undefined) return Promise.reject(new TypeError(`no permission ${name}`));
                // Like Chrome, every query answers a new status object.
                const status = Object.assign(new FakeTarget(), { state });
                this.statuses[name] = status;
                return Promise.resolve(status);
            },
        };
        this.navigator = { clipboard: this.clipboard, permissions: this.permissions, userActivation: this.userActivation };
    }

    /** @returns {import('../../html5/clipboard_object.js').QuillmothEnvironment} */
    environment() {
        return {
            navigator: this.navigator,
            document: this.document,
            isSecureContext: () => this.secure,
            setTimeout: (callback, milliseconds) => {
                const id = this.nextTimer++;
                this.timers.push({ at: this.now + milliseconds, callback, id });
                return id;
            },
            clearTimeout: (id) => {
                this.timers = this.timers.filter((timer) => timer.id !== id);
            },
            console: {
                log: (...args) => this.console.push(args.join(' ')),
                warn: (...args) => this.console.push(`warn: ${args.join(' ')}`),
            },
        };
    }

    /** Moves the clock and runs the timers that are due. @param {number} milliseconds */
    advance(milliseconds) {
        this.now += milliseconds;
        for (;;) {
            const due = this.timers.filter((timer) => timer.at <= this.now).sort((a, b) => a.at - b.at)[0];
            if (!due) return;
            this.timers = this.timers.filter((timer) => timer !== due);
            due.callback();
        }
    }

    /** A trusted click, with the activation it brings. */
    click({ trusted = true } = {}) {
        if (trusted) this.active = true;
        this.document.dispatch('click', { isTrusted: trusted, type: 'click' });
    }

    /**
     * A paste on a target, as the browser delivers it.
     * @param {FakeTarget} target @param {string} text
     */
    paste(target, text) {
        const event = { isTrusted: true, defaultPrevented: false, clipboardData: { getData: (/** @type {string} */ type) => (type === 'text/plain' ? text : '') },
            preventDefault() { this.defaultPrevented = true; } };
        target.dispatch('paste', event);
        return event;
    }

    /** Changes a permission's state and fires its change event. @param {string} name @param {string} state */
    changePermission(name, state) {
        this.permissionStates[name] = state;
        const status = this.statuses[name];
        if (status) {
            status.state = state;
            status.dispatch('change', {});
        }
    }
}

/** Lets every promise callback queued so far run. */
export function settle() {
    return new Promise((resolve) => setImmediate(resolve));
}
