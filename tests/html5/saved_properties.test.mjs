// The JavaScript saved-property reader over the table both readers must answer alike
// (tests/fixtures/saved-properties/cases.json; the C++ reader runs it in
// tests/unit/saved_properties/saved_property_cases_test.cpp): every case with the host
// header and, but for those whose fault lies in the header, from the block on; through the
// constructor and through readFrom. Then the property facts the reader goes by.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { loadClassicScripts, sourceRoot } from "./support/classic_scripts.mjs";
import { propertyFacts, languageBlocks, propertyTypeId } from "../../framework/html5/build/property_facts.mjs";
import { readDefinitionJson as readDefinition } from "../../framework/html5/build/definition_json.mjs";

const { KestruneSavedProperties } = loadClassicScripts(["framework/html5/saved_properties.js"],
                                                       ["KestruneSavedProperties"]);
const tableDir = sourceRoot + "tests/fixtures/saved-properties/";
const table = JSON.parse(readFileSync(tableDir + "cases.json", "utf8"));
const facts = propertyFacts(readDefinition(readFileSync(tableDir + table.definition, "utf8")));

/** @param {string} hex */
const fromHex = (hex) => Uint8Array.from(hex.match(/../g) ?? [], (pair) => parseInt(pair, 16));

/** @param {Uint8Array} original @param {any[]} edits */
function edited(original, edits) {
    let bytes = Uint8Array.from(original);
    for (const edit of edits ?? []) {
        if (edit.cut !== undefined) {
            bytes = bytes.slice(0, edit.cut);
            continue;
        }
        const put = edit.u32 !== undefined ? [0, 8, 16, 24].map((s) => (edit.u32 >>> s) & 255)
            : edit.u16 !== undefined ? [edit.u16 & 255, edit.u16 >> 8]
            : Array.from(fromHex(edit.hex));
        assert.ok(edit.at + put.length <= bytes.length, "an edit inside the object");
        bytes.set(put, edit.at);
    }
    return bytes;
}

/** The forms the reader meets a case's bytes in. @param {Uint8Array} bytes @param {boolean} headerOnly */
function forms(bytes, headerOnly) {
    const out = [{ name: "with the host header", bytes }];
    if (bytes.length > 0 && !headerOnly) out.push({ name: "from the block on", bytes: bytes.slice(20) });
    return out;
}

/** @param {Uint8Array} bytes */
const byteReader = (bytes) => {
    let p = 0;
    return () => (p < bytes.length ? bytes[p++] : -1);
};

/** @param {any} reader @param {string} read @param {string} title */
function answer(reader, read, title) {
    switch (read) {
        case "Integer": return reader.integer(title);
        case "Float": return reader.float(title);
        case "Text": return reader.text(title);
        case "Checked": return reader.checked(title);
        case "ComboIndex": return reader.comboIndex(title);
    }
    throw new Error(`no read ${read}`);
}

for (const c of table.cases) {
    test(`saved properties: ${c.name}`, () => {
        const object = table.objects[c.object];
        assert.ok(object, `the table has the object ${c.object}`);
        const bytes = edited(fromHex(object.hex), c.edits);
        for (const form of forms(bytes, c.headerOnly === true)) {
            for (const way of ["constructed", "readFrom"]) {
                /** @type {string[]} */
                const lines = [];
                const log = (/** @type {string} */ line) => lines.push(line);
                const reader = way === "constructed"
                    ? new KestruneSavedProperties(form.bytes, facts, log)
                    : KestruneSavedProperties.readFrom(byteReader(form.bytes), facts, log);
                for (const [read, title, expected, ownLog] of c.reads) {
                    const where = `${form.name}, ${way}: ${read}("${title}")`;
                    const got = answer(reader, read, title);
                    assert.strictEqual(got, read === "Float" ? Math.fround(expected) : expected, where);
                    const wanted = ownLog ?? c.log;
                    const said = lines.splice(0);
                    if (wanted === undefined) {
                        assert.deepStrictEqual(said, [], where);
                    } else {
                        assert.strictEqual(said.length, 1, `${where}: one line`);
                        // readFrom takes only the size the block declares: when that size
                        // lies, the same default comes for another reason.
                        if (way === "readFrom") continue;
                        // The read's own name is written as each language writes it.
                        assert.ok(said[0].toLowerCase().includes(wanted.toLowerCase()),
                                  `${where}\n  line: ${said[0]}\n  wants: ${wanted}`);
                    }
                }
            }
        }
    });
}

test("saved properties: without a log function nothing is logged and every read answers", () => {
    const reader = new KestruneSavedProperties(new Uint8Array(0), facts, null);
    assert.strictEqual(reader.integer("Start"), 5);
    assert.strictEqual(reader.text("Nope"), "");
});

test("saved properties: no bytes of any shape are read past, and no read throws", () => {
    const base = fromHex(table.objects.edited.hex);
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32;
    /** @type {string[]} */
    const pastTheEnd = [];
    for (let round = 0; round < 3000; ++round) {
        const bytes = Uint8Array.from(base);
        for (let k = 0; k < 1 + random() * 6; ++k) bytes[Math.floor(random() * bytes.length)] = Math.floor(random() * 256);
        const cut = bytes.slice(random() < 0.3 ? 20 : 0, Math.floor(random() * (bytes.length + 1)));
        // Every index the reader reads goes through here (the reader catches what it
        // throws, so a read past the end is written down instead).
        const guarded = new Proxy(cut, {
            get(target, key) {
                if (typeof key === "string" && /^\d+$/.test(key) && Number(key) >= target.length)
                    pastTheEnd.push(`round ${round}: byte ${key} of ${target.length}`);
                const value = Reflect.get(target, key, target);
                return typeof value === "function" ? value.bind(target) : value;
            },
        });
        const readers = [new KestruneSavedProperties(guarded, facts, () => {}),
                         KestruneSavedProperties.readFrom(byteReader(cut), facts, () => {})];
        for (const reader of readers) {
            for (const fact of facts) {
                if (typeof fact.title !== "string") continue;
                for (const read of ["Integer", "Float", "Text", "Checked", "ComboIndex"]) {
                    const got = answer(reader, read, fact.title);
                    assert.strictEqual(typeof got, read === "Text" ? "string" : read === "Checked" ? "boolean" : "number");
                }
            }
        }
    }
    assert.deepStrictEqual(pastTheEnd.slice(0, 5), []);
});

test("property facts: titles of every block by position, type codes, defaults as the reads answer them", () => {
    const byTitle = Object.fromEntries(facts.map((f) => [f.title, f]));
    assert.deepStrictEqual(facts.map((f) => f.typeId), [14, 12, 10, 5, 27, 7, 9, 4, 7, 5]);
    assert.deepStrictEqual(byTitle.Start.titles, ["Start", "Début"]);
    assert.deepStrictEqual(byTitle.Counting.titles, ["Counting", "Comptage"]);
    assert.strictEqual(byTitle.Start.default, 5);
    assert.strictEqual(byTitle.Label.default, "COUNT", "in the case the definition asks for");
    assert.strictEqual(byTitle.Step.default, 0.5);
    assert.strictEqual(byTitle.Mode.default, "Down");
    assert.strictEqual(byTitle.Mode.defaultIndex, 1);
    assert.deepStrictEqual(byTitle.Mode.itemsInBlocks, [["Up", "Down", "Both"], ["Haut", "Bas", "Les deux"]]);
    assert.strictEqual(byTitle.Shape.default, "Oval");
    assert.strictEqual(byTitle.Shape.defaultIndex, null, "a default the items do not list");
    assert.strictEqual(byTitle.Counting.checkbox, true);
    assert.strictEqual(byTitle.Counting.checkboxDefault, true);
    assert.strictEqual(byTitle.Wrap.checkboxDefault, true);
    assert.strictEqual(byTitle.Reset.checkboxDefault, false);
    assert.strictEqual(byTitle.Start.checkbox, false);
});

test("property facts: the default block and the defaults the framework's reader gives", () => {
    const definition = readDefinition(`{
        "Identifier": "TEST",
        "Notes": {"Properties": [{"Type": "Editbox Number", "Title": "Elsewhere"}]},
        "Second": {"About": {"Name": "Second"}, "Properties": [
            {"Type": "Editbox Float", "Title": "Whole", "DefaultState": 5},
            {"Type": "Editbox Float", "Title": "Real", "DefaultState": 5.0},
            {"Type": "Editbox Number", "Title": "Wide", "DefaultState": 4294967296},
            {"Type": "EDIT SPIN", "Title": "Spin", "DefaultState": -7, "DefaultState": 9},
            {"Type": "Editbox String", "Title": "Low", "DefaultState": "MiXeD Ä", "Case": "lower"},
            {"Type": "Combo Box", "Title": "No items", "DefaultState": "x"},
            {"Type": "Checkbox", "Title": "Unset"},
            {"Type": "Custom thing", "Title": "Own"},
            {"Type": "!Start item", "Title": "Reserved"},
            "a string",
            {"Type": "Group", "Title": "G", "CheckboxDefaultState": null},
        ]},
    }`);
    assert.deepStrictEqual(languageBlocks(definition).map((b) => b && Object.keys(b)),
                           [["About", "Properties"], ["Properties"]]);
    const f = propertyFacts(definition);
    assert.deepStrictEqual(f.map((x) => x.default),
                           [null, 5, null, -7, "mixed Ä", null, null, null, null, null, null]);
    assert.deepStrictEqual(f.map((x) => x.typeId), [21, 21, 6, 12, 5, 7, 10, 18, 0, 0, 14]);
    assert.deepStrictEqual(f[0].titles, ["Whole", "Elsewhere"]);
    assert.strictEqual(f[9].title, null);
    assert.strictEqual(f[10].checkbox, true, "a CheckboxDefaultState of null still gives a check box");
    assert.strictEqual(f[10].checkboxDefault, null);
    assert.strictEqual(propertyTypeId("Text"), 0);
    assert.deepStrictEqual(propertyFacts(readDefinition(`{"Identifier": "X"}`)), []);
});
