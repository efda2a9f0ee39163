// Quillmoth objects in a real page, through the stand-in HTML5 runtime: made from saved
// EDITDATA fetched from the server, a frame loop that delivers pushed events, and entries
// called by their titles. Each triggered condition is logged with the expressions as they
// stand when it fires. Used by the browser tests and the demo page.
'use strict';

const QuillmothPage = (() => {
    const tables = CRunQuillmoth.kestruneTables;
    /** @param {'actions' | 'conditions' | 'expressions'} kind @param {string} title */
    const idOf = (kind, title) => {
        const id = tables[kind].records.findIndex((entry) => entry.title === title);
        if (id < 0) throw new Error(`no ${kind} titled "${title}"`);
        return id;
    };
    // The state expressions (those before the constants), by their names without "$(" or "(".
    const stateExpressions = tables.expressions.records
        .map((entry, id) => ({ id, name: entry.title.replace(/\$?\($/, '') }))
        .filter((entry) => !entry.name.startsWith('TAG_'));
    const conditionName = (/** @type {number} */ id) => tables.conditions.records[id].title.replace(/^%o\s*:\s*/, '');

    /** @type {{object: any, events: any[], destroyed: boolean, saved: string}[]} */
    const objects = [];
    /** @type {((entry: any, event: any) => void)[]} */
    const watchers = [];

    /** @param {any} object */
    const snapshot = (object) => {
        /** @type {Record<string, number | string>} */
        const values = {};
        for (const { id, name } of stateExpressions) values[name] = object.expression(id);
        return values;
    };

    /** @type {(() => void)[]} actions asked for between two frames, run in the next one */
    const asked = [];
    // As the runtime's loop does: the frame's events first (the actions asked for since the
    // last frame), then the conditions pushed since.
    const frame = () => {
        for (const action of asked.splice(0)) action();
        for (const entry of objects) if (!entry.destroyed) entry.object.frame();
    };
    setInterval(frame, 4);

    return {
        objects,
        watchers,
        stateExpressions,
        /** Makes an object from /saved/NAME.bin; answers its index. @param {string} saved */
        async create(saved) {
            const response = await fetch(`/saved/${saved}.bin`);
            if (!response.ok) throw new Error(`no saved object ${saved}`);
            const bytes = new Uint8Array(await response.arrayBuffer());
            const index = objects.length;
            const entry = { object: /** @type {any} */ (null), events: /** @type {any[]} */ ([]), destroyed: false, saved };
            entry.object = StandInRuntime.create(CRunQuillmoth, bytes, {
                onEvent: (/** @type {any} */ event) => {
                    const logged = { condition: conditionName(event.num), result: event.result, at: Math.round(performance.now()), ...snapshot(entry.object) };
                    entry.events.push(logged);
                    for (const watcher of watchers) watcher(entry, logged);
                },
            });
            objects.push(entry);
            return index;
        },
        /** @param {number} index @param {string} title @param {unknown[]} [values] */
        action(index, title, values = []) {
            objects[index].object.action(idOf('actions', title), values);
        },
        /**
         * Runs the action in the next frame, as an event of the application would, not
         * inside the browser's handler of the click that asked for it.
         * @param {number} index @param {string} title @param {unknown[]} [values]
         */
        actionInNextFrame(index, title, values = []) {
            asked.push(() => objects[index].object.action(idOf('actions', title), values));
        },
        /** The object's saved properties as it read them. @param {number} index */
        settings(index) {
            const clipboard = objects[index].object.object.kestruneExtension.clipboard;
            return { 'Require User Gesture': clipboard.requireGesture, 'Operation Timeout (MS)': clipboard.timeoutMs,
                'Debug Mode': clipboard.debug, 'Block When Unfocused/Hidden': clipboard.blockUnfocused };
        },
        /** @param {number} index @param {string} title */
        condition(index, title) {
            return objects[index].object.condition(idOf('conditions', `%o : ${title}`));
        },
        /** @param {number} index @param {string} title */
        expression(index, title) {
            return objects[index].object.expression(idOf('expressions', title));
        },
        /** Every state expression now. @param {number} index */
        state(index) {
            return snapshot(objects[index].object);
        },
        /** The conditions fired so far, oldest first. @param {number} index */
        events(index) {
            return objects[index].events;
        },
        /** @param {number} index */
        destroy(index) {
            objects[index].destroyed = true;
            objects[index].object.destroy();
        },
    };
})();
