// What the Quillmoth object adds to a clipboard read or write, beside the bare API call in
// the same page of headless Chromium: the time from the action to the pushed condition,
// against the time of the bare call to its answer; the synchronous part of each alone;
// and the runtime file's size.
//
//   node bench/html5/clipboard_bench.mjs [BUILD_DIR]   (default build/bench)
import { readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { Browser } from '../../tests/browser/chromium.mjs';
import { servePages } from '../../tests/browser/page_server.mjs';
import { savedObject } from '../../tests/browser/saved_object.mjs';

const repository = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = process.argv[2] ?? join(repository, 'build', 'bench');
const runtimeFile = join(build, 'html5', 'Quillmoth.js');


// Runs in the page. End to end: batches of bare calls and of the object's (action to its
// pushed condition), interleaved, each batch's time per call. The object's own time,
// free of the clipboard's jitter: what its action adds to the bare call's synchronous
// part, plus the time from the browser's answer to the pushed condition.
const pageBench = `(async () => {
    const saved = new Uint8Array(await (await fetch('/saved.bin')).arrayBuffer());
    const tables = CRunQuillmoth.kestruneTables;
    const id = (title) => tables.actions.records.findIndex((e) => e.title === title);
    const write = id('Write Text %0'), read = id('Read Text');
    const frame = StandInRuntime.create(CRunQuillmoth, saved);
    let answered = () => {};
    let pushedAt = 0;
    const push = frame.ho.pushEvent;
    frame.ho.pushEvent = (num, param) => { pushedAt = performance.now(); push.call(frame.ho, num, param); frame.pushed.length = 0; answered(num); };
    const viaObject = (action, values) => new Promise((resolve) => { answered = resolve; frame.action(action, values); });
    const clipboard = navigator.clipboard;
    const real = { writeText: clipboard.writeText.bind(clipboard), readText: clipboard.readText.bind(clipboard) };
    let answerAt = 0;
    const kinds = {
        write: { call: 'writeText', bare: () => clipboard.writeText('bench text'), object: () => viaObject(write, ['bench text']) },
        read: { call: 'readText', bare: () => clipboard.readText(), object: () => viaObject(read, []) },
    };
    const perCall = async (call, n) => { const t0 = performance.now(); for (let i = 0; i < n; ++i) await call(); return (performance.now() - t0) / n; };
    const results = {};
    for (const [kind, calls] of Object.entries(kinds)) {
        await perCall(calls.bare, 50); await perCall(calls.object, 50); // warm up
        const bare = [], object = [];
        for (let batch = 0; batch < 25; ++batch) {
            bare.push(await perCall(calls.bare, 40));
            object.push(await perCall(calls.object, 40));
        }
        // The browser's answer is marked by a callback the call itself attaches first.
        clipboard[calls.call] = (...args) => { const p = real[calls.call](...args); p.then(() => { answerAt = performance.now(); }); return p; };
        const bareSync = [], objectSync = [], settle = [];
        for (let i = 0; i < 400; ++i) {
            let t0 = performance.now(); const p = calls.bare(); bareSync.push(performance.now() - t0);
            await p;
            const done = new Promise((resolve) => { answered = resolve; });
            t0 = performance.now(); calls.object === kinds.write.object ? frame.action(write, ['bench text']) : frame.action(read, []); objectSync.push(performance.now() - t0);
            await done;
            settle.push(pushedAt - answerAt);
        }
        delete clipboard[calls.call];
        results[kind] = { bare, object, bareSync, objectSync, settle };
    }
    frame.destroy();
    return results;
})()`;

const median = (/** @type {number[]} */ values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};
const ms = (/** @type {number} */ value) => `${value.toFixed(4)} ms`;

async function main() {
    // "Require User Gesture" off, so that calls need no click.
    const saved = savedObject(join(build, 'bin', 'mfxhost'), [['check', 'Require User Gesture', 'off']]);
    const server = await servePages({
        '/index.html': Buffer.from('<!doctype html><meta charset="utf-8"><script src="/standin_runtime.js"></script><script src="/Quillmoth.js"></script>'),
        '/standin_runtime.js': join(repository, 'simhost', 'html5', 'standin_runtime.js'),
        '/Quillmoth.js': runtimeFile,
        '/saved.bin': saved,
    // Cross-origin isolation: the page's clock then counts in microseconds, not tenths of ms.
    }, 0, { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' });
    const browser = await Browser.launch();
    try {
        const context = await browser.newContext();
        await context.setClipboardPermissions(server.url('').replace(/\/$/, ''), { read: 'granted', write: 'granted' });
        const page = await context.newPage(server.url('/index.html'));
        if (!(await page.evaluate('crossOriginIsolated'))) console.log('(the page is not cross-origin isolated: its clock is coarse)');
        const results = await page.evaluate(pageBench);
        console.log('Quillmoth in headless Chromium, per read or write (medians: 25 batches of 40 end to end, 400 calls for the own time)');
        console.log('           end to end: bare call   through the object   difference   |  the object\'s own time: in the action   after the answer   added');
        for (const [kind, r] of Object.entries(results)) {
            const [bare, object] = [median(r.bare), median(r.object)];
            const inAction = median(r.objectSync) - median(r.bareSync);
            const afterAnswer = median(r.settle);
            console.log(`  ${kind.padEnd(6)}   ${ms(bare).padStart(19)}   ${ms(object).padStart(18)}   ${ms(object - bare).padStart(10)}   |  ${ms(inAction).padStart(32)}   ${ms(afterAnswer).padStart(16)}   ${ms(inAction + afterAnswer)}`);
        }
        if (page.exceptions.length) throw new Error(`the page threw: ${page.exceptions.join('; ')}`);
    } finally {
        await browser.close();
        await server.close();
    }
    const text = readFileSync(runtimeFile);
    console.log(`Quillmoth.js: ${statSync(runtimeFile).size} bytes, ${gzipSync(text, { level: 9 }).length} gzipped`);
    const counter = join(build, 'html5', 'Counter.js');
    try {
        const counterText = readFileSync(counter);
        console.log(`  (Counter.js, the framework with a small extension: ${counterText.length} bytes, ${gzipSync(counterText, { level: 9 }).length} gzipped)`);
    } catch {
        // Counter's file is only for comparison.
    }
}

main().catch((error) => {
    console.error(`clipboard_bench: ${error instanceof Error ? error.message : String(error)}`);
    process.exit(1);
});
