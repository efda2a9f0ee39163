// Quillmoth's HTML5 half: the framework makes one per object. Its entries are linked by
// their names (the runtime file's Action, Condition and Expression, as the C++ header names
// them); the work is QuillmothClipboard's.

class Quillmoth {
    /** @param {KestruneObject} object */
    constructor(object) {
        const saved = object.properties;
        const debug = saved.checked('Debug Mode');
        object.debugOutput = debug;
        const settings = {
            requireGesture: saved.checked('Require User Gesture'),
            timeoutMs: saved.integer('Operation Timeout (MS)'),
            debug,
            blockUnfocused: saved.checked('Block When Unfocused/Hidden'),
        };
        const codes = quillmothCodeSets(Expression);
        const events = quillmothEvents(Condition);
        const clipboard = new QuillmothClipboard(quillmothPageEnvironment(globalThis), settings, codes, events,
            (conditionId) => object.pushEvent(conditionId, 0));
        this.clipboard = clipboard;

        /** @type {[number, KestruneHandler][]} */
        const actions = [
            [Action.WriteText, (text) => clipboard.writeText(text)],
            [Action.ReadText, () => clipboard.readText()],
            [Action.ClearClipboard, () => clipboard.clearClipboard()],
            [Action.EnablePasteCapture, (elementId, onDocument) => clipboard.enablePasteCapture(elementId, onDocument)],
            [Action.DisablePasteCapture, () => clipboard.disablePasteCapture()],
            [Action.ArmNextClickRead, () => clipboard.armRead()],
            [Action.ArmNextClickWrite, (text) => clipboard.armWrite(text)],
            [Action.QueryReadPermission, () => clipboard.queryReadPermission()],
            [Action.QueryWritePermission, () => clipboard.queryWritePermission()],
            [Action.WarmUpReadPermission, () => clipboard.warmUpReadPermission()],
            [Action.ResetErrors, () => clipboard.resetErrors()],
            [Action.SetOperationTimeoutTo, (milliseconds) => clipboard.setOperationTimeout(milliseconds)],
        ];
        // A triggered condition is true when its event arrives (the object pushed it); its
        // event then reads the values it was pushed with.
        /** @type {[number, KestruneHandler][]} */
        const conditions = [
            ...Object.values(events).map((id) => /** @type {[number, KestruneHandler]} */ ([id, () => clipboard.delivered(id)])),
            [Condition.IsAPISupported, () => clipboard.isSupported()],
            [Condition.HasUserActivation, () => clipboard.hasUserActivation()],
            [Condition.HasFocus, () => clipboard.hasFocus()],
            [Condition.IsVisible, () => clipboard.isVisible()],
        ];
        const flag = (/** @type {boolean} */ value) => (value ? 1 : 0);
        /** @type {[number, KestruneHandler][]} */
        const expressions = [
            [Expression.ClipboardText, () => clipboard.shown().clipboardText],
            [Expression.PasteText, () => clipboard.shown().pasteText],
            [Expression.HasError, () => flag(clipboard.shown().hasError)],
            [Expression.LastError, () => clipboard.shown().errorName],
            [Expression.LastErrorMessage, () => clipboard.shown().errorMessage],
            [Expression.LastErrorCode, () => clipboard.shown().errorCode],
            [Expression.PermissionReadState, () => clipboard.shown().read.name],
            [Expression.PermissionReadStateCode, () => clipboard.shown().read.code],
            [Expression.PermissionWriteState, () => clipboard.shown().write.name],
            [Expression.PermissionWriteStateCode, () => clipboard.shown().write.code],
            [Expression.IsSupported, () => flag(clipboard.isSupported())],
            [Expression.HasUserActivation, () => flag(clipboard.hasUserActivation())],
            [Expression.HasFocus, () => flag(clipboard.hasFocus())],
            [Expression.IsVisible, () => flag(clipboard.isVisible())],
            [Expression.PendingOp, () => clipboard.shown().pending.name],
            [Expression.PendingOpCode, () => clipboard.shown().pending.code],
            ...codes.constants.map(({ id, value }) => /** @type {[number, KestruneHandler]} */ ([id, () => value])),
        ];
        for (const [id, handler] of actions) object.linkAction(id, handler);
        for (const [id, handler] of conditions) object.linkCondition(id, handler);
        for (const [id, handler] of expressions) object.linkExpression(id, handler);
    }

    /** The object goes: its listeners, timers and late results with it. */
    destroy() {
        this.clipboard.destroy();
    }
}
