// The object's saved properties, read by title from the block the editor stored.
// A first, small form of the reader; the full reader takes its place.

/** @typedef {{title: string, type: number, default: string | number | boolean | null, checkbox: boolean | null, items: string[]}} KestrunePropertyFact */

class KestruneSavedProperties {
    /**
     * @param {Uint8Array} bytes  the saved data: block "1TSK" at byte 0 or 20
     * @param {KestrunePropertyFact[]} properties
     * @param {((line: string) => void) | null} log
     */
    constructor(bytes, properties, log) {
        this.properties = properties;
        this.log = log;
        /** @type {Map<string, {type: number, value: Uint8Array}>} */
        this.entries = new Map();
        /** @type {boolean[]} */
        this.checks = [];
        const at = KestruneSavedProperties.magicAt(bytes);
        if (at < 0) {
            this.log?.("no saved property block; every property reads as its default");
            return;
        }
        const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        const count = view.getUint16(at + 12, true);
        const bits = at + 20;
        for (let i = 0; i < count; ++i) this.checks.push(((bytes[bits + (i >> 3)] ?? 0) >> (i & 7) & 1) === 1);
        let p = bits + Math.ceil(count / 8);
        const decoder = new TextDecoder();
        for (let i = 0; i < count && p + 7 <= bytes.length; ++i) {
            const size = view.getUint32(p, true);
            const type = view.getUint16(p + 4, true);
            const titleLength = bytes[p + 6];
            if (size < 7 + titleLength || p + size > bytes.length) break;
            const title = decoder.decode(bytes.subarray(p + 7, p + 7 + titleLength));
            if (!this.entries.has(title)) this.entries.set(title, { type, value: bytes.subarray(p + 7 + titleLength, p + size) });
            p += size;
        }
    }

    /** @param {Uint8Array} bytes */
    static magicAt(bytes) {
        for (const at of [0, 20]) {
            if (bytes.length >= at + 20 && bytes[at] === 0x31 && bytes[at + 1] === 0x54 &&
                bytes[at + 2] === 0x53 && bytes[at + 3] === 0x4b) return at;
        }
        return -1;
    }

    /**
     * Reads only the block, through a function giving the next byte (-1 or undefined at the end).
     * @param {() => number | undefined} readByte
     * @param {KestrunePropertyFact[]} properties
     * @param {((line: string) => void) | null} log
     */
    static readFrom(readByte, properties, log) {
        /** @type {number[]} */
        const bytes = [];
        const next = () => {
            const b = readByte();
            return typeof b === "number" && b >= 0 && b <= 255 ? b : -1;
        };
        for (let i = 0; i < 40; ++i) {
            const b = next();
            if (b < 0) break;
            bytes.push(b);
        }
        const at = KestruneSavedProperties.magicAt(Uint8Array.from(bytes));
        if (at >= 0) {
            const view = new DataView(Uint8Array.from(bytes).buffer);
            const total = view.getUint32(at + 16, true);
            const want = Math.min(total, 65535) - (20 - at);
            while (bytes.length < want) {
                const b = next();
                if (b < 0) break;
                bytes.push(b);
            }
        }
        return new KestruneSavedProperties(Uint8Array.from(bytes), properties, log);
    }

    /** @param {string} title */
    fact(title) {
        return this.properties.find((p) => p.title === title);
    }

    /** @param {string} title */
    integer(title) {
        const fact = this.fact(title);
        const entry = this.entries.get(title);
        if (entry && entry.value.length >= 4) return new DataView(entry.value.buffer, entry.value.byteOffset).getInt32(0, true);
        this.log?.(`"${title}": not saved, its default`);
        return typeof fact?.default === "number" ? fact.default | 0 : 0;
    }

    /** @param {string} title */
    float(title) {
        const fact = this.fact(title);
        const entry = this.entries.get(title);
        if (entry && entry.value.length >= 4) return new DataView(entry.value.buffer, entry.value.byteOffset).getFloat32(0, true);
        return typeof fact?.default === "number" ? Math.fround(fact.default) : 0;
    }

    /** @param {string} title */
    text(title) {
        const fact = this.fact(title);
        const entry = this.entries.get(title);
        if (entry) return new TextDecoder().decode(entry.value);
        return typeof fact?.default === "string" ? fact.default : "";
    }

    /** @param {string} title */
    checked(title) {
        const index = this.properties.findIndex((p) => p.title === title);
        if (index >= 0 && index < this.checks.length) return this.checks[index];
        const fact = this.properties[index];
        return fact ? (fact.type === 10 ? fact.default === true : fact.checkbox === true) : false;
    }

    /** @param {string} title */
    comboIndex(title) {
        const fact = this.fact(title);
        const text = this.text(title);
        const index = fact ? fact.items.indexOf(text) : -1;
        return index >= 0 ? index : Math.max(0, fact ? fact.items.indexOf(String(fact.default)) : 0);
    }
}
