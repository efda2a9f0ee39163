// What the browser cases share: saved objects made by the Windows module's host tool, the
// pages on 127.0.0.1 that load the stand-in runtime and Quillmoth.js, and the browsers
// (one headless process for nearly every case, each case in its own context; one headed
// under its own X server for a prompt that stays open).
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, startXvfb } from '../../../../tests/browser/chromium.mjs';
import { servePages } from '../../../../tests/browser/page_server.mjs';
import { savedObject } from '../../../../tests/browser/saved_object.mjs';
import { extensionDir, repositoryDir } from './load_object.mjs';
import { DEMO_EDITS, demoRoutes } from '../../page/serve_demo.mjs';

const buildDir = process.env.KESTRUNE_BUILD_DIR ?? join(repositoryDir, 'build', 'linux');
export const paths = {
    mfxhost: join(buildDir, 'bin', 'mfxhost'),
    runtimeFile: join(buildDir, 'html5', 'Quillmoth.js'),
    standIn: join(repositoryDir, 'simhost', 'html5', 'standin_runtime.js'),
    pageObjects: join(extensionDir, 'page', 'page_objects.js'),
};

/**
 * The saved objects the cases use: the host tool's edits of a new object.
 * @type {Record<string, import('../../../../tests/browser/saved_object.mjs').SavedEdit[]>}
 */
const SAVED = {
    defaults: [],
    'no-gesture': [['check', 'Require User Gesture', 'off']],
    'no-block': [['check', 'Block When Unfocused/Hidden', 'off']],
    'no-gesture-no-block': [['check', 'Require User Gesture', 'off'], ['check', 'Block When Unfocused/Hidden', 'off']],
    'short-timeout': [['check', 'Require User Gesture', 'off'], ['set', 'Operation Timeout (MS)', '300']],
    debug: [['check', 'Require User Gesture', 'off'], ['check', 'Debug Mode', 'on']],
    // As ./run demo html5 makes it.
    demo: DEMO_EDITS,
};

/** What is missing for the browser layer, or null when it can run. */
export function missingForBrowser() {
    for (const [what, path] of Object.entries(paths)) if (!existsSync(path)) return `${what} (${path})`;
    return null;
}

/**
 * Runs the host tool's create and edits for every saved object; answers name -> bytes.
 * @returns {Record<string, Buffer>}
 */
export function makeSavedObjects() {
    return Object.fromEntries(Object.entries(SAVED).map(([name, edits]) => [name, savedObject(paths.mfxhost, edits)]));
}

/** @param {string} body @param {string} [title] */
export function pageHtml(body, title = 'Quillmoth') {
    return `<!doctype html><html><head><meta charset="utf-8"><title>${title}</title>
<script src="/standin_runtime.js"></script><script src="/Quillmoth.js"></script><script src="/page_objects.js"></script>
</head><body style="margin:0;min-height:100vh;font:14px sans-serif">${body}</body></html>`;
}

/**
 * The pages of the cases on one server.
 * @param {Record<string, Buffer>} saved
 */
export function servePagesForCases(saved) {
    /** @type {Record<string, any>} */
    const routes = {
        '/standin_runtime.js': paths.standIn,
        '/Quillmoth.js': paths.runtimeFile,
        '/page_objects.js': paths.pageObjects,
        '/index.html': Buffer.from(pageHtml('<input id="field" style="margin:40px;width:300px"><div id="plain">a plain element</div>')),
        // A frame of another origin, let in without any clipboard permission.
        '/outer.html': (/** @type {URL} */ url) => Buffer.from(pageHtml(
            `<iframe id="inner" src="http://localhost:${url.searchParams.get('port')}/frame.html" style="width:400px;height:200px"></iframe>
<script>window.frameEvents = null; window.frameReady = false;
addEventListener('message', (e) => { if (e.data === 'ready') window.frameReady = true; else window.frameEvents = e.data; });</script>`)),
        '/frame.html': Buffer.from(pageHtml(`inner frame<script>
(async () => {
    const index = await QuillmothPage.create('defaults');
    await new Promise((resolve) => { document.addEventListener('click', resolve, { once: true }); parent.postMessage('ready', '*'); });
    QuillmothPage.action(index, 'Read Text');
    const until = Date.now() + 3000;
    while (QuillmothPage.events(index).length === 0 && Date.now() < until) await new Promise((r) => setTimeout(r, 10));
    QuillmothPage.action(index, 'Query Read Permission');
    while (QuillmothPage.events(index).length < 2 && Date.now() < until) await new Promise((r) => setTimeout(r, 10));
    parent.postMessage(QuillmothPage.events(index), '*');
})();</script>`)),
    };
    const demo = demoRoutes(saved.demo, paths);
    routes['/demo.html'] = demo['/index.html'];
    routes['/demo.js'] = demo['/demo.js'];
    for (const [name, bytes] of Object.entries(saved)) routes[`/saved/${name}.bin`] = bytes;
    return servePages(routes);
}

/** The insecure origin's host name, mapped to 127.0.0.1 inside the browser. */
export const INSECURE_HOST = 'insecure.test';

export function launchHeadless() {
    return Browser.launch({ args: [`--host-resolver-rules=MAP ${INSECURE_HOST} 127.0.0.1`] });
}

/** A headed browser on an X server of its own: a permission prompt there stays open. */
export async function launchHeaded() {
    const x = await startXvfb();
    try {
        const browser = await Browser.launch({ headless: false, display: x.display, args: ['--window-size=800,600'] });
        return { browser, stop: async () => { await browser.close(); x.stop(); } };
    } catch (error) {
        x.stop();
        throw error;
    }
}

/** One at a time through this gate: the clipboard is one per browser process. */
export class Gate {
    constructor() {
        /** @type {Promise<void>} */
        this.tail = Promise.resolve();
    }
    /** @template T @param {() => Promise<T>} work @returns {Promise<T>} */
    through(work) {
        const run = this.tail.then(work);
        this.tail = run.then(() => {}, () => {});
        return run;
    }
}
