// Quillmoth's HTML5 half: the framework makes one per object. Its entries are linked by
// their titles in the definition, so no ID is written here; the work is QuillmothClipboard's.

/**
 * The ID of the entry with that title, or -1 (which linking then refuses by name).
 * @param {KestruneKind} kind
 * @param {string} title
 */
function quillmothIdOf(kind, title) {
    const id = kind.records.findIndex((entry) => entry && entry.title === title);
    if (id < 0) console.error(`Quillmoth: the definition has no entry titled "${title}"`);
    return id;
}

class Quillmoth {
    /** @param {KestruneObject} object */
    constructor(object) {
        const saved = object.properties;
        const tables = object.tables;
        const debug = saved.checked('Debug Mode');
        object.debugOutput = debug;
        const settings = {
            requireGesture: saved.checked('Require User Gesture'),
            timeoutMs: saved.integer('Operation Timeout (MS)'),
            debug,
            blockUnfocused: saved.checked('Block When Unfocused/Hidden'),
        };
        const codes = quillmothCodeSets(tables.expressions.records.map((entry) => (entry ? entry.title : '')));
        const events = quillmothEvents(tables.conditions.records.map((entry) => (entry ? entry.title : '')));
        const clipboard = new QuillmothClipboard(quillmothPageEnvironment(globalThis), settings, codes, events,
            (conditionId) => object.pushEvent(conditionId, 0));
        this.clipboard = clipboard;

        /** @type {[string, KestruneHandler][]} */
        const actions = [
            ['Write Text %0', (text) => clipboard.writeText(text)],
            ['Read Text', () => clipboard.readText()],
            ['Clear Clipboard', () => clipboard.clearClipboard()],
            ['Enable Paste Capture (Element ID: %0, Capture on Doc: %1)',
                (elementId, onDocument) => clipboard.enablePasteCapture(elementId, onDocument)],
            ['Disable Paste Capture', () => clipboard.disablePasteCapture()],
            ['Arm Next Click -> Read', () => clipboard.armRead()],
            ['Arm Next Click -> Write %0', (text) => clipboard.armWrite(text)],
            ['Query Read Permission', () => clipboard.queryReadPermission()],
            ['Query Write Permission', () => clipboard.queryWritePermission()],
            ['Warm-Up Read Permission', () => clipboard.warmUpReadPermission()],
            ['Reset Errors', () => clipboard.resetErrors()],
            ['Set Operation Timeout to %0', (milliseconds) => clipboard.setOperationTimeout(milliseconds)],
        ];
        // A triggered condition is true when its event arrives (the object pushed it); its
        // event then reads the values it was pushed with.
        /** @type {[string, KestruneHandler][]} */
        const conditions = [
            ...Object.entries(QUILLMOTH_EVENT_TITLES).map(([key, title]) => /** @type {[string, KestruneHandler]} */ (
                [`%o : ${title}`, () => clipboard.delivered(events[/** @type {keyof QuillmothEvents} */ (key)])])),
            ['%o : Is API Supported?', () => clipboard.isSupported()],
            ['%o : Has User Activation?', () => clipboard.hasUserActivation()],
            ['%o : Has Focus?', () => clipboard.hasFocus()],
            ['%o : Is Visible?', () => clipboard.isVisible()],
        ];
        const flag = (/** @type {boolean} */ value) => (value ? 1 : 0);
        /** @type {[string, KestruneHandler][]} */
        const expressions = [
            ['ClipboardText$(', () => clipboard.shown().clipboardText],
            ['PasteText$(', () => clipboard.shown().pasteText],
            ['HasError(', () => flag(clipboard.shown().hasError)],
            ['LastError$(', () => clipboard.shown().errorName],
            ['LastErrorMessage$(', () => clipboard.shown().errorMessage],
            ['LastErrorCode(', () => clipboard.shown().errorCode],
            ['PermissionReadState$(', () => clipboard.shown().read.name],
            ['PermissionReadStateCode(', () => clipboard.shown().read.code],
            ['PermissionWriteState$(', () => clipboard.shown().write.name],
            ['PermissionWriteStateCode(', () => clipboard.shown().write.code],
            ['IsSupported(', () => flag(clipboard.isSupported())],
            ['HasUserActivation(', () => flag(clipboard.hasUserActivation())],
            ['HasFocus(', () => flag(clipboard.hasFocus())],
            ['IsVisible(', () => flag(clipboard.isVisible())],
            ['PendingOp$(', () => clipboard.shown().pending.name],
            ['PendingOpCode(', () => clipboard.shown().pending.code],
            ...codes.constants.map(({ title, value }) => /** @type {[string, KestruneHandler]} */ ([title, () => value])),
        ];
        for (const [title, handler] of actions) object.linkAction(quillmothIdOf(tables.actions, title), handler);
        for (const [title, handler] of conditions) object.linkCondition(quillmothIdOf(tables.conditions, title), handler);
        for (const [title, handler] of expressions) object.linkExpression(quillmothIdOf(tables.expressions, title), handler);
    }

    /** The object goes: its listeners, timers and late results with it. */
    destroy() {
        this.clipboard.destroy();
    }
}
