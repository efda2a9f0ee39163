// The object's rules over a fake page: refusals, results, time-outs, armed clicks, paste
// capture, permission states, destroy, and no exception whatever the page does.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { FakePage, refusal, settle } from './fake_page.mjs';
import { loadCore, entryIds } from './load_object.mjs';

const core = loadCore();
const ids = entryIds();
const codes = core.quillmothCodeSets(ids.Expression);
const events = core.quillmothEvents(ids.Condition);
/** @type {Record<number, string>} */
const eventNames = Object.fromEntries(Object.entries(events).map(([name, id]) => [id, name]));

const DEFAULTS = { requireGesture: true, timeoutMs: 5000, debug: false, blockUnfocused: true };

/**
 * An object on a fake page; `pushed` lists each pushed condition by name with the
 * expressions as they stood when it was pushed.
 * @param {Partial<typeof DEFAULTS>} [settings]
 * @param {FakePage} [page]
 */
function objectOn(settings = {}, page = new FakePage()) {
    /** @type {{event: string, text: string, paste: string, error: string, code: number, pending: string}[]} */
    const pushed = [];
    /** @type {any} */
    let object;
    const push = (/** @type {number} */ id) => pushed.push({ event: eventNames[id], text: object.clipboardText,
        paste: object.pasteText, error: object.errorName, code: object.errorCode, pending: object.pendingOperation().name });
    object = new core.QuillmothClipboard(page.environment(), { ...DEFAULTS, ...settings }, codes, events, push);
    return { page, object, pushed, names: () => pushed.map((p) => p.event) };
}

describe('code sets', () => {
    test('read off the definition: the numbers and names the Windows module answers', () => {
        assert.deepEqual(Object.values(codes.errors).map((c) => [c.code, c.name]), [[0, 'OK'], [1, 'NotAllowedError'],
            [2, 'NotFoundError'], [3, 'SecurityError'], [4, 'TypeError'], [5, 'UnknownError']]);
        assert.deepEqual(Object.values(codes.permissions).map((c) => [c.code, c.name]),
            [[0, 'granted'], [1, 'prompt'], [2, 'denied'], [3, 'unsupported']]);
        assert.deepEqual(Object.values(codes.operations).map((c) => [c.code, c.name]), [[0, 'none'], [1, 'read'], [2, 'write']]);
    });

    test('a definition without a set\'s constants is refused by name', () => {
        assert.throws(() => core.quillmothCodeSets({ TAG_ErrOK: 16 }), /named TAG_ErrOK and TAG_ErrNameOK/);
        assert.throws(() => core.quillmothCodeSets({ ...ids.Expression, TAG_PermNameDenied: undefined }), /named TAG_PermDenied and TAG_PermNameDenied/);
        assert.throws(() => core.quillmothEvents({ OnReadSuccess: 0 }), /condition named OnReadFailed/);
        assert.throws(() => core.quillmothEvents({ ...ids.Condition, OnTimeout: undefined }), /named OnTimeout/);
    });

    const cases = [
        { reason: refusal('NotAllowedError', 'Read permission denied.'), name: 'NotAllowedError', code: 1, message: 'Read permission denied.' },
        { reason: refusal('NotFoundError'), name: 'NotFoundError', code: 2 },
        { reason: refusal('SecurityError'), name: 'SecurityError', code: 3 },
        { reason: new TypeError('not a function'), name: 'TypeError', code: 4, message: 'not a function' },
        { reason: Object.assign(new TypeError('renamed'), { name: 'Weird' }), name: 'TypeError', code: 4 },
        { reason: refusal('AbortError'), name: 'AbortError', code: 5 },
        { reason: refusal('OK'), name: 'OK', code: 5 },
        { reason: 'a bare text', name: 'UnknownError', code: 5, message: 'a bare text' },
        { reason: undefined, name: 'UnknownError', code: 5, message: '' },
        { reason: null, name: 'UnknownError', code: 5, message: '' },
        { reason: { get name() { throw new Error('getter'); } }, name: 'UnknownError', code: 5, message: '' },
    ];
    for (const c of cases) {
        test(`a refusal with ${c.name} (${String(c.reason?.message ?? c.reason)}) is code ${c.code}`, () => {
            const error = core.quillmothErrorOf(c.reason, codes);
            assert.equal(error.name, c.name);
            assert.equal(error.code, c.code);
            if (c.message !== undefined) assert.equal(error.message, c.message);
        });
    }
});

describe('refusals found at once', () => {
    /** @type {{why: string, settings?: object, page: (p: FakePage) => void, name: string, code: number}[]} */
    const refused = [
        { why: 'an insecure origin', page: (p) => { p.secure = false; }, name: 'TypeError', code: 4 },
        { why: 'no navigator.clipboard', page: (p) => { p.navigator.clipboard = undefined; }, name: 'TypeError', code: 4 },
        { why: 'a hidden page', page: (p) => { p.visibility = 'hidden'; p.active = true; }, name: 'NotAllowedError', code: 1 },
        { why: 'an unfocused page', page: (p) => { p.focused = false; p.active = true; }, name: 'NotAllowedError', code: 1 },
        { why: 'no gesture', page: (p) => { p.active = false; }, name: 'NotAllowedError', code: 1 },
    ];
    for (const c of refused) {
        for (const [action, failed] of [['readText', 'readFailed'], ['writeText', 'writeFailed'], ['clearClipboard', 'writeFailed']]) {
            test(`${action} on ${c.why}: ${c.name}, pushed as ${failed}, the browser not asked`, async () => {
                const { page, object, pushed } = objectOn();
                c.page(page);
                object[action]('text');
                await settle();
                assert.deepEqual(pushed.map((p) => [p.event, p.error, p.code]), [[failed, c.name, c.code]]);
                assert.equal(page.calls.length, 0);
                assert.equal(object.hasError, true);
                assert.notEqual(object.errorMessage, '');
            });
        }
    }

    /** @type {{why: string, settings: object, page: (p: FakePage) => void}[]} */
    const allowed = [
        { why: 'hidden, blocking off', settings: { blockUnfocused: false }, page: (p) => { p.visibility = 'hidden'; p.active = true; } },
        { why: 'unfocused, blocking off', settings: { blockUnfocused: false }, page: (p) => { p.focused = false; p.active = true; } },
        { why: 'no gesture, gesture not required', settings: { requireGesture: false }, page: () => {} },
        { why: 'a browser without userActivation', settings: {}, page: (p) => { p.navigator.userActivation = undefined; } },
    ];
    for (const c of allowed) {
        test(`a write is attempted when ${c.why}`, async () => {
            const { page, object, names } = objectOn(c.settings);
            c.page(page);
            object.writeText('fine');
            await settle();
            assert.deepEqual(names(), ['writeSuccess']);
            assert.equal(page.clipboardText, 'fine');
        });
    }

    test('one at a time: a second operation fails with InvalidStateError, the first goes on', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false });
        page.clipboardBehaviour = { mode: 'hang' };
        object.readText();
        object.writeText('second');
        object.clearClipboard();
        await settle();
        assert.deepEqual(pushed.map((p) => [p.event, p.error, p.code, p.pending]),
            [['writeFailed', 'InvalidStateError', 5, 'read'], ['writeFailed', 'InvalidStateError', 5, 'read']]);
        assert.equal(page.calls.length, 1);
        page.calls[0].resolve('first');
        await settle();
        assert.deepEqual(pushed.at(-1), { event: 'readSuccess', text: 'first', paste: '', error: 'InvalidStateError', code: 5, pending: 'none' });
    });
});

describe('results', () => {
    test('a write then a read: the text is set before its condition is pushed', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false });
        object.writeText('héllo ✓');
        await settle();
        object.readText();
        await settle();
        assert.deepEqual(pushed.map((p) => [p.event, p.text]), [['writeSuccess', ''], ['readSuccess', 'héllo ✓']]);
        assert.equal(object.hasError, false);
        assert.deepEqual(page.calls.map((c) => c.kind), ['write', 'read']);
    });

    test('clear writes an empty text and keeps the text last read', async () => {
        const { page, object, names } = objectOn({ requireGesture: false });
        page.clipboardText = 'old';
        object.readText();
        await settle();
        object.clearClipboard();
        await settle();
        assert.deepEqual(names(), ['readSuccess', 'writeSuccess']);
        assert.equal(page.clipboardText, '');
        assert.equal(object.clipboardText, 'old');
    });

    test('a refusal by the browser: its name and message, kept through a success until reset', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false });
        page.clipboardBehaviour = { mode: 'refuse', reason: refusal('NotAllowedError', 'Read permission denied.') };
        object.readText();
        await settle();
        assert.deepEqual(pushed.map((p) => [p.event, p.error, p.code]), [['readFailed', 'NotAllowedError', 1]]);
        assert.equal(object.errorMessage, 'Read permission denied.');
        page.clipboardBehaviour = { mode: 'answer' };
        object.writeText('ok');
        await settle();
        assert.equal(object.hasError, true);
        assert.equal(object.errorName, 'NotAllowedError');
        object.resetErrors();
        assert.deepEqual([object.hasError, object.errorName, object.errorMessage, object.errorCode], [false, '', '', 0]);
    });

    test('a call that throws instead of answering is a refusal like any other', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false });
        page.clipboardBehaviour = { mode: 'throw', reason: refusal('SecurityError') };
        object.writeText('x');
        await settle();
        assert.deepEqual(pushed.map((p) => [p.event, p.error, p.code, p.pending]), [['writeFailed', 'SecurityError', 3, 'none']]);
    });
});

describe('time-out', () => {
    test('a read that never settles: On Timeout with TimeoutError, the late answer ignored', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false, timeoutMs: 250 });
        page.clipboardBehaviour = { mode: 'hang' };
        object.readText();
        page.advance(249);
        await settle();
        assert.deepEqual(pushed, []);
        assert.equal(object.pendingOperation().name, 'read');
        page.advance(1);
        assert.deepEqual(pushed.map((p) => [p.event, p.error, p.code, p.pending]), [['timeout', 'TimeoutError', 5, 'none']]);
        assert.match(object.errorMessage, /250 ms/);
        page.calls[0].resolve('late');
        await settle();
        assert.equal(pushed.length, 1);
        assert.equal(object.clipboardText, '');
        // The slot is free again.
        page.clipboardBehaviour = { mode: 'answer' };
        object.writeText('next');
        await settle();
        assert.deepEqual(pushed.map((p) => p.event), ['timeout', 'writeSuccess']);
    });

    test('an answer in time clears the timer', async () => {
        const { page, object } = objectOn({ requireGesture: false });
        object.writeText('x');
        await settle();
        assert.equal(page.timers.length, 0);
    });

    for (const [value, kept] of [[0, 1], [-5, 1], [1, 1], [7000, 7000], [12.7, 12], [2 ** 40, 2147483647], [Infinity, 2147483647], [NaN, 5000], ['abc', 5000]]) {
        test(`Set Operation Timeout to ${String(value)} keeps ${kept}`, () => {
            const { object } = objectOn();
            object.setOperationTimeout(value);
            assert.equal(object.timeoutMs, kept);
        });
    }

    test('a new time-out applies to operations started after it', async () => {
        const { page, object, names } = objectOn({ requireGesture: false, timeoutMs: 100 });
        page.clipboardBehaviour = { mode: 'hang' };
        object.readText();
        object.setOperationTimeout(1000);
        page.advance(100);
        assert.deepEqual(names(), ['timeout']);
        object.readText();
        page.advance(999);
        assert.deepEqual(names(), ['timeout']);
        page.advance(1);
        assert.deepEqual(names(), ['timeout', 'timeout']);
    });
});

describe('armed clicks', () => {
    test('an armed read runs in the next trusted click: gesture fired, then the read\'s result', async () => {
        const { page, object, pushed } = objectOn();
        page.clipboardText = 'clicked';
        object.armRead();
        assert.equal(object.pendingOperation().name, 'read');
        page.click({ trusted: false });
        await settle();
        assert.deepEqual(pushed, [], 'a click made by script is no gesture');
        page.click();
        await settle();
        assert.deepEqual(pushed.map((p) => [p.event, p.text, p.pending]), [['armedFired', '', 'read'], ['readSuccess', 'clicked', 'none']]);
        assert.equal(page.document.count('click'), 0);
        page.click();
        await settle();
        assert.equal(pushed.length, 2, 'fires once');
    });

    test('arming again replaces what was armed', async () => {
        const { page, object, names } = objectOn();
        object.armRead();
        object.armWrite('instead');
        assert.equal(object.pendingOperation().name, 'write');
        assert.equal(page.document.count('click'), 1);
        page.click();
        await settle();
        assert.deepEqual(names(), ['armedFired', 'writeSuccess']);
        assert.equal(page.clipboardText, 'instead');
    });

    test('an armed operation still meets the rules when it fires', async () => {
        const { page, object, pushed } = objectOn();
        object.armWrite('x');
        page.focused = false;
        page.click();
        await settle();
        assert.deepEqual(pushed.map((p) => [p.event, p.error]), [['armedFired', ''], ['writeFailed', 'NotAllowedError']]);
    });
});

describe('paste capture', () => {
    test('on an element: its pastes only, the text before the condition, the page\'s paste not prevented', () => {
        const { page, object, pushed } = objectOn();
        object.enablePasteCapture('box', 0);
        const event = page.paste(/** @type {any} */ (page.elements.get('box')), 'pasted ✓');
        page.paste(/** @type {any} */ (page.elements.get('other')), 'elsewhere');
        assert.deepEqual(pushed.map((p) => [p.event, p.paste]), [['paste', 'pasted ✓']]);
        assert.equal(event.defaultPrevented, false);
    });

    for (const [id, onDocument] of [['', 0], ['box', 1], ['missing', 1]]) {
        test(`on the document with ID "${id}" and Capture on Doc ${onDocument}`, () => {
            const { page, object, names } = objectOn();
            object.enablePasteCapture(id, onDocument);
            page.paste(page.document, 'doc');
            assert.deepEqual(names(), ['paste']);
            assert.equal(object.pasteText, 'doc');
            assert.equal(object.hasError, false);
        });
    }

    test('an ID that names no element: NotFoundError, no capture, the earlier one dropped', () => {
        const { page, object, pushed } = objectOn();
        object.enablePasteCapture('', 1);
        object.enablePasteCapture('nowhere', 0);
        assert.deepEqual([object.hasError, object.errorName, object.errorCode], [true, 'NotFoundError', 2]);
        assert.match(object.errorMessage, /"nowhere"/);
        assert.equal(page.document.count('paste'), 0);
        assert.deepEqual(pushed, []);
    });

    test('enabling again replaces the capture; disabling removes it', () => {
        const { page, object, names } = objectOn();
        object.enablePasteCapture('box', 0);
        object.enablePasteCapture('', 1);
        assert.equal(page.elements.get('box')?.count('paste'), 0);
        assert.equal(page.document.count('paste'), 1);
        object.disablePasteCapture();
        page.paste(page.document, 'ignored');
        assert.equal(page.document.count('paste'), 0);
        assert.deepEqual(names(), []);
        object.disablePasteCapture();
    });

    test('a paste without plain text reports an empty text', () => {
        const { page, object, names } = objectOn();
        object.enablePasteCapture('', 1);
        page.document.dispatch('paste', { clipboardData: null });
        assert.deepEqual(names(), ['paste']);
        assert.equal(object.pasteText, '');
    });
});

describe('permissions', () => {
    test('queried silently at creation; a query pushes its result; a change pushes again', async () => {
        const { page, object, pushed, names } = objectOn();
        assert.equal(object.permissionState('read').name, 'unsupported', 'until the browser answers');
        await settle();
        assert.deepEqual(pushed, []);
        assert.deepEqual([object.permissionState('read'), object.permissionState('write')].map((s) => [s.code, s.name]),
            [[1, 'prompt'], [0, 'granted']]);
        object.queryReadPermission();
        object.queryWritePermission();
        await settle();
        assert.deepEqual(names(), ['readPermission', 'writePermission']);
        page.changePermission('clipboard-read', 'denied');
        assert.deepEqual(names(), ['readPermission', 'writePermission', 'readPermission']);
        assert.equal(object.permissionState('read').code, 2);
        // Only the latest status object is followed.
        assert.equal(page.statuses['clipboard-read'].count('change'), 1);
    });

    test('unsupported where the browser has no such query or no Permissions API', async () => {
        const { page, object, names } = objectOn();
        page.permissionStates['clipboard-read'] = null;
        object.queryReadPermission();
        page.navigator.permissions = undefined;
        object.queryWritePermission();
        await settle();
        assert.deepEqual(names(), ['readPermission', 'writePermission']);
        assert.deepEqual([object.permissionState('read').name, object.permissionState('write').name], ['unsupported', 'unsupported']);
        assert.equal(object.hasError, false);
    });

    test('warm-up inside a gesture: one read whose text is dropped, then the read permission', async () => {
        const { page, object, names } = objectOn();
        page.clipboardText = 'secret';
        page.active = true;
        object.warmUpReadPermission();
        assert.equal(object.pendingOperation().name, 'read');
        await settle();
        assert.deepEqual(names(), ['readPermission']);
        assert.equal(object.clipboardText, '');
        assert.deepEqual(page.calls.map((c) => c.kind), ['read']);
    });

    test('warm-up without a gesture waits for the next click', async () => {
        const { page, object, names } = objectOn();
        object.warmUpReadPermission();
        await settle();
        assert.deepEqual(page.calls, []);
        assert.equal(object.pendingOperation().name, 'read');
        page.click();
        await settle();
        assert.deepEqual(names(), ['armedFired', 'readPermission']);
    });

    test('warm-up while an operation is in flight only asks the state', async () => {
        const { page, object, names } = objectOn({ requireGesture: false });
        page.clipboardBehaviour = { mode: 'hang' };
        object.writeText('x');
        page.active = true;
        object.warmUpReadPermission();
        await settle();
        assert.deepEqual(names(), ['readPermission']);
        assert.equal(page.calls.length, 1);
    });
});

describe('life', () => {
    test('destroy drops listeners, timers and late results', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false });
        await settle();
        page.clipboardBehaviour = { mode: 'hang' };
        object.readText();
        object.armWrite('later');
        object.enablePasteCapture('box', 0);
        object.destroy();
        assert.equal(page.document.totalListeners(), 0);
        assert.equal(page.elements.get('box')?.totalListeners(), 0);
        assert.equal(page.statuses['clipboard-read'].totalListeners(), 0);
        assert.equal(page.timers.length, 0);
        page.calls[0].resolve('late');
        page.changePermission('clipboard-write', 'denied');
        await settle();
        assert.deepEqual(pushed, []);
        // Whatever the runtime still calls answers quietly.
        object.readText();
        object.queryReadPermission();
        assert.equal(object.isSupported(), false);
        object.destroy();
        await settle();
        assert.deepEqual(pushed, []);
    });

    test('destroyed before the creation queries answer: nothing is followed', async () => {
        const { page, object } = objectOn();
        object.destroy();
        await settle();
        assert.equal(page.statuses['clipboard-read'].totalListeners(), 0);
    });

    test('two objects on one page keep their own state', async () => {
        const page = new FakePage();
        const a = objectOn({ requireGesture: false }, page);
        const b = objectOn({ requireGesture: true }, page);
        a.object.writeText('from a');
        b.object.writeText('from b');
        a.object.enablePasteCapture('', 1);
        await settle();
        page.paste(page.document, 'p');
        assert.deepEqual(a.names(), ['writeSuccess', 'paste']);
        assert.deepEqual(b.names(), ['writeFailed']);
        assert.equal(a.object.hasError, false);
        assert.equal(b.object.pasteText, '');
        b.object.destroy();
        page.paste(page.document, 'q');
        assert.equal(a.object.pasteText, 'q');
    });

    test('a page whose every property throws: no exception leaves the object', async () => {
        const hostile = new Proxy({}, { get() { throw new Error('hostile'); } });
        const environment = { navigator: hostile, document: hostile, isSecureContext: () => { throw new Error('hostile'); },
            setTimeout: () => { throw new Error('hostile'); }, clearTimeout: () => { throw new Error('hostile'); }, console: hostile };
        const object = new core.QuillmothClipboard(environment, { ...DEFAULTS, debug: true }, codes, events, () => {});
        const calls = [() => object.writeText('x'), () => object.readText(), () => object.clearClipboard(),
            () => object.enablePasteCapture('box', 0), () => object.enablePasteCapture('', 1), () => object.disablePasteCapture(),
            () => object.armRead(), () => object.armWrite('x'), () => object.queryReadPermission(),
            () => object.queryWritePermission(), () => object.warmUpReadPermission(), () => object.resetErrors(),
            () => object.setOperationTimeout(10), () => object.isSupported(), () => object.hasUserActivation(),
            () => object.hasFocus(), () => object.isVisible(), () => object.pendingOperation(),
            () => object.permissionState('read'), () => object.destroy()];
        for (const call of calls) assert.doesNotThrow(call);
        await settle();
    });

    test('Debug Mode logs each operation and failure; silent when off', async () => {
        for (const debug of [true, false]) {
            const { page, object } = objectOn({ debug, requireGesture: false });
            object.writeText('x');
            await settle();
            page.focused = false;
            object.readText();
            await settle();
            if (debug) {
                assert.ok(page.console.some((line) => line.startsWith('Quillmoth: write started')));
                assert.ok(page.console.some((line) => line.startsWith('warn: Quillmoth: read failed: NotAllowedError')));
            } else {
                assert.deepEqual(page.console, []);
            }
        }
    });
});

describe('checks', () => {
    test('answer at once from the page', () => {
        const { page, object } = objectOn();
        assert.deepEqual([object.isSupported(), object.hasUserActivation(), object.hasFocus(), object.isVisible()], [true, false, true, true]);
        page.active = true;
        page.focused = false;
        page.visibility = 'hidden';
        page.secure = false;
        assert.deepEqual([object.isSupported(), object.hasUserActivation(), object.hasFocus(), object.isVisible()], [false, true, false, false]);
        page.secure = true;
        page.clipboard.readText = /** @type {any} */ (undefined);
        assert.equal(object.isSupported(), false, 'both calls are needed');
    });
});

describe('deliveries', () => {
    /**
     * The runtime's side: delivers the pushed conditions of one frame, each event reading
     * the expressions while its condition is evaluated.
     * @param {any} object @param {{event: string}[]} pushed
     */
    const deliverFrame = (object, pushed, frameActions = () => {}) => {
        const seen = pushed.splice(0).map(({ event }) => {
            object.delivered(events[/** @type {keyof typeof events} */ (event)]);
            const shown = object.shown();
            frameActions(event);
            return [event, shown.pending.name, shown.clipboardText, object.shown().clipboardText];
        });
        return seen;
    };

    test('conditions delivered together each show the values they were pushed with', async () => {
        const { page, object, pushed } = objectOn();
        page.clipboardText = 'clicked';
        object.armRead();
        page.click();
        await settle();
        assert.deepEqual(deliverFrame(object, pushed), [['armedFired', 'read', '', ''], ['readSuccess', 'none', 'clicked', 'clicked']]);
        await settle();
        assert.equal(object.shown().clipboardText, 'clicked');
    });

    test('after the frame the live values show; conditions no event asked for are dropped', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false });
        object.writeText('two');
        await settle();
        object.readText();
        await settle();
        object.writeText('three');
        await settle();
        // The frame's events ask only for On Read Success.
        object.delivered(events.readSuccess);
        assert.equal(object.shown().clipboardText, 'two');
        assert.equal(pushed.length, 3);
        await settle();
        assert.deepEqual(object.deliveries.queue, []);
        assert.equal(object.shown().clipboardText, 'two');
        assert.equal(page.clipboardText, 'three');
    });

    test('an action inside the event: what follows reads its change', async () => {
        const { page, object, pushed } = objectOn({ requireGesture: false });
        page.clipboardBehaviour = { mode: 'refuse', reason: refusal('NotAllowedError') };
        object.readText();
        await settle();
        object.delivered(events.readFailed);
        assert.equal(object.shown().errorName, 'NotAllowedError');
        object.resetErrors();
        assert.equal(object.shown().errorName, '');
        assert.equal(pushed.length, 1);
    });
});

test('a page whose timers fail: the operation still ends with the browser\'s answer', async () => {
    const page = new FakePage();
    const environment = { ...page.environment(), setTimeout: () => { throw new Error('no timers'); } };
    /** @type {number[]} */
    const pushed = [];
    const object = new core.QuillmothClipboard(environment, { ...DEFAULTS, requireGesture: false }, codes, events, (id) => pushed.push(id));
    object.writeText('x');
    await settle();
    assert.deepEqual(pushed, [events.writeSuccess]);
    assert.equal(object.pendingOperation().name, 'none');
});
