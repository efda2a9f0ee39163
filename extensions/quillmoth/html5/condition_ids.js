// The triggered conditions the object pushes, by their names (the definition's conditions
// as the build names them, "%o : On Read Success" is OnReadSuccess).

/** @type {Record<keyof QuillmothEvents, string>} */
const QUILLMOTH_EVENT_NAMES = {
    readSuccess: 'OnReadSuccess',
    readFailed: 'OnReadFailed',
    writeSuccess: 'OnWriteSuccess',
    writeFailed: 'OnWriteFailed',
    timeout: 'OnTimeout',
    paste: 'OnPaste',
    readPermission: 'OnReadPermissionResult',
    writePermission: 'OnWritePermissionResult',
    armedFired: 'OnArmedGestureFired',
};

/**
 * The conditions' IDs from their names (the runtime file's Condition). A name the
 * definition lacks throws: the definition and this file disagree.
 * @param {Readonly<Record<string, number>>} conditionIds
 * @returns {QuillmothEvents}
 */
function quillmothEvents(conditionIds) {
    /** @type {Record<string, number>} */
    const events = {};
    for (const [key, name] of Object.entries(QUILLMOTH_EVENT_NAMES)) {
        const id = Object.hasOwn(conditionIds, name) ? conditionIds[name] : undefined;
        if (id === undefined) throw new Error(`Quillmoth: the definition has no condition named ${name}`);
        events[key] = id;
    }
    return /** @type {QuillmothEvents} */ (events);
}
