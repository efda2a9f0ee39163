// The triggered conditions the object pushes, found by their titles in the definition, so
// no ID is written here.

/** @type {Record<keyof QuillmothEvents, string>} */
const QUILLMOTH_EVENT_TITLES = {
    readSuccess: 'On Read Success',
    readFailed: 'On Read Failed',
    writeSuccess: 'On Write Success',
    writeFailed: 'On Write Failed',
    timeout: 'On Timeout',
    paste: 'On Paste',
    readPermission: 'On Read Permission Result',
    writePermission: 'On Write Permission Result',
    armedFired: 'On Armed Gesture Fired',
};

/**
 * The conditions' IDs from their titles in ID order ("%o : On Read Success" is readSuccess).
 * A title the definition lacks throws: the definition and this file disagree.
 * @param {string[]} conditionTitles
 * @returns {QuillmothEvents}
 */
function quillmothEvents(conditionTitles) {
    const bare = conditionTitles.map((title) => title.replace(/^%o\s*:\s*/, ''));
    /** @type {Record<string, number>} */
    const events = {};
    for (const [key, title] of Object.entries(QUILLMOTH_EVENT_TITLES)) {
        const id = bare.indexOf(title);
        if (id < 0) throw new Error(`Quillmoth: the definition has no condition "${title}"`);
        events[key] = id;
    }
    return /** @type {QuillmothEvents} */ (events);
}
