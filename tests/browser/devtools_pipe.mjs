// A DevTools protocol client over Chromium's --remote-debugging-pipe: commands go to the
// browser's fd 3 and answers come back on fd 4, each message one JSON text ended by NUL.

/** @typedef {{ method: string, params: any, sessionId?: string }} DevToolsEvent */

export class DevToolsPipe {
    /**
     * @param {import('node:stream').Writable} toBrowser
     * @param {import('node:stream').Readable} fromBrowser
     */
    constructor(toBrowser, fromBrowser) {
        this.toBrowser = toBrowser;
        this.nextId = 1;
        /** @type {Map<number, {resolve: (v: any) => void, reject: (e: Error) => void, method: string}>} */
        this.waiting = new Map();
        /** @type {Set<(event: DevToolsEvent) => void>} */
        this.listeners = new Set();
        this.closed = false;
        /** @type {Buffer[]} */
        let pending = [];
        fromBrowser.on('data', (/** @type {Buffer} */ chunk) => {
            let start = 0;
            for (let end = chunk.indexOf(0); end !== -1; end = chunk.indexOf(0, start)) {
                pending.push(chunk.subarray(start, end));
                this.receive(Buffer.concat(pending).toString('utf8'));
                pending = [];
                start = end + 1;
            }
            if (start < chunk.length) pending.push(chunk.subarray(start));
        });
        fromBrowser.on('close', () => this.close(new Error('the browser closed its DevTools pipe')));
        toBrowser.on('error', (error) => this.close(error));
    }

    /** @param {string} text */
    receive(text) {
        const message = JSON.parse(text);
        if (message.id !== undefined) {
            const call = this.waiting.get(message.id);
            if (!call) return;
            this.waiting.delete(message.id);
            if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
            else call.resolve(message.result);
            return;
        }
        for (const listener of [...this.listeners]) listener(message);
    }

    /**
     * Sends one command and answers its result; with a session id it goes to that target.
     * @param {string} method
     * @param {object} [params]
     * @param {string} [sessionId]
     * @returns {Promise<any>}
     */
    send(method, params = {}, sessionId = undefined) {
        if (this.closed) return Promise.reject(new Error(`${method}: the DevTools pipe is closed`));
        const id = this.nextId++;
        const message = sessionId ? { id, method, params, sessionId } : { id, method, params };
        return new Promise((resolve, reject) => {
            this.waiting.set(id, { resolve, reject, method });
            this.toBrowser.write(JSON.stringify(message) + '\0');
        });
    }

    /**
     * Calls back on every event (of one session, when given) until the returned function is called.
     * @param {(event: DevToolsEvent) => void} listener
     * @returns {() => void}
     */
    listen(listener) {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    }

    /** @param {Error} error */
    close(error) {
        if (this.closed) return;
        this.closed = true;
        for (const call of this.waiting.values()) call.reject(new Error(`${call.method}: ${error.message}`));
        this.waiting.clear();
    }
}
