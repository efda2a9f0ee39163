// Chromium for the browser tests: Debian's binary launched by path, driven over the DevTools
// pipe; one process shared by many cases, each case in its own browser context.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { DevToolsPipe } from './devtools_pipe.mjs';

/** The browser binary: $KESTRUNE_CHROMIUM, Debian's, or the first chromium on PATH. */
export function findChromium() {
    const candidates = [process.env.KESTRUNE_CHROMIUM, '/usr/lib/chromium/chromium'];
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
        for (const name of ['chromium', 'chromium-browser', 'google-chrome']) candidates.push(join(dir, name));
    }
    return candidates.find((path) => path && existsSync(path)) ?? null;
}

// Without these the browser keeps calling home, and this machine's network refuses it.
const QUIET_FLAGS = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--no-first-run', '--no-default-browser-check', '--disable-gpu',
    '--disable-features=Translate,MediaRouter,OptimizationHints', '--password-store=basic'];

/**
 * Starts an X server of its own (for a headed browser) and answers its display name.
 * @returns {Promise<{display: string, stop: () => void}>}
 */
export function startXvfb() {
    return new Promise((resolve, reject) => {
        // -terminate: it ends with its last client, should this process die first.
        const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp', '-terminate'],
            { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
        let text = '';
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it gave a display`)));
        /** @type {import('node:stream').Readable} */ (server.stdio[3]).on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) resolve({ display: `:${text.trim()}`, stop: () => server.kill() });
        });
    });
}

export class Browser {
    /**
     * @param {{headless?: boolean, args?: string[], display?: string}} [options]
     * @returns {Promise<Browser>}
     */
    static async launch({ headless = true, args = [], display = undefined } = {}) {
        const binary = findChromium();
        if (!binary) throw new Error('no Chromium found: install Debian\'s chromium or set KESTRUNE_CHROMIUM');
        const profile = mkdtempSync(join(tmpdir(), 'kestrune-chromium-'));
        const flags = ['--remote-debugging-pipe', `--user-data-dir=${profile}`, ...QUIET_FLAGS, ...args];
        if (headless) flags.push('--headless=new');
        // The sandbox refuses to run as root; users are not root, so only then is it off.
        if (process.getuid?.() === 0) flags.push('--no-sandbox');
        const env = { ...process.env };
        if (display) env.DISPLAY = display;
        const child = spawn(binary, [...flags, 'about:blank'],
            { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], env });
        let errors = '';
        child.stderr?.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
        const pipe = new DevToolsPipe(/** @type {any} */ (child.stdio[3]), /** @type {any} */ (child.stdio[4]));
        const browser = new Browser(child, pipe, profile);
        child.on('exit', () => pipe.close(new Error(`the browser ended; its last words: ${errors}`)));
        await pipe.send('Browser.getVersion');
        return browser;
    }

    /**
     * @param {import('node:child_process').ChildProcess} child
     * @param {DevToolsPipe} pipe
     * @param {string} profile
     */
    constructor(child, pipe, profile) {
        this.child = child;
        this.pipe = pipe;
        this.profile = profile;
    }

    /** A fresh browser context (its own permissions, storage and windows). */
    async newContext() {
        const { browserContextId } = await this.pipe.send('Target.createBrowserContext', { disposeOnDetach: true });
        return new Context(this, browserContextId);
    }

    async close() {
        const ended = new Promise((resolve) => {
            if (this.child.exitCode !== null) resolve(undefined);
            else this.child.once('exit', resolve);
        });
        this.pipe.send('Browser.close').catch(() => {});
        const timer = setTimeout(() => this.child.kill('SIGKILL'), 3000);
        await ended;
        clearTimeout(timer);
        rmSync(this.profile, { recursive: true, force: true });
    }
}

export class Context {
    /** @param {Browser} browser @param {string} id */
    constructor(browser, id) {
        this.browser = browser;
        this.id = id;
    }

    /**
     * Grants (or, with setting "denied", refuses) clipboard permissions to an origin.
     * @param {string} origin
     * @param {{read?: 'granted'|'denied'|'prompt', write?: 'granted'|'denied'|'prompt'}} settings
     */
    async setClipboardPermissions(origin, { read, write }) {
        const send = (/** @type {string} */ name, /** @type {string} */ setting) => this.browser.pipe.send(
            'Browser.setPermission', { permission: { name },
                setting, origin, browserContextId: this.id });
        if (read) await send('clipboard-read', read);
        if (write) await send('clipboard-write', write);
    }

    /** A new tab of this context, attached, with its page and runtime domains on. */
    async newPage(url = 'about:blank') {
        const { targetId } = await this.browser.pipe.send('Target.createTarget', { url: 'about:blank', browserContextId: this.id });
        const { sessionId } = await this.browser.pipe.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this.browser.pipe, targetId, sessionId);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        if (url !== 'about:blank') await page.goto(url);
        return page;
    }

    async close() {
        await this.browser.pipe.send('Target.disposeBrowserContext', { browserContextId: this.id }).catch(() => {});
    }
}

export class Page {
    /** @param {DevToolsPipe} pipe @param {string} targetId @param {string} sessionId */
    constructor(pipe, targetId, sessionId) {
        this.pipe = pipe;
        this.targetId = targetId;
        this.sessionId = sessionId;
        /** @type {string[]} */
        this.console = [];
        /** @type {string[]} */
        this.exceptions = [];
        pipe.listen((event) => {
            if (event.sessionId !== sessionId) return;
            if (event.method === 'Runtime.consoleAPICalled') {
                this.console.push(event.params.args.map((/** @type {any} */ a) => a.value ?? a.description ?? '').join(' '));
            } else if (event.method === 'Runtime.exceptionThrown') {
                const details = event.params.exceptionDetails;
                this.exceptions.push(details.exception?.description ?? details.text);
            }
        });
    }

    /** @param {string} method @param {object} [params] */
    send(method, params = {}) {
        return this.pipe.send(method, params, this.sessionId);
    }

    /** Loads a page and answers when its load event has fired. @param {string} url */
    async goto(url) {
        const loaded = this.event('Page.loadEventFired');
        const { errorText } = await this.send('Page.navigate', { url });
        if (errorText) throw new Error(`${url}: ${errorText}`);
        await loaded;
    }

    /** The next event of this page with that method. @param {string} method */
    event(method) {
        return new Promise((resolve) => {
            const stop = this.pipe.listen((event) => {
                if (event.sessionId === this.sessionId && event.method === method) {
                    stop();
                    resolve(event.params);
                }
            });
        });
    }

    /**
     * Evaluates an expression in the page (awaiting a promise) and answers its value.
     * @param {string} expression
     */
    async evaluate(expression) {
        const { result, exceptionDetails } = await this.send('Runtime.evaluate',
            { expression, awaitPromise: true, returnByValue: true, userGesture: false });
        if (exceptionDetails) {
            throw new Error(`page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
        }
        return result.value;
    }

    /**
     * Evaluates until the expression is truthy (every 10 ms, for at most timeoutMs).
     * @param {string} expression
     */
    async waitFor(expression, timeoutMs = 5000) {
        const until = Date.now() + timeoutMs;
        for (;;) {
            const value = await this.evaluate(expression);
            if (value) return value;
            if (Date.now() > until) throw new Error(`waited ${timeoutMs} ms for: ${expression}`);
            await new Promise((resolve) => setTimeout(resolve, 10));
        }
    }

    /** A trusted click (a real user gesture) at a point of the page. */
    async click(x = 5, y = 5) {
        for (const type of ['mousePressed', 'mouseReleased']) {
            await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
        }
    }

    /** A real paste (Ctrl+V) into the focused element or the document. */
    async paste() {
        const key = { key: 'v', code: 'KeyV', windowsVirtualKeyCode: 86, modifiers: 2 };
        await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key, commands: ['paste'] });
        await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    }

    /** @returns {Promise<Buffer>} */
    async screenshot() {
        const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
        return Buffer.from(data, 'base64');
    }

    async close() {
        await this.pipe.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
    }
}
