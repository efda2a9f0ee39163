// Each pushed condition carries the expressions as they stood when it was pushed. The
// runtime delivers pushed conditions in a later frame, often several at once (an armed
// click's "On Armed Gesture Fired" and its read's result): while one of them is being
// evaluated the object shows that condition's values, so each event reads its own result
// and not the newest. Once the frame's events have run the object shows its live state.

/**
 * @template State
 */
class QuillmothDeliveries {
    constructor() {
        /** @type {{id: number, state: State, order: number}[]} pushed, not delivered yet */
        this.queue = [];
        /** @type {State | null} the values of the condition being delivered */
        this.current = null;
        this.order = 0;
        /** Entries up to this order were due in the frame being delivered. */
        this.frameCut = -1;
        this.clearing = false;
    }

    /** @param {number} id @param {State} state */
    pushed(id, state) {
        this.queue.push({ id, state, order: this.order++ });
        // Conditions no event asks for are never delivered: keep the queue short.
        if (this.queue.length > QuillmothDeliveries.LONGEST) this.queue.shift();
    }

    /**
     * The runtime is evaluating triggered condition id: show its values. A second
     * evaluation of the same delivery (one more event with that condition) keeps them.
     * @param {number} id
     */
    delivered(id) {
        const at = this.queue.findIndex((entry) => entry.id === id);
        if (at < 0) return;
        if (!this.clearing) {
            this.frameCut = this.queue[this.queue.length - 1].order;
            this.clearing = true;
            // Runs once the runtime's frame has returned: its events have all been evaluated.
            Promise.resolve().then(() => this.frameDone());
        }
        this.current = this.queue[at].state;
        this.queue.splice(0, at + 1);
    }

    frameDone() {
        this.clearing = false;
        this.current = null;
        // What was due in that frame and not asked for will not be asked for later.
        const cut = this.frameCut;
        this.queue = this.queue.filter((entry) => entry.order > cut);
    }

    clear() {
        this.queue = [];
        this.current = null;
    }
}
QuillmothDeliveries.LONGEST = 64;
