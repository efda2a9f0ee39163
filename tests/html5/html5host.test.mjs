// html5host runs a `run --script` file on an extension's runtime file in the stand-in
// runtime: each call's line, console errors and delivered events under it, wait lines
// that move the clock, and the exit codes mfxhost gives.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { fileURLToPath } from "node:url";
import { definitionText, runtimeFile, frameWith } from "./support.mjs";

const host = fileURLToPath(new URL("../../simhost/html5/html5host.mjs", import.meta.url));

// Events from a timer, from a promise and at once; time read from the page's clock.
const tickerDefinition = definitionText({
    name: "Ticker",
    actions: [
        { Title: "Start %0", Parameters: [["Time", "ms"]] },
        { Title: "Fire now" },
        { Title: "Fire after a promise" },
        { Title: "Log an error" },
    ],
    conditions: [
        { Title: "%o : On Tick", Triggered: true },
        { Title: "%o : On Now", Triggered: true },
        { Title: "%o : On Later", Triggered: true },
    ],
    expressions: [{ Title: "Ticks(", Returns: "Integer" }, { Title: "Now(", Returns: "Float" }],
});
const tickerSource = `
class Ticker {
    constructor(object) {
        this.object = object;
        this.ticks = 0;
        object.linkAction(0, this.start);
        object.linkAction(1, () => object.generateEvent(1));
        object.linkAction(2, () => { Promise.resolve().then(() => object.pushEvent(2)); });
        object.linkAction(3, () => console.error("planted"));
        object.linkCondition(0, () => true);
        object.linkCondition(1, () => true);
        object.linkCondition(2, () => false);
        object.linkExpression(0, () => this.ticks);
        object.linkExpression(1, () => performance.now());
    }
    start(ms) {
        setInterval(() => { ++this.ticks; this.object.pushEvent(0); }, ms);
    }
}`;

/** Runs html5host on the Ticker with the script; its exit code and output. */
function run(/** @type {string} */ script, /** @type {string[]} */ extra = []) {
    const dir = mkdtempSync(`${tmpdir()}/html5host-`);
    try {
        const file = runtimeFile("Ticker", tickerDefinition, tickerSource);
        writeFileSync(`${dir}/Ticker.js`, file.text);
        writeFileSync(`${dir}/calls.txt`, script);
        const result = spawnSync(process.execPath, [host, "run", "Ticker.js", ...extra, "--script", "calls.txt"], { cwd: dir, encoding: "utf8" });
        return { code: result.status, out: result.stdout, err: result.stderr };
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

test("wait moves the clock: timers fire in order and pushed events arrive at the next frame", () => {
    const { code, out } = run("action 0 100\nwait 250\nexpression 0\naction 1\naction 2\nwait 0\nexpression 1\n");
    assert.equal(code, 0, out);
    assert.equal(out.split("\n\n")[1], [
        "   1  action 0 Start %0 (100) -> done   flags 0x0000",
        "   2  wait 250 -> 250 ms waited in all",
        "        pushed event: condition 0 %o : On Tick -> true (1)",
        "        pushed event: condition 0 %o : On Tick -> true (1)",
        "   3  expression 0 Ticks() -> 2   flags 0x0000",
        "   4  action 1 Fire now () -> done   flags 0x0000",
        "        generated event: condition 1 %o : On Now -> true (1)",
        "   5  action 2 Fire after a promise () -> done   flags 0x0000",
        "   6  wait 0 -> 250 ms waited in all",
        "        pushed event: condition 2 %o : On Later -> false (0)",
        "   7  expression 1 Now() -> 250.000000   flags 0x4000 float",
        "",
    ].join("\n"));
});

test("a console error is printed under its call and makes the exit code 1", () => {
    const { code, out } = run("action 3\nexpression 0\n");
    assert.equal(code, 1);
    assert.match(out, /   1  action 3 Log an error \(\) -> done   flags 0x0000\n         console.error: planted\n   2  expression 0/);
});

test("lines the tables cannot take stop the run with exit 2 at FILE:LINE", () => {
    const cases = [
        ["action 9\n", "calls.txt:1: action 9: the module has 4 actions"],
        ["\naction 0\n", "calls.txt:2: action 0 takes 1 parameter, 0 given"],
        ['action 0 "ten"\n', 'calls.txt:1: parameter 1 is a number, not "ten"'],
        ["expression 0 1\n", "calls.txt:1: expression 0 takes 0 parameters, 1 given"],
        ["debug tree\n", "calls.txt:1: the HTML5 runtime has no debugger items"],
        ["wait -1\n", "calls.txt:1: wait needs the milliseconds to let pass (0 to 4294967295)"],
        ["jump 1\n", 'calls.txt:1: unknown call "jump"'],
    ];
    for (const [script, message] of cases) {
        const { code, err } = run(script);
        assert.equal(code, 2, script);
        assert.ok(err.includes(message), `${script}: ${err}`);
    }
});

test("the saved data is found with its host header or without it", () => {
    // A block as the editor saves it: header, then "1TSK" with one integer entry.
    const definition = definitionText({
        name: "Saved",
        expressions: [{ Title: "Start(", Returns: "Integer" }],
        properties: [{ Type: "Editbox Number", Title: "Start", DefaultState: 5 }],
    });
    const source = `class Saved { constructor(o) { this.v = o.properties.integer("Start"); o.linkExpression(0, () => this.v); } }`;
    const entry = [16, 0, 0, 0, 6, 0, 5, ..."Start"].map((c) => (typeof c === "string" ? c.charCodeAt(0) : c));
    const value = [42, 0, 0, 0];
    const blockSize = 20 + 1 + entry.length + value.length;
    const total = 20 + blockSize;
    const le32 = (/** @type {number} */ n) => [n & 255, (n >> 8) & 255, (n >> 16) & 255, n >>> 24];
    const block = [0x31, 0x54, 0x53, 0x4b, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, ...le32(total), 0, ...entry, ...value];
    const editdata = Uint8Array.from([...le32(total), ...le32(total), 1, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, ...block]);
    for (const startAt of [20, 0]) {
        const frame = frameWith([runtimeFile("Saved", definition, source)], "Saved", editdata, { startAt });
        assert.equal(frame.object.expression(0), 42, `file reader at byte ${startAt}`);
        assert.deepEqual(frame.take(), []);
    }
    // No saved data at all: the default, and reading past the end threw nothing into the page.
    const empty = frameWith([runtimeFile("Saved", definition, source)], "Saved", new Uint8Array(3));
    assert.equal(empty.object.expression(0), 5);
    assert.deepEqual(empty.take().filter((l) => l.level === "error"), []);
});
