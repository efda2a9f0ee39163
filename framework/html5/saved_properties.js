// Typed reads of an object's saved properties by title, for an extension's HTML5 half: the
// answers the C++ Tarn::SavedProperties gives the Windows half, read from the same bytes.
//
// The bytes are the EDITDATA the editor stored: the 20-byte host header, then the property
// block "1TSK"; the HTML5 runtime may hand them over from the block on, so the block is
// looked for at byte 0 and at byte 20. Offsets in the log lines are EDITDATA offsets, as if
// the header were there. Titles and texts are UTF-8 there, as the editor stored them.
//
// A property is named by its "Title" in the definition's default language block (ASCII
// letter case ignored, other letters exactly) and found among the saved entries by that
// title, or by its title in any other language block (the property at the same position),
// so an object saved in an editor that used another block reads its values too. A row
// saved without a title (Text, Folder, Edit button, Group with a check box) is found at its
// own position. No read fails and none reads past the bytes: when the property is not
// saved, is saved as another kind, or the block cannot be read (no block, entries that do
// not add up to the block's count and size, a value shorter than its type, a combo item no
// block lists), the read answers the definition's default and says why through log (when
// one is given); a title the definition lacks, or a read of the wrong kind, answers 0, 0.0,
// an empty text, false or item 0. Nothing is thrown.

/**
 * What the reader knows of one element of the definition's "Properties", by position
 * (propertyFacts of framework/html5/build/property_facts.mjs makes them).
 * @typedef {object} KestrunePropertyFact
 * @property {string | null} title  "Title" in the default block; null when absent or not a text
 *   (or the element is not an object)
 * @property {(string | null)[]} titles  "Title" in every language block, the default block first
 * @property {string} type  "Type" as written ("" when absent)
 * @property {number} typeId  the type code the editor stores (0: a row it leaves out)
 * @property {boolean} checkbox  has a check box: a Checkbox, or "CheckboxDefaultState" present
 * @property {number | string | null} default  the value a new object holds, as the reads answer
 *   it: an integer, a float (already rounded to 32 bits), a text (already in its "Case"), a
 *   combo's item text; null when the definition gives no usable one
 * @property {number | null} defaultIndex  a combo's default as its position in "Items"; null
 *   when the default is not listed
 * @property {boolean | null} checkboxDefault  the check box's default; null when not usable
 * @property {(string | null)[] | null} items  "Items" of the default block (null for an item
 *   that is not a text); null when not an array
 * @property {((string | null)[] | null)[]} itemsInBlocks  "Items" in every language block
 */

/** @typedef {"Integer" | "Float" | "Text" | "Checked" | "ComboIndex"} KestruneRead */

class KestruneSavedProperties {
    /**
     * @param {Uint8Array | null | undefined} bytes  the object's saved data: block "1TSK" at
     *   byte 0, or at byte 20 after the host header
     * @param {KestrunePropertyFact[]} properties  the definition's facts, by position
     * @param {((line: string) => void) | null} [log]  called with one line per read that
     *   answers a default or zero, when given
     */
    constructor(bytes, properties, log) {
        /** @private */ this.bytes = bytes instanceof Uint8Array ? bytes : new Uint8Array(0);
        /** @private */ this.facts = Array.isArray(properties) ? properties : [];
        /** @private */ this.log = typeof log === "function" ? log : null;
        // Where the bytes stand in the EDITDATA: 20 when they start with the block.
        /** @private */ this.shift = 0;
        // How many of the bytes may be read: a header's extSizeBytes bounds them too.
        /** @private */ this.limit = this.bytes.length;
        /** @private */ this.blockAt = -1;
        /** @private */ this.count = 0;
        /** @private @type {{at: number, size: number, typeId: number, titleLength: number}[]} */
        this.entries = [];
        // Why the block cannot be read (a phrase for the log), or "" when it can.
        /** @private */ this.fault = "";
        /** @private */ this.noBlock = false;
        try {
            this.takeBlock();
        } catch (error) {
            this.entries = [];
            this.fault = "the saved data could not be read";
        }
    }

    /**
     * Reads only the block through a function giving the next byte (0 to 255; -1, undefined
     * or anything else at the end): the magic at byte 0 or 20, then exactly the size the
     * block declares (bounded by the header's extSizeBytes, and by 1 MiB).
     * @param {() => (number | undefined)} readByte
     * @param {KestrunePropertyFact[]} properties
     * @param {((line: string) => void) | null} [log]
     */
    static readFrom(readByte, properties, log) {
        const layout = KestruneSavedProperties.layout;
        /** @type {number[]} */
        const bytes = [];
        let ended = false;
        /** @param {number} until */
        const take = (until) => {
            while (!ended && bytes.length < until) {
                let b;
                try {
                    b = readByte();
                } catch (error) {
                    b = -1;
                }
                if (typeof b !== "number" || !(b >= 0 && b <= 255) || Math.floor(b) !== b) {
                    ended = true;
                    break;
                }
                bytes.push(b);
            }
        };
        /** @param {number} at */
        const magicAt = (at) => layout.magic.every((m, i) => bytes[at + i] === m);
        take(4);
        let blockAt = 0;
        if (!magicAt(0)) {
            take(layout.headerBytes + 4);
            blockAt = magicAt(layout.headerBytes) ? layout.headerBytes : -1;
        }
        if (blockAt >= 0) {
            take(blockAt + layout.blockHeadBytes);
            // totalSizeBytes counts the EDITDATA from its header on.
            let end = KestruneSavedProperties.u32(bytes, blockAt + 16) - layout.headerBytes + blockAt;
            if (blockAt > 0)
                end = Math.min(end, Math.max(layout.headerBytes, KestruneSavedProperties.u32(bytes, 0)));
            take(Math.min(end, layout.readLimit));
        }
        return new KestruneSavedProperties(Uint8Array.from(bytes), properties, log);
    }

    /** "Editbox Number", "Edit spin", "Edit slider", "Color", "Edit direction". @param {string} title */
    integer(title) { return /** @type {number} */ (this.read("Integer", title)); }
    /** "Editbox Float", "Edit spin float": a 32-bit float. @param {string} title */
    float(title) { return /** @type {number} */ (this.read("Float", title)); }
    /** The text types, and a combo's chosen item as the default block writes it. @param {string} title */
    text(title) { return /** @type {string} */ (this.read("Text", title)); }
    /** A Checkbox, or the check box of a row with "CheckboxDefaultState". @param {string} title */
    checked(title) { return /** @type {boolean} */ (this.read("Checked", title)); }
    /** A combo's chosen item, as its position in "Items". @param {string} title */
    comboIndex(title) { return /** @type {number} */ (this.read("ComboIndex", title)); }

    // ----------------------------------------------------------------------------------
    // The stored format
    // ----------------------------------------------------------------------------------

    static layout = {
        headerBytes: 20,
        blockHeadBytes: 20,
        /** "1TSK" */
        magic: [0x31, 0x54, 0x53, 0x4b],
        // What a saved title holds at most: titleLength is one byte and the size counts 254.
        titleBytes: 254,
        // readFrom reads no more (the editor keeps an object below 64 KiB).
        readLimit: 1 << 20,
        // The most properties whose defaults the definition gives.
        maxProperties: 1000,
    };

    // Types whose stored values read alike; every other code is a kind of its own.
    static kind = { integer: 1000, float: 1001, text: 1002, combo: 1003 };

    /** @private @param {number} typeId */
    static kindOf(typeId) {
        const kind = KestruneSavedProperties.kind;
        switch (typeId) {
            case 6: case 9: case 11: case 12: case 13: return kind.integer;
            case 21: case 27: return kind.float;
            case 5: case 16: case 19: case 22: case 25: case 26: return kind.text;
            case 7: case 20: case 24: return kind.combo;
            default: return typeId;
        }
    }

    /** Text, Folder, FolderEnd, Edit button, Group: saved with an empty title. @private @param {number} typeId */
    static titleLess(typeId) {
        return typeId === 1 || typeId === 2 || typeId === 3 || typeId === 4 || typeId === 14;
    }

    /** @private @param {ArrayLike<number>} bytes @param {number} at */
    static u32(bytes, at) {
        return ((bytes[at] ?? 0) | ((bytes[at + 1] ?? 0) << 8) | ((bytes[at + 2] ?? 0) << 16) |
                ((bytes[at + 3] ?? 0) << 24)) >>> 0;
    }

    /**
     * The UTF-8 of a text; a lone surrogate becomes U+FFFD.
     * @private @param {string} text @returns {number[]}
     */
    static utf8(text) {
        /** @type {number[]} */
        const out = [];
        for (let i = 0; i < text.length; ++i) {
            let c = text.charCodeAt(i);
            if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
                const low = text.charCodeAt(i + 1);
                if (low >= 0xdc00 && low <= 0xdfff) {
                    c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    ++i;
                }
            }
            if (c >= 0xd800 && c <= 0xdfff) c = 0xfffd;
            if (c < 0x80) out.push(c);
            else if (c < 0x800) out.push(0xc0 | (c >> 6), 0x80 | (c & 0x3f));
            else if (c < 0x10000) out.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
            else out.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 0x3f), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
        }
        return out;
    }

    /**
     * Stored UTF-8 as a text, as the Windows half converts it: each ill-formed part (a byte
     * that starts nothing, or a sequence cut short) becomes one U+FFFD; a byte-order mark
     * stays.
     * @private @param {Uint8Array} bytes @param {number} start @param {number} end
     */
    static textOf(bytes, start, end) {
        let out = "";
        for (let p = start; p < end;) {
            const lead = bytes[p];
            if (lead < 0x80) {
                out += String.fromCharCode(lead);
                ++p;
                continue;
            }
            let needed = 0, value = 0, low = 0x80, high = 0xbf;
            if (lead >= 0xc2 && lead <= 0xdf) {
                needed = 1;
                value = lead & 0x1f;
            } else if (lead >= 0xe0 && lead <= 0xef) {
                needed = 2;
                value = lead & 0x0f;
                if (lead === 0xe0) low = 0xa0;
                else if (lead === 0xed) high = 0x9f;
            } else if (lead >= 0xf0 && lead <= 0xf4) {
                needed = 3;
                value = lead & 0x07;
                if (lead === 0xf0) low = 0x90;
                else if (lead === 0xf4) high = 0x8f;
            } else {
                out += "\ufffd";
                ++p;
                continue;
            }
            let used = 1, whole = true;
            for (let i = 0; i < needed; ++i) {
                const b = p + used < end ? bytes[p + used] : -1;
                if (!(i === 0 ? b >= low && b <= high : b >= 0x80 && b <= 0xbf)) {
                    whole = false;
                    break;
                }
                value = (value << 6) | (b & 0x3f);
                ++used;
            }
            out += whole ? String.fromCodePoint(value) : "\ufffd";
            p += used;
        }
        return out;
    }

    /**
     * Whether two runs of UTF-8 are equal, ASCII letters compared without case.
     * @private
     * @param {ArrayLike<number>} a @param {number} aStart @param {number} aLength
     * @param {ArrayLike<number>} b
     */
    static sameTitle(a, aStart, aLength, b) {
        if (aLength !== b.length) return false;
        for (let i = 0; i < aLength; ++i) {
            let x = a[aStart + i], y = b[i];
            if (x >= 0x41 && x <= 0x5a) x += 32;
            if (y >= 0x41 && y <= 0x5a) y += 32;
            if (x !== y) return false;
        }
        return true;
    }

    // ----------------------------------------------------------------------------------
    // The block
    // ----------------------------------------------------------------------------------

    /** @private @param {number} at */
    holdsMagic(at) {
        return at + 4 <= this.limit &&
               KestruneSavedProperties.layout.magic.every((b, i) => this.bytes[at + i] === b);
    }

    /**
     * Finds the block, bounds the bytes by what they say of themselves, and walks the whole
     * chain of entries once: an entry that undercounts its size passes every check of its
     * own while bytes of its value pass for the entries after it, and only the chain against
     * the block's count and size shows it.
     * @private
     */
    takeBlock() {
        const layout = KestruneSavedProperties.layout;
        const bytes = this.bytes;
        if (bytes.length === 0) {
            this.fault = "no saved properties (no bytes)";
            this.noBlock = true;
            return;
        }
        let at = -1;
        if (this.holdsMagic(0)) {
            at = 0;
            this.shift = layout.headerBytes;
        } else if (bytes.length >= layout.headerBytes) {
            // A host header: its extSizeBytes bounds the data (never below the header).
            const size = KestruneSavedProperties.u32(bytes, 0);
            this.limit = Math.min(bytes.length, Math.max(layout.headerBytes, size));
            if (this.holdsMagic(layout.headerBytes)) at = layout.headerBytes;
        }
        if (at < 0 || at + layout.blockHeadBytes > this.limit) {
            this.fault = `no property block within the saved ${this.limit + this.shift} bytes`;
            this.noBlock = true;
            return;
        }
        this.blockAt = at;
        this.count = bytes[at + 12] | (bytes[at + 13] << 8);
        const totalSize = KestruneSavedProperties.u32(bytes, at + 16);
        let offset = Math.min(at + layout.blockHeadBytes + Math.ceil(this.count / 8), this.limit);
        const entries = [];
        for (let position = 0; position < this.count; ++position) {
            const entry = this.entryAt(offset);
            if (!entry) {
                this.fault = `the block's entries end (at byte ${offset + this.shift} of ` +
                             `${this.limit + this.shift}) after ${position} of its ${this.count}`;
                return;
            }
            entries.push(entry);
            offset += entry.size;
        }
        if (offset + this.shift !== totalSize) {
            this.fault = `the block's ${this.count} entries end at byte ${offset + this.shift}, ` +
                         `where its size says ${totalSize}`;
            return;
        }
        this.entries = entries;
    }

    /** The entry at an index of the bytes when it lies whole inside them, else null. @private @param {number} at */
    entryAt(at) {
        if (at + 7 > this.limit) return null;
        const size = KestruneSavedProperties.u32(this.bytes, at);
        const typeId = this.bytes[at + 4] | (this.bytes[at + 5] << 8);
        const titleLength = this.bytes[at + 6];
        if (size < 7 + titleLength || size > this.limit - at) return null;
        return { at, size, typeId, titleLength };
    }

    // ----------------------------------------------------------------------------------
    // Reads
    // ----------------------------------------------------------------------------------

    /**
     * The position of the first entry saved under a title (as saved titles are cut), or -1.
     * @private @param {string} title
     */
    positionOfTitle(title) {
        const wanted = KestruneSavedProperties.utf8(title).slice(0, KestruneSavedProperties.layout.titleBytes);
        return this.entries.findIndex((entry) => KestruneSavedProperties.sameTitle(
            this.bytes, entry.at + 7, entry.titleLength, wanted));
    }

    /**
     * The saved position of the property at index: by its title, then by its title in each
     * other language block (an empty one there would match every title-less row); a
     * title-less row at its own position.
     * @private @param {KestrunePropertyFact} fact @param {number} index
     */
    storedPosition(fact, index) {
        if (KestruneSavedProperties.titleLess(fact.typeId)) return index < this.count ? index : -1;
        let position = typeof fact.title === "string" ? this.positionOfTitle(fact.title) : -1;
        const titles = Array.isArray(fact.titles) ? fact.titles : [];
        for (let k = 1; position < 0 && k < titles.length; ++k) {
            const title = titles[k];
            if (typeof title === "string" && title.length > 0) position = this.positionOfTitle(title);
        }
        return position;
    }

    /**
     * A saved combo item's position in the default block's "Items": its text there, else the
     * position another block lists it at; -1 when no block lists it.
     * @private @param {KestrunePropertyFact} fact @param {{at: number, size: number, titleLength: number}} entry
     */
    savedItem(fact, entry) {
        const start = entry.at + 7 + entry.titleLength;
        const length = entry.size - 7 - entry.titleLength;
        const lists = [fact.items, ...(Array.isArray(fact.itemsInBlocks) ? fact.itemsInBlocks.slice(1) : [])];
        for (const items of lists) {
            if (!Array.isArray(items)) continue;
            const position = items.findIndex((item) => {
                if (typeof item !== "string") return false;
                const bytes = KestruneSavedProperties.utf8(item);
                return bytes.length === length && bytes.every((b, i) => b === this.bytes[start + i]);
            });
            if (position >= 0)
                return Array.isArray(fact.items) && position < fact.items.length ? position : -1;
        }
        return -1;
    }

    /** @private @param {KestruneRead} want */
    static zero(want) {
        return want === "Text" ? "" : want === "Checked" ? false : 0;
    }

    /** @private @param {string} line */
    say(line) {
        if (!this.log) return;
        try {
            this.log(`SavedProperties: ${line}.`);
        } catch (error) {
            // A log that fails must not make the read fail.
        }
    }

    /** @private @param {KestruneRead} want @param {string} title @returns {number | string | boolean} */
    read(want, title) {
        try {
            return this.answer(want, typeof title === "string" ? title : "");
        } catch (error) {
            return KestruneSavedProperties.zero(want);
        }
    }

    /** @private @param {KestruneRead} want @param {string} title @returns {number | string | boolean} */
    answer(want, title) {
        const zeroNames = { Integer: "0", Float: "0.0", Text: "an empty text", Checked: "false",
                            ComboIndex: "item 0" };
        const readName = want.charAt(0).toLowerCase() + want.slice(1);
        const wanted = KestruneSavedProperties.utf8(title);
        const index = this.facts.findIndex((fact) => {
            if (!fact || typeof fact.title !== "string") return false;
            const own = KestruneSavedProperties.utf8(fact.title);
            return KestruneSavedProperties.sameTitle(own, 0, own.length, wanted);
        });
        if (index < 0) {
            this.say(`the definition has no property "${title}"; ${readName}() answers ${zeroNames[want]}`);
            return KestruneSavedProperties.zero(want);
        }
        const fact = this.facts[index];
        const kinds = KestruneSavedProperties.kind;
        const kind = KestruneSavedProperties.kindOf(fact.typeId);
        const fits = want === "Integer" ? kind === kinds.integer
            : want === "Float" ? kind === kinds.float
            : want === "Text" ? kind === kinds.text || kind === kinds.combo
            : want === "ComboIndex" ? kind === kinds.combo
            : fact.typeId === 10 || fact.checkbox === true;
        if (!fits) {
            this.say(`"${title}" is of type "${fact.type}", which ${readName}() does not read; ` +
                     `it answers ${zeroNames[want]}`);
            return KestruneSavedProperties.zero(want);
        }
        /** @param {string} reason @returns {number | string | boolean} */
        const fallback = (reason) => {
            const given = this.facts.length <= KestruneSavedProperties.layout.maxProperties;
            const value = !given ? null
                : want === "Checked" ? fact.checkboxDefault
                : want === "ComboIndex" ? fact.defaultIndex
                : want === "Text" ? (typeof fact.default === "string" ? fact.default : null)
                : (typeof fact.default === "number" ? fact.default : null);
            if (value === null || value === undefined) {
                this.say(`${reason}; it answers ${zeroNames[want]}, the definition giving no usable default`);
                return KestruneSavedProperties.zero(want);
            }
            this.say(`${reason}; it answers its default`);
            return value;
        };

        if (this.fault)
            return fallback(this.noBlock ? `${this.fault} to read "${title}" from`
                                         : `${this.fault}, so "${title}" is not read`);
        const position = this.storedPosition(fact, index);
        if (position < 0) return fallback(`"${title}" is not saved in this object`);
        const entry = this.entries[position];
        if (KestruneSavedProperties.kindOf(entry.typeId) !== kind)
            return fallback(`"${title}" is saved as type ${entry.typeId}, the definition's is ${fact.typeId}`);
        if (want === "Checked") {
            const at = this.blockAt + KestruneSavedProperties.layout.blockHeadBytes + (position >> 3);
            return ((this.bytes[at] >> (position & 7)) & 1) === 1;
        }
        if (kind === kinds.combo) {
            const item = this.savedItem(fact, entry);
            if (item < 0) return fallback(`the saved item of "${title}" is not one of its Items`);
            if (want === "ComboIndex") return item;
            const text = (fact.items ?? [])[item];
            return typeof text === "string" ? text : "";
        }
        const at = entry.at + 7 + entry.titleLength;
        const size = entry.size - 7 - entry.titleLength;
        if (want === "Text") return KestruneSavedProperties.textOf(this.bytes, at, at + size);
        if (size < 4) return fallback(`the saved value of "${title}" is shorter than its type`);
        const view = new DataView(this.bytes.buffer, this.bytes.byteOffset + at, 4);
        return want === "Integer" ? view.getInt32(0, true) : view.getFloat32(0, true);
    }
}
