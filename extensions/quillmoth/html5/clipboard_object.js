// One Quillmoth object in the browser: plain-text reads and writes through the async
// Clipboard API, paste capture, reads and writes armed for the next click, permission
// states, an operation time-out and the last error.
//
// Everything it touches in the page comes in through its environment (navigator, document,
// timers, console), so the same class runs over a fake one in node. Results that arrive
// later set the expressions first and then push the condition that reports them; a refusal
// found at once is pushed the same way. The expressions read shown(): while the runtime
// delivers a pushed condition, the values it was pushed with (QuillmothDeliveries), so the
// event that reacts reads its own result. No exception leaves a public method.

/**
 * @typedef {{
 *   navigator: any,
 *   document: any,
 *   isSecureContext: () => boolean,
 *   setTimeout: (callback: () => void, milliseconds: number) => any,
 *   clearTimeout: (timer: any) => void,
 *   console: {log: (...args: any[]) => void, warn: (...args: any[]) => void}
 * }} QuillmothEnvironment
 *
 * @typedef {{requireGesture: boolean, timeoutMs: number, debug: boolean, blockUnfocused: boolean}} QuillmothSettings
 *
 * The triggered conditions' IDs.
 * @typedef {{readSuccess: number, readFailed: number, writeSuccess: number, writeFailed: number,
 *   timeout: number, paste: number, readPermission: number, writePermission: number,
 *   armedFired: number}} QuillmothEvents
 *
 * @typedef {'read' | 'write'} QuillmothKind
 * @typedef {{kind: QuillmothKind, warmUp: boolean, timer: any}} QuillmothOperation
 * @typedef {{kind: QuillmothKind, text: string, warmUp: boolean}} QuillmothArmed
 *
 * What the expressions report, live or as it stood when a condition was pushed.
 * @typedef {{clipboardText: string, pasteText: string, hasError: boolean, errorName: string,
 *   errorMessage: string, errorCode: number, read: QuillmothCode, write: QuillmothCode,
 *   pending: QuillmothCode}} QuillmothState
 */

/** The longest time-out a browser timer keeps (larger ones fire at once). */
const QUILLMOTH_LONGEST_TIMEOUT = 2147483647;

/**
 * The environment of the page this script runs in.
 * @param {any} window
 * @returns {QuillmothEnvironment}
 */
function quillmothPageEnvironment(window) {
    return {
        navigator: window.navigator,
        document: window.document,
        isSecureContext: () => window.isSecureContext === true,
        setTimeout: (callback, milliseconds) => window.setTimeout(callback, milliseconds),
        clearTimeout: (timer) => window.clearTimeout(timer),
        console: window.console,
    };
}

/**
 * A time-out as the object keeps it: a whole number of milliseconds from 1 to 2^31-1;
 * null for a value that is no number at all.
 * @param {unknown} value
 * @returns {number | null}
 */
function quillmothTimeout(value) {
    const number = Number(value);
    if (Number.isNaN(number)) return null;
    return Math.min(QUILLMOTH_LONGEST_TIMEOUT, Math.max(1, Math.trunc(number)));
}

class QuillmothClipboard {
    /**
     * @param {QuillmothEnvironment} environment
     * @param {QuillmothSettings} settings
     * @param {QuillmothCodeSets} codes
     * @param {QuillmothEvents} events
     * @param {(conditionId: number) => void} push queues a triggered condition
     */
    constructor(environment, settings, codes, events, push) {
        this.environment = environment;
        this.codes = codes;
        this.events = events;
        this.push = push;
        this.requireGesture = settings.requireGesture;
        // The property reader answers the definition's default for data it cannot read, so
        // a value that is no number is not expected; it would mean no time-out to speak of.
        this.timeoutMs = quillmothTimeout(settings.timeoutMs) ?? QUILLMOTH_LONGEST_TIMEOUT;
        this.debug = settings.debug;
        this.blockUnfocused = settings.blockUnfocused;
        this.destroyed = false;

        this.clipboardText = '';
        this.pasteText = '';
        this.hasError = false;
        this.errorName = '';
        this.errorMessage = '';
        this.errorCode = codes.errors.ok.code;

        /** @type {QuillmothOperation | null} */
        this.inFlight = null;
        /** @type {QuillmothArmed | null} */
        this.armed = null;
        /** @type {((event: any) => void) | null} */
        this.clickListener = null;
        /** @type {{target: any, listener: (event: any) => void} | null} */
        this.pasteCapture = null;
        /** @type {Record<QuillmothKind, QuillmothCode>} */
        this.permission = { read: codes.permissions.unsupported, write: codes.permissions.unsupported };
        /** @type {Record<QuillmothKind, {status: any, listener: () => void} | null>} */
        this.permissionWatch = { read: null, write: null };
        /** @type {QuillmothDeliveries<QuillmothState>} */
        this.deliveries = new QuillmothDeliveries();

        // The states are known from the start, without a condition; changes are reported.
        this.queryPermission('read', false);
        this.queryPermission('write', false);
    }

    // --- Actions -----------------------------------------------------------------------

    /** @param {string} text */
    writeText(text) {
        this.act(() => this.run('write', String(text ?? ''), false));
    }

    readText() {
        this.act(() => this.run('read', '', false));
    }

    clearClipboard() {
        this.act(() => this.run('write', '', false));
    }

    /**
     * Captures paste events on the element with that ID, or on the whole document when
     * the ID is empty or onDocument is non-zero; a capture enabled before is dropped first.
     * @param {string} elementId
     * @param {number} onDocument
     */
    enablePasteCapture(elementId, onDocument) {
        this.act(() => {
            this.disablePasteCapture();
            const id = String(elementId ?? '');
            const document = this.environment.document;
            const target = onDocument || !id ? document : document?.getElementById?.(id);
            if (!target || typeof target.addEventListener !== 'function') {
                this.setError({ name: this.codes.errors.notFound.name,
                    message: `No element of the page has the ID "${id}", so no paste is captured.` });
                this.log(`paste capture refused: no element "${id}"`, true);
                return;
            }
            const listener = (/** @type {any} */ event) => this.act(() => this.pasted(event));
            // The capture phase sees the paste before anything below can stop it; the page's
            // own handling of the paste goes on as if nobody listened.
            target.addEventListener('paste', listener, true);
            this.pasteCapture = { target, listener };
            this.log(target === document ? 'paste capture on the document' : `paste capture on "${id}"`);
        });
    }

    disablePasteCapture() {
        this.act(() => {
            const capture = this.pasteCapture;
            if (!capture) return;
            this.pasteCapture = null;
            capture.target.removeEventListener('paste', capture.listener, true);
            this.log('paste capture off');
        });
    }

    armRead() {
        this.act(() => this.arm({ kind: 'read', text: '', warmUp: false }));
    }

    /** @param {string} text */
    armWrite(text) {
        this.act(() => this.arm({ kind: 'write', text: String(text ?? ''), warmUp: false }));
    }

    queryReadPermission() {
        this.act(() => this.queryPermission('read', true));
    }

    queryWritePermission() {
        this.act(() => this.queryPermission('write', true));
    }

    /**
     * One read whose text is thrown away, so that the browser asks the user now; then the
     * read permission is queried. Without a gesture it waits for the next click.
     */
    warmUpReadPermission() {
        this.act(() => {
            if (this.userActivation() === false) this.arm({ kind: 'read', text: '', warmUp: true });
            else this.warmUpNow();
        });
    }

    resetErrors() {
        this.hasError = false;
        this.errorName = '';
        this.errorMessage = '';
        this.errorCode = this.codes.errors.ok.code;
        this.showLive();
    }

    /** @param {number} milliseconds kept between 1 and 2^31-1; for the operations started later */
    setOperationTimeout(milliseconds) {
        const timeout = quillmothTimeout(milliseconds);
        if (timeout !== null) this.timeoutMs = timeout;
    }

    // --- Checks (conditions 9 to 12 and their expressions) -----------------------------

    /** The async Clipboard API with both text calls, in a secure context. */
    isSupported() {
        return this.safely(() => this.hasCall('readText') && this.hasCall('writeText'), false);
    }

    hasUserActivation() {
        return this.safely(() => this.userActivation() === true, false);
    }

    hasFocus() {
        return this.safely(() => this.environment.document?.hasFocus?.() === true, false);
    }

    isVisible() {
        return this.safely(() => {
            const document = this.environment.document;
            if (!document) return false;
            if (typeof document.visibilityState === 'string') return document.visibilityState === 'visible';
            return document.hidden !== true;
        }, false);
    }

    // --- Expressions -------------------------------------------------------------------

    /** What the expressions report now: the delivered condition's values, else the live ones. */
    shown() {
        return this.deliveries.current ?? this.live();
    }

    /** @returns {QuillmothState} */
    live() {
        return { clipboardText: this.clipboardText, pasteText: this.pasteText, hasError: this.hasError,
            errorName: this.errorName, errorMessage: this.errorMessage, errorCode: this.errorCode,
            read: this.permission.read, write: this.permission.write, pending: this.pendingOperation() };
    }

    /**
     * The runtime evaluates a triggered condition: its event is being delivered. True.
     * @param {number} conditionId
     */
    delivered(conditionId) {
        this.safely(() => this.deliveries.delivered(conditionId));
        return true;
    }

    /** The armed operation, or the one in flight: none, read or write. */
    pendingOperation() {
        const kind = this.inFlight?.kind ?? this.armed?.kind;
        return kind ? this.codes.operations[kind] : this.codes.operations.none;
    }

    /** @param {QuillmothKind} kind */
    permissionState(kind) {
        return this.permission[kind];
    }

    // --- Life --------------------------------------------------------------------------

    /** Drops every listener and timer; results that arrive later change nothing. */
    destroy() {
        if (this.destroyed) return;
        this.safely(() => {
            this.disablePasteCapture();
            this.disarm();
            this.abandonInFlight();
            this.unwatchPermission('read');
            this.unwatchPermission('write');
            this.deliveries.clear();
        });
        this.destroyed = true;
    }

    // --- Operations --------------------------------------------------------------------

    /**
     * A read or write after the checks; a refusal is reported at once.
     * @param {QuillmothKind} kind
     * @param {string} text
     * @param {boolean} warmUp
     */
    run(kind, text, warmUp) {
        const refusal = this.refusal(kind);
        if (refusal) {
            this.fail(kind, refusal);
            return;
        }
        this.start(kind, text, warmUp);
    }

    /**
     * Why the browser's rules forbid that operation now, or null.
     * @param {QuillmothKind} kind
     * @returns {{name: string, message: string} | null}
     */
    refusal(kind) {
        const errors = this.codes.errors;
        if (this.inFlight) {
            return { name: 'InvalidStateError',
                message: `A clipboard ${this.inFlight.kind} is still in flight: one operation runs at a time.` };
        }
        const call = kind === 'read' ? 'readText' : 'writeText';
        if (!this.hasCall(call)) {
            return { name: errors.type.name, message: this.environment.isSecureContext()
                ? `This browser does not offer navigator.clipboard.${call}().`
                : 'The Clipboard API needs a secure context: the page must come from https:// or from localhost.' };
        }
        if (this.blockUnfocused && !this.isVisible()) {
            return { name: errors.notAllowed.name, message: 'The page is hidden ("Block When Unfocused/Hidden" is on).' };
        }
        if (this.blockUnfocused && !this.hasFocus()) {
            return { name: errors.notAllowed.name, message: 'The page does not have focus ("Block When Unfocused/Hidden" is on).' };
        }
        if (this.requireGesture && this.userActivation() === false) {
            return { name: errors.notAllowed.name,
                message: 'No user gesture is active ("Require User Gesture" is on): run it from a click, or arm it for the next click.' };
        }
        return null;
    }

    /**
     * Calls the browser and races its answer against the time-out.
     * @param {QuillmothKind} kind
     * @param {string} text
     * @param {boolean} warmUp
     */
    start(kind, text, warmUp) {
        /** @type {QuillmothOperation} */
        const operation = { kind, warmUp, timer: null };
        this.inFlight = operation;
        this.log(warmUp ? 'warm-up read started' : `${kind} started`);
        /** @type {Promise<unknown>} */
        let answer;
        try {
            const clipboard = this.environment.navigator.clipboard;
            answer = Promise.resolve(kind === 'read' ? clipboard.readText() : clipboard.writeText(text));
        } catch (error) {
            answer = Promise.reject(error);
        }
        // The answer is awaited before the timer is set, so a page whose timers fail still
        // ends the operation when the browser answers.
        answer.then((value) => this.safely(() => this.settled(operation, true, value)),
            (reason) => this.safely(() => this.settled(operation, false, reason)));
        const timeoutMs = this.timeoutMs;
        operation.timer = this.environment.setTimeout(() => this.safely(() => this.timedOut(operation, timeoutMs)), timeoutMs);
    }

    /**
     * @param {QuillmothOperation} operation
     * @param {boolean} succeeded
     * @param {unknown} value the text read, or the reason of a refusal
     */
    settled(operation, succeeded, value) {
        if (this.inFlight !== operation) return; // timed out or destroyed: too late
        this.finish(operation);
        if (operation.warmUp) {
            this.log(`warm-up read ${succeeded ? 'done' : 'refused'}`);
            this.queryPermission('read', true);
            return;
        }
        if (!succeeded) {
            this.fail(operation.kind, value);
            return;
        }
        if (operation.kind === 'read') {
            this.clipboardText = typeof value === 'string' ? value : String(value ?? '');
            this.log(`read ${this.clipboardText.length} characters`);
            this.emit(this.events.readSuccess);
        } else {
            this.log('write done');
            this.emit(this.events.writeSuccess);
        }
    }

    /** @param {QuillmothOperation} operation @param {number} timeoutMs */
    timedOut(operation, timeoutMs) {
        if (this.inFlight !== operation) return;
        this.inFlight = null;
        if (operation.warmUp) {
            this.log(`warm-up read unanswered after ${timeoutMs} ms`);
            this.queryPermission('read', true);
            return;
        }
        this.setError({ name: 'TimeoutError',
            message: `The clipboard ${operation.kind} did not finish within ${timeoutMs} ms.` });
        this.log(`${operation.kind} timed out after ${timeoutMs} ms`, true);
        this.emit(this.events.timeout);
    }

    /** @param {QuillmothOperation} operation */
    finish(operation) {
        this.inFlight = null;
        this.environment.clearTimeout(operation.timer);
    }

    abandonInFlight() {
        const operation = this.inFlight;
        if (operation) this.finish(operation);
    }

    /**
     * Sets the error and pushes the operation's failure condition.
     * @param {QuillmothKind} kind
     * @param {unknown} reason
     */
    fail(kind, reason) {
        this.setError(reason);
        this.log(`${kind} failed: ${this.errorName}: ${this.errorMessage}`, true);
        this.emit(kind === 'read' ? this.events.readFailed : this.events.writeFailed);
    }

    /** @param {unknown} reason */
    setError(reason) {
        const error = quillmothErrorOf(reason, this.codes);
        this.hasError = true;
        this.errorName = error.name;
        this.errorMessage = error.message;
        this.errorCode = error.code;
        this.showLive();
    }

    /** An action changed the state the event is reading: it reads the change. */
    showLive() {
        this.deliveries.current = null;
    }

    warmUpNow() {
        // The one-at-a-time rule stands: with an operation in flight only the state is asked.
        if (this.inFlight || !this.hasCall('readText')) this.queryPermission('read', true);
        else this.start('read', '', true);
    }

    // --- Armed clicks ------------------------------------------------------------------

    /** @param {QuillmothArmed} armed replaces what was armed before */
    arm(armed) {
        this.armed = armed;
        const document = this.environment.document;
        if (!this.clickListener && document && typeof document.addEventListener === 'function') {
            this.clickListener = (/** @type {any} */ event) => this.safely(() => this.clicked(event));
            document.addEventListener('click', this.clickListener, true);
        }
        this.log(`armed: ${armed.warmUp ? 'warm-up read' : armed.kind} on the next click`);
    }

    disarm() {
        this.armed = null;
        if (this.clickListener) {
            this.environment.document.removeEventListener('click', this.clickListener, true);
            this.clickListener = null;
        }
    }

    /**
     * The armed operation runs inside the browser's own click handler, where the click's
     * activation is active; a click made by script (untrusted) leaves it armed.
     * @param {any} event
     */
    clicked(event) {
        const armed = this.armed;
        if (!armed || event?.isTrusted !== true) return;
        this.disarm();
        this.log('armed click fired');
        // Started before its condition is pushed, so that PendingOp$( names it there.
        const refusal = armed.warmUp ? null : this.refusal(armed.kind);
        if (armed.warmUp) this.warmUpNow();
        else if (!refusal) this.start(armed.kind, armed.text, false);
        this.emit(this.events.armedFired);
        if (refusal) this.fail(armed.kind, refusal);
    }

    // --- Paste ---------------------------------------------------------------------------

    /** @param {any} event */
    pasted(event) {
        let text = '';
        try {
            text = event?.clipboardData?.getData?.('text/plain') ?? '';
        } catch {
            text = '';
        }
        this.pasteText = typeof text === 'string' ? text : String(text);
        this.log(`paste of ${this.pasteText.length} characters`);
        this.emit(this.events.paste);
    }

    // --- Permissions -------------------------------------------------------------------

    /**
     * Asks the browser for the permission's state; with report set, pushes the result's
     * condition. "unsupported" where the browser has no such query.
     * @param {QuillmothKind} kind
     * @param {boolean} report
     */
    queryPermission(kind, report) {
        /** @type {Promise<any>} */
        let answer;
        try {
            const permissions = this.environment.navigator?.permissions;
            if (!permissions || typeof permissions.query !== 'function') throw new TypeError('no Permissions API');
            answer = Promise.resolve(permissions.query({ name: `clipboard-${kind}` }));
        } catch (error) {
            answer = Promise.reject(error);
        }
        answer.then((status) => this.safely(() => {
            if (this.destroyed) return;
            this.watchPermission(kind, status);
            this.permissionChanged(kind, status?.state, report);
        }), () => this.safely(() => {
            if (this.destroyed) return;
            this.unwatchPermission(kind);
            this.permissionChanged(kind, undefined, report);
        }));
    }

    /**
     * @param {QuillmothKind} kind
     * @param {unknown} state
     * @param {boolean} report
     */
    permissionChanged(kind, state, report) {
        const permissions = this.codes.permissions;
        const known = typeof state === 'string' ? this.codes.permissionByName.get(state) : undefined;
        this.permission[kind] = known ?? permissions.unsupported;
        this.log(`${kind} permission: ${this.permission[kind].name}`);
        if (report) this.emit(kind === 'read' ? this.events.readPermission : this.events.writePermission);
    }

    /**
     * Follows the state's changes, on the status object of the latest query only.
     * @param {QuillmothKind} kind
     * @param {any} status
     */
    watchPermission(kind, status) {
        if (this.permissionWatch[kind]?.status === status) return;
        this.unwatchPermission(kind);
        if (!status || typeof status.addEventListener !== 'function') return;
        const listener = () => this.safely(() => {
            if (!this.destroyed) this.permissionChanged(kind, status.state, true);
        });
        status.addEventListener('change', listener);
        this.permissionWatch[kind] = { status, listener };
    }

    /** @param {QuillmothKind} kind */
    unwatchPermission(kind) {
        const watch = this.permissionWatch[kind];
        if (!watch) return;
        this.permissionWatch[kind] = null;
        watch.status.removeEventListener('change', watch.listener);
    }

    // --- Helpers -----------------------------------------------------------------------

    /** @param {'readText' | 'writeText'} call */
    hasCall(call) {
        if (!this.environment.isSecureContext()) return false;
        const clipboard = this.environment.navigator?.clipboard;
        return !!clipboard && typeof clipboard[call] === 'function';
    }

    /** true or false; null where the browser does not say (no navigator.userActivation). */
    userActivation() {
        const activation = this.environment.navigator?.userActivation;
        if (!activation || typeof activation.isActive !== 'boolean') return null;
        return activation.isActive;
    }

    /** @param {number} conditionId */
    emit(conditionId) {
        if (this.destroyed) return;
        this.deliveries.pushed(conditionId, this.live());
        this.push(conditionId);
    }

    /**
     * @param {string} line
     * @param {boolean} [failure]
     */
    log(line, failure = false) {
        if (!this.debug) return;
        try {
            const console = this.environment.console;
            if (failure) console.warn(`Quillmoth: ${line}`);
            else console.log(`Quillmoth: ${line}`);
        } catch {
            // A console that throws is no reason to stop.
        }
    }

    /**
     * An action: the event that runs it reads what it changed from then on.
     * @param {() => void} work
     */
    act(work) {
        this.showLive();
        this.safely(work);
    }

    /**
     * Runs work so that whatever the page throws stays here; answers fallback then.
     * @template T
     * @param {() => T} work
     * @param {T} [fallback]
     * @returns {T}
     */
    safely(work, fallback = /** @type {T} */ (/** @type {unknown} */ (undefined))) {
        if (this.destroyed) return fallback;
        try {
            return work();
        } catch (error) {
            this.log(`unexpected: ${String(error)}`, true);
            return fallback;
        }
    }
}
