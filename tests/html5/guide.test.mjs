// The author's guide's JavaScript: each ```js html5 DEFINITION block is an extension's
// class, joined with the framework and the tables of DEFINITION, and created in the
// stand-in runtime without a console error.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { runtimeFileText } from "../../framework/html5/build/make_runtime_file.mjs";
import { frameWith, hostCodes, root } from "./support.mjs";

const guide = readFileSync(`${root}docs/authors-guide.md`, "utf8");
const blocks = [...guide.matchAll(/^```js html5 (\S+)\n([\s\S]*?)^```$/gm)].map((m) => ({
    definition: m[1],
    text: m[2],
    line: guide.slice(0, m.index).split("\n").length,
}));

test("the guide shows an extension's class", () => {
    assert.ok(blocks.length >= 1);
});

for (const block of blocks) {
    test(`docs/authors-guide.md:${block.line}: the class builds and links without an error`, () => {
        const name = /class\s+([A-Za-z_$][\w$]*)/.exec(block.text)?.[1];
        assert.ok(name, "the block declares a class");
        const { text, problems } = runtimeFileText({
            name,
            definitionBytes: readFileSync(`${root}${block.definition}`),
            className: name,
            codes: hostCodes,
            sources: [{ path: `guide/${name}.js`, text: block.text }],
        });
        assert.deepEqual(problems, []);
        const frame = frameWith([{ path: `${name}.js`, text }], name);
        assert.deepEqual(frame.take(), []);
        const tables = frame.constructor.kestruneTables;
        // Every entry answers without an error: each was linked.
        for (let id = 0; id < tables.expressions.count; ++id) {
            frame.object.expression(id, tables.expressions.records[id].reads.map((/** @type {string} */ read) => (read === "text" ? "" : 1)));
        }
        assert.deepEqual(frame.take(), []);
    });
}
