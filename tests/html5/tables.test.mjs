// The tables made for the HTML5 side hold what the DLL's records hold: the same codes,
// float flags, triggers and return types, from the same language block, the same counts.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { readDefinitionJson } from "../../framework/html5/build/definition_json.mjs";
import { definitionTables, paramTypeCode } from "../../framework/html5/build/tables.mjs";
import { defaultLanguage } from "../../framework/html5/build/property_facts.mjs";
import { hostCodes, root } from "./support.mjs";

const mfxhost = process.env.KESTRUNE_MFXHOST ?? `${root}build/linux/bin/mfxhost`;
const definitions = ["extensions/quillmoth/Quillmoth.json", "extensions/counter/Counter.json", "tests/html5/fixtures/odd_types.json"];

/**
 * The records as mfxhost describe draws them: per kind, the count and each ID's record
 * (null where the DLL has none).
 * @param {string} text
 */
function describedRecords(text) {
    /** @type {Record<string, {count: number, records: (null | {params: number[], floats: number, flags: string})[]}>} */
    const kinds = {};
    let current = null;
    for (const line of text.split("\n")) {
        const header = /^(Actions|Conditions|Expressions) \((\d+)\)$/.exec(line);
        if (header) {
            current = kinds[header[1].toLowerCase()] = { count: Number(header[2]), records: [] };
            continue;
        }
        if (!current) continue;
        const param = /^ {9}%(\d+)\s+.*?\((\d+)\)/.exec(line);
        const row = /^ {2,4}(\d+)  (.*)$/.exec(line);
        if (param) current.records[current.records.length - 1]?.params.push(Number(param[2]));
        else if (row && row[2].endsWith("(no record)")) current.records.push(null);
        else if (row) {
            const m = /^(.*?)\s+(0x[0-9A-F]{4})\s*$/.exec(row[2]);
            current.records.push({ params: [], floats: parseInt(m?.[2] ?? "0", 16), flags: (m?.[1] ?? "").trim() });
        } else if (line === "") current = null;
    }
    return kinds;
}

for (const path of definitions) {
    test(`${path}: the tables hold the DLL's records`, { skip: existsSync(mfxhost) ? false : `no ${mfxhost} (build linux first)` }, () => {
        const described = describedRecords(execFileSync(mfxhost, ["--definition", `${root}${path}`, "describe"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }));
        const { tables } = definitionTables(readDefinitionJson(readFileSync(`${root}${path}`)), hostCodes);
        for (const kind of /** @type {const} */ (["actions", "conditions", "expressions"])) {
            const dll = described[kind];
            assert.ok(dll, `${kind} described`);
            assert.equal(tables[kind].count, dll.count, `${kind} count`);
            assert.equal(tables[kind].records.length, dll.records.filter(Boolean).length, `${kind} with records`);
            dll.records.forEach((record, id) => {
                const ours = tables[kind].records[id];
                if (!record) return assert.equal(ours, undefined, `${kind} ${id} has no record`);
                assert.deepEqual(ours.params, record.params, `${kind} ${id} codes`);
                assert.equal(ours.floats, record.floats, `${kind} ${id} float flags`);
                if (kind === "conditions") assert.equal(ours.triggered, record.flags.endsWith(" triggered"), `condition ${id} trigger`);
                if (kind === "expressions") assert.equal(`(${ours.returns})`, /\(\d+\)$/.exec(record.flags)?.[0], `expression ${id} returns`);
            });
        }
    });
}

test("the block a built application reads", () => {
    const cases = [
        // [definition, the block chosen]
        ['{"Identifier": "X", "A": {"Actions": []}, "B": {"About": {"Name": "b"}}}', "B"],
        ['{"A": {"About": {"Name": 1}}, "B": {"About": {}}}', "B"],   // no Name text: the last member
        ['{"A": {"About": {"Name": "a"}}, "B": {"About": {"Name": "b"}}}', "A"],
        ['{"Identifier": "X", "Dependencies": ""}', "Dependencies"],
        ["{}", ""],
    ];
    for (const [text, name] of cases) assert.equal(defaultLanguage(readDefinitionJson(text)).name, name, text);
});

test("type names: whole names in any letter case, Custom and a number, unknown ones named", () => {
    const cases = [
        ["TEXT", 45, false], ["string", 45, false], ["Unsigned Integer", 22, false], ["fLoAt", 22, true],
        ["Custom12", 1012, false], ["Custom+7", 1007, false], ["Custom 99999999999", (1000 + 2147483647) & 0xffff, false],
        ["Text ", 0, false], ["Textual", 0, false], ["", 0, false],
    ];
    for (const [name, code, float] of cases) {
        /** @type {string[]} */
        const problems = [];
        assert.deepEqual(paramTypeCode(hostCodes, /** @type {string} */ (name), problems), { code, float }, String(name));
        assert.equal(problems.length, code === 0 ? 1 : 0, String(name));
    }
});
