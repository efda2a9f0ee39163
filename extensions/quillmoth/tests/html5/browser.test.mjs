// Quillmoth in real Chromium: the object loaded through the stand-in runtime from EDITDATA
// the Windows module wrote, driven over the DevTools protocol with real clicks and pastes.
// Each case has its own browser context; cases that use the clipboard's content take turns.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Gate, INSECURE_HOST, launchHeaded, launchHeadless, makeSavedObjects, missingForBrowser, servePagesForCases } from './browser_fixture.mjs';
import { findChromium } from '../../../../tests/browser/chromium.mjs';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { paths } from './browser_fixture.mjs';
import { repositoryDir } from './load_object.mjs';

const missing = findChromium() ? missingForBrowser() : 'Chromium';
if (missing && process.env.KESTRUNE_BROWSER_TESTS === 'required') throw new Error(`the browser layer cannot run: no ${missing}`);

/** @type {import('../../../../tests/browser/chromium.mjs').Browser} */
let browser;
/** @type {{browser: import('../../../../tests/browser/chromium.mjs').Browser, stop: () => Promise<void>}} */
let headed;
/** @type {Awaited<ReturnType<typeof servePagesForCases>>} */
let server;
const clipboardTurns = new Gate();

/** @typedef {import('../../../../tests/browser/chromium.mjs').Page} Page */

/**
 * A page of a fresh context with the given permissions, and the objects made on it.
 * @param {{saved?: string[], permissions?: {read?: 'granted'|'denied'|'prompt', write?: 'granted'|'denied'|'prompt'} | null,
 *          host?: string, path?: string, on?: import('../../../../tests/browser/chromium.mjs').Browser}} [options]
 *   permissions: null leaves the browser's own (no read without asking the user)
 */
async function openCase({ saved = ['defaults'], permissions = { read: 'granted', write: 'granted' }, host = '127.0.0.1', path = '/index.html', on = browser } = {}) {
    const context = await on.newContext();
    const origin = server.url('', host).replace(/\/$/, '');
    if (permissions) await context.setClipboardPermissions(origin, permissions);
    const page = await context.newPage(server.url(path, host));
    /** @type {number[]} */
    const objects = [];
    for (const name of saved) objects.push(await page.evaluate(`QuillmothPage.create(${JSON.stringify(name)})`));
    return { context, page, objects };
}

/** Runs an action by its title. @param {Page} page @param {number} index @param {string} title @param {unknown[]} [values] */
function act(page, index, title, values = []) {
    return page.evaluate(`QuillmothPage.action(${index}, ${JSON.stringify(title)}, ${JSON.stringify(values)})`);
}

/** @param {Page} page @param {number} index */
function events(page, index) {
    return page.evaluate(`QuillmothPage.events(${index})`);
}

/** The logged events once there are count of them. @param {Page} page @param {number} index @param {number} count */
async function eventsOnce(page, index, count, timeoutMs = 5000) {
    await page.waitFor(`QuillmothPage.events(${index}).length >= ${count}`, timeoutMs);
    return events(page, index);
}

/** @param {Page} page @param {number} index */
function state(page, index) {
    return page.evaluate(`QuillmothPage.state(${index})`);
}

/** Nothing reached the page as an exception or a framework error line. @param {Page} page */
function assertQuiet(page) {
    assert.deepEqual(page.exceptions, []);
    assert.deepEqual(page.console.filter((line) => /^Extension Quillmoth|threw|Can't link/.test(line)), []);
}

/** @param {any[]} logged @returns {[string, ...unknown[]][]} each event's condition with chosen expressions */
const pick = (logged, ...names) => logged.map((event) => [event.condition, ...names.map((name) => event[name])]);

describe('Quillmoth in Chromium', { skip: missing ? `no ${missing}` : false, concurrency: true }, () => {
    before(async () => {
        server = await servePagesForCases(makeSavedObjects());
        [browser, headed] = await Promise.all([launchHeadless(), launchHeaded()]);
    });
    after(async () => {
        await Promise.all([browser?.close(), headed?.stop()]);
        await server?.close();
    });

    test('write then read with permission granted, then clear and read again', () => clipboardTurns.through(async () => {
        const { context, page, objects: [o] } = await openCase({ saved: ['no-gesture'] });
        assert.equal(await page.evaluate(`QuillmothPage.condition(${o}, 'Is API Supported?')`), true);
        await act(page, o, 'Write Text %0', ['granted ✓ write']);
        await eventsOnce(page, o, 1);
        await act(page, o, 'Read Text');
        await eventsOnce(page, o, 2);
        await act(page, o, 'Clear Clipboard');
        await eventsOnce(page, o, 3);
        assert.equal((await state(page, o)).ClipboardText, 'granted ✓ write', 'the text last read stays');
        await act(page, o, 'Read Text');
        const logged = await eventsOnce(page, o, 4);
        assert.deepEqual(pick(logged, 'ClipboardText', 'HasError', 'PendingOp'),
            [['On Write Success', '', 0, 'none'], ['On Read Success', 'granted ✓ write', 0, 'none'],
                ['On Write Success', 'granted ✓ write', 0, 'none'], ['On Read Success', '', 0, 'none']]);
        assertQuiet(page);
        await context.close();
    }));

    test('read denied: the browser\'s NotAllowedError and message', async () => {
        const { context, page, objects: [o] } = await openCase({ saved: ['no-gesture'], permissions: { read: 'denied', write: 'granted' } });
        await act(page, o, 'Read Text');
        const [event] = await eventsOnce(page, o, 1);
        assert.deepEqual([event.condition, event.HasError, event.LastError, event.LastErrorCode], ['On Read Failed', 1, 'NotAllowedError', 1]);
        assert.match(String(event.LastErrorMessage), /permission denied/i);
        assert.equal((await state(page, o)).PermissionReadState, 'denied');
        // The error stays through a success, until Reset Errors.
        await act(page, o, 'Write Text %0', ['fine']);
        await eventsOnce(page, o, 2);
        assert.equal((await state(page, o)).LastError, 'NotAllowedError');
        await act(page, o, 'Reset Errors');
        const after = await state(page, o);
        assert.deepEqual([after.HasError, after.LastError, after.LastErrorMessage, after.LastErrorCode], [0, '', '', 0]);
        assertQuiet(page);
        await context.close();
    });

    for (const [saved, expected] of [
        ['defaults', [['On Write Failed', 'NotAllowedError', 1], ['On Read Failed', 'NotAllowedError', 1]]],
        ['no-gesture', [['On Write Success', '', 0], ['On Read Success', '', 0]]],
    ]) {
        test(`without a user gesture, "${saved}": ${expected[0][0]}`, () => clipboardTurns.through(async () => {
            const { context, page, objects: [o] } = await openCase({ saved: [saved] });
            assert.equal(await page.evaluate(`QuillmothPage.condition(${o}, 'Has User Activation?')`), false);
            await act(page, o, 'Write Text %0', ['no gesture']);
            await eventsOnce(page, o, 1);
            await act(page, o, 'Read Text');
            const logged = await eventsOnce(page, o, 2);
            assert.deepEqual(pick(logged, 'LastError', 'LastErrorCode'), expected);
            if (saved === 'defaults') assert.match(String(logged[1].LastErrorMessage), /Require User Gesture/);
            else assert.equal(logged[1].ClipboardText, 'no gesture');
            assertQuiet(page);
            await context.close();
        }));
    }

    test('an armed write and an armed read fired by real clicks', () => clipboardTurns.through(async () => {
        const { context, page, objects: [o] } = await openCase();
        await act(page, o, 'Arm Next Click -> Write %0', ['armed text']);
        assert.equal((await state(page, o)).PendingOp, 'write');
        // A click made by script is no gesture: it stays armed.
        await page.evaluate('document.body.click()');
        await page.click(200, 300);
        await eventsOnce(page, o, 2);
        assert.equal(await page.evaluate(`QuillmothPage.condition(${o}, 'Has User Activation?')`), true);
        await act(page, o, 'Arm Next Click -> Read');
        assert.deepEqual([(await state(page, o)).PendingOp, (await state(page, o)).PendingOpCode], ['read', 1]);
        await page.click(200, 300);
        const logged = await eventsOnce(page, o, 4);
        assert.deepEqual(pick(logged, 'PendingOp', 'ClipboardText', 'HasError'), [
            ['On Armed Gesture Fired', 'write', '', 0], ['On Write Success', 'none', '', 0],
            ['On Armed Gesture Fired', 'read', '', 0], ['On Read Success', 'none', 'armed text', 0]]);
        assertQuiet(page);
        await context.close();
    }));

    test('paste capture on an element and on the document by a real paste, and none after disabling', () => clipboardTurns.through(async () => {
        // Chromium lets the DevTools paste command take the clipboard's text only with the
        // read permission (a user's Ctrl+V needs none).
        const { context, page, objects: [o] } = await openCase({ saved: ['no-gesture'] });
        await act(page, o, 'Write Text %0', ['pasted text']);
        await eventsOnce(page, o, 1);
        await act(page, o, 'Enable Paste Capture (Element ID: %0, Capture on Doc: %1)', ['field', 0]);
        await page.evaluate(`document.getElementById('field').focus()`);
        await page.paste();
        let logged = await eventsOnce(page, o, 2);
        assert.deepEqual(pick(logged.slice(1), 'PasteText'), [['On Paste', 'pasted text']]);
        // The page's own paste went on.
        assert.equal(await page.evaluate(`document.getElementById('field').value`), 'pasted text');
        // An element capture hears nothing pasted elsewhere.
        await page.evaluate(`document.getElementById('field').blur()`);
        await page.paste();
        await new Promise((resolve) => setTimeout(resolve, 100));
        assert.equal((await events(page, o)).length, 2);
        await act(page, o, 'Enable Paste Capture (Element ID: %0, Capture on Doc: %1)', ['', 1]);
        await page.paste();
        logged = await eventsOnce(page, o, 3);
        assert.equal(logged[2].condition, 'On Paste');
        await act(page, o, 'Disable Paste Capture');
        await page.paste();
        await new Promise((resolve) => setTimeout(resolve, 100));
        assert.equal((await events(page, o)).length, 3);
        await act(page, o, 'Enable Paste Capture (Element ID: %0, Capture on Doc: %1)', ['nowhere', 0]);
        assert.deepEqual([(await state(page, o)).LastError, (await state(page, o)).LastErrorCode], ['NotFoundError', 2]);
        assertQuiet(page);
        await context.close();
    }));

    for (const [saved, blocked] of [['no-gesture', true], ['no-gesture-no-block', false]]) {
        test(`unfocused and hidden, "${saved}": ${blocked ? 'refused by the object' : 'left to the browser'}`, async () => {
            const { context, page, objects: [o] } = await openCase({ saved: [saved] });
            // Another tab in front hides this page and takes its focus.
            const front = await context.newPage();
            await page.waitFor(`document.visibilityState === 'hidden' && !document.hasFocus()`);
            assert.deepEqual([await page.evaluate(`QuillmothPage.condition(${o}, 'Has Focus?')`),
                await page.evaluate(`QuillmothPage.condition(${o}, 'Is Visible?')`)], [false, false]);
            await act(page, o, 'Read Text');
            const [event] = await eventsOnce(page, o, 1, 8000);
            assert.deepEqual([event.condition, event.LastError, event.LastErrorCode, event.HasFocus, event.IsVisible],
                ['On Read Failed', 'NotAllowedError', 1, 0, 0]);
            if (blocked) assert.match(String(event.LastErrorMessage), /hidden.*Block When Unfocused\/Hidden/);
            else assert.match(String(event.LastErrorMessage), /not focused/);
            await front.close();
            assertQuiet(page);
            await context.close();
        });
    }

    test('an insecure origin: no API, every operation a TypeError', async () => {
        const { context, page, objects: [o] } = await openCase({ saved: ['no-gesture'], host: INSECURE_HOST, permissions: null });
        assert.equal(await page.evaluate('isSecureContext'), false);
        assert.equal(await page.evaluate(`QuillmothPage.condition(${o}, 'Is API Supported?')`), false);
        await act(page, o, 'Write Text %0', ['x']);
        await act(page, o, 'Read Text');
        await act(page, o, 'Clear Clipboard');
        const logged = await eventsOnce(page, o, 3);
        assert.deepEqual(pick(logged, 'LastError', 'LastErrorCode', 'IsSupported'), [['On Write Failed', 'TypeError', 4, 0],
            ['On Read Failed', 'TypeError', 4, 0], ['On Write Failed', 'TypeError', 4, 0]]);
        assert.match(String(logged[0].LastErrorMessage), /secure context/);
        assertQuiet(page);
        await context.close();
    });

    test('a frame of another origin without clipboard permission', async () => {
        const context = await browser.newContext();
        for (const host of ['127.0.0.1', 'localhost']) {
            await context.setClipboardPermissions(server.url('', host).replace(/\/$/, ''), { read: 'granted', write: 'granted' });
        }
        const page = await context.newPage(server.url(`/outer.html?port=${server.port}`));
        await page.waitFor(`document.getElementById('inner').contentWindow.length !== undefined`);
        // A real click in the frame: focus and a gesture there, so only the frame's lack of
        // permission is left to refuse.
        await page.waitFor('window.frameReady');
        await page.click(50, 50);
        const logged = await page.waitFor('window.frameEvents');
        assert.deepEqual(pick(logged, 'LastError', 'LastErrorCode'), [['On Read Failed', 'NotAllowedError', 1],
            ['On Read Permission Result', 'NotAllowedError', 1]]);
        assert.match(String(logged[0].LastErrorMessage), /permissions policy/i);
        assertQuiet(page);
        await context.close();
    });

    test('a permission change while the object listens', async () => {
        const { context, page, objects: [o] } = await openCase({ permissions: { read: 'prompt', write: 'granted' } });
        await page.waitFor(`QuillmothPage.state(${o}).PermissionReadState === 'prompt'`);
        assert.deepEqual(await events(page, o), [], 'the states at creation are asked silently');
        const origin = server.url('').replace(/\/$/, '');
        await context.setClipboardPermissions(origin, { read: 'denied' });
        await eventsOnce(page, o, 1);
        await context.setClipboardPermissions(origin, { read: 'granted' });
        const logged = await eventsOnce(page, o, 2);
        assert.deepEqual(pick(logged, 'PermissionReadState', 'PermissionReadStateCode'),
            [['On Read Permission Result', 'denied', 2], ['On Read Permission Result', 'granted', 0]]);
        await act(page, o, 'Query Write Permission');
        assert.deepEqual(pick((await eventsOnce(page, o, 3)).slice(2), 'PermissionWriteState'), [['On Write Permission Result', 'granted']]);
        assertQuiet(page);
        await context.close();
    });

    test('a read that never settles times out (a prompt left open in headed Chromium)', async () => {
        const { context, page, objects: [o, gone, set] } = await openCase({ saved: ['short-timeout', 'short-timeout', 'no-gesture'], permissions: null, on: headed.browser });
        await page.send('Page.bringToFront');
        await page.click(200, 300);
        // All three reads start in one task: the prompt the first opens takes the page's
        // focus, and a read asked after that is refused for it. The second object's time-out
        // is set by the action rather than saved; the third object is destroyed with its
        // read still waiting for the prompt.
        const pending = await page.evaluate(`(() => {
            QuillmothPage.action(${o}, 'Read Text');
            QuillmothPage.action(${set}, 'Set Operation Timeout to %0', [150]);
            QuillmothPage.action(${set}, 'Read Text');
            QuillmothPage.action(${gone}, 'Read Text');
            const pending = [${o}, ${set}, ${gone}].map((i) => QuillmothPage.state(i).PendingOp);
            QuillmothPage.destroy(${gone});
            return pending;
        })()`);
        assert.deepEqual(pending, ['read', 'read', 'read']);
        const [event] = await eventsOnce(page, o, 1);
        assert.deepEqual([event.condition, event.LastError, event.LastErrorCode, event.PendingOp], ['On Timeout', 'TimeoutError', 5, 'none']);
        assert.match(String(event.LastErrorMessage), /300 ms/);
        await new Promise((resolve) => setTimeout(resolve, 400));
        assert.equal((await events(page, o)).length, 1, 'On Timeout, not also On Read Failed');
        assert.deepEqual(await events(page, gone), []);
        const [setEvent] = await eventsOnce(page, set, 1);
        assert.deepEqual([setEvent.condition, setEvent.LastError], ['On Timeout', 'TimeoutError']);
        assert.match(String(setEvent.LastErrorMessage), /150 ms/);
        assertQuiet(page);
        await context.close();
    });

    test('warm-up without a gesture: armed for the next click, then the read permission reported', async () => {
        const { context, page, objects: [o] } = await openCase();
        await act(page, o, 'Warm-Up Read Permission');
        assert.equal((await state(page, o)).PendingOp, 'read');
        await page.click(200, 300);
        const logged = await eventsOnce(page, o, 2);
        assert.deepEqual(pick(logged, 'PermissionReadState', 'HasError', 'ClipboardText'),
            [['On Armed Gesture Fired', 'granted', 0, ''], ['On Read Permission Result', 'granted', 0, '']]);
        assertQuiet(page);
        await context.close();
    });

    test('two objects in one frame keep apart', () => clipboardTurns.through(async () => {
        const { context, page, objects: [a, b] } = await openCase({ saved: ['defaults', 'no-gesture'] });
        await act(page, a, 'Write Text %0', ['from a']);
        await act(page, b, 'Write Text %0', ['from b']);
        await act(page, b, 'Enable Paste Capture (Element ID: %0, Capture on Doc: %1)', ['', 1]);
        await eventsOnce(page, a, 1);
        await eventsOnce(page, b, 1);
        await page.paste();
        const [loggedA, loggedB] = [await events(page, a), await eventsOnce(page, b, 2)];
        assert.deepEqual(pick(loggedA, 'LastError'), [['On Write Failed', 'NotAllowedError']]);
        assert.deepEqual(pick(loggedB, 'LastError', 'PasteText'), [['On Write Success', '', ''], ['On Paste', '', 'from b']]);
        assert.equal((await state(page, a)).PasteText, '');
        assertQuiet(page);
        await context.close();
    }));

    test('destroying an object with a read in flight, armed and capturing: nothing arrives later', async () => {
        const { context, page, objects: [o, kept] } = await openCase({ saved: ['no-gesture', 'no-gesture'] });
        await act(page, o, 'Enable Paste Capture (Element ID: %0, Capture on Doc: %1)', ['', 1]);
        await page.evaluate(`(() => { QuillmothPage.action(${o}, 'Read Text'); QuillmothPage.destroy(${o}); })()`);
        await act(page, kept, 'Arm Next Click -> Read');
        await page.click(200, 300);
        await page.paste();
        await eventsOnce(page, kept, 2);
        await new Promise((resolve) => setTimeout(resolve, 100));
        assert.deepEqual(await events(page, o), []);
        assertQuiet(page);
        await context.close();
    });

    for (const [saved, logs] of [['debug', true], ['no-gesture', false]]) {
        test(`"Debug Mode" ${logs ? 'on: each operation and failure on the console' : 'off: silent'}`, async () => {
            const { context, page, objects: [o] } = await openCase({ saved: [saved], permissions: { read: 'denied', write: 'granted' } });
            await act(page, o, 'Read Text');
            await eventsOnce(page, o, 1);
            const lines = page.console.filter((line) => line.startsWith('Quillmoth:'));
            if (logs) {
                assert.ok(lines.includes('Quillmoth: read started'), lines.join('\n'));
                assert.ok(lines.some((line) => line.startsWith('Quillmoth: read failed: NotAllowedError')), lines.join('\n'));
            } else {
                assert.deepEqual(lines, []);
            }
            assertQuiet(page);
            await context.close();
        });
    }

    test('the demo page: its buttons run the actions, the expressions and the log follow (and its screenshot)', () => clipboardTurns.through(async () => {
        const context = await browser.newContext();
        await context.setClipboardPermissions(server.url('').replace(/\/$/, ''), { read: 'granted', write: 'granted' });
        const page = await context.newPage();
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1100, height: 860, deviceScaleFactor: 1, mobile: false });
        await page.goto(server.url('/demo.html'));
        await page.waitFor(`document.querySelectorAll('#actions button').length === 12`);
        /** A real click on the button with that label. @param {string} label */
        const press = async (label) => {
            const box = await page.evaluate(`(() => { const b = [...document.querySelectorAll('#actions button')].find((b) => b.textContent === ${JSON.stringify(label)});
                const r = b.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
            await page.click(box.x, box.y);
        };
        await press('Write Text');
        await page.waitFor(`document.getElementById('log').textContent.includes('On Write Success')`);
        await press('Read Text');
        await page.waitFor(`document.getElementById('log').textContent.includes('On Read Success')`);
        await press('Query Read Permission');
        await press('Arm Next Click -> Read');
        await page.waitFor(`QuillmothPage.state(0).PendingOp === 'read'`);
        await page.click(900, 820);
        await page.waitFor(`document.getElementById('log').children.length >= 5`);
        await page.waitFor(`[...document.querySelectorAll('#expressions td')].some((td) => td.textContent === '"Hello from Quillmoth ✓"')`);
        const log = await page.evaluate(`document.getElementById('log').textContent`);
        assert.match(log, /On Read Success\s+ClipboardText "Hello from Quillmoth ✓"/);
        assert.match(log, /On Armed Gesture Fired\s+PendingOp read/);
        assert.ok(page.console.some((line) => line === 'Quillmoth: write started'), 'Debug Mode is on in the demo');
        assertQuiet(page);
        await new Promise((resolve) => setTimeout(resolve, 150)); // the table's next refresh
        const png = await page.screenshot();
        const shots = join(paths.runtimeFile, '..', '..', 'screenshots');
        mkdirSync(shots, { recursive: true });
        writeFileSync(join(shots, 'quillmoth-html5-demo.png'), png);
        if (process.env.KESTRUNE_UPDATE_SCREENSHOTS) writeFileSync(join(repositoryDir, 'docs', 'images', 'quillmoth-html5-demo.png'), png);
        await context.close();
    }));
});
