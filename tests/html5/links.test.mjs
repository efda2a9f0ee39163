// Links are checked against the definition at creation; calls read each parameter by its
// type and answer nothing, with one console error, where there is nothing to call.
import { test } from "node:test";
import assert from "node:assert/strict";
import { definitionText, runtimeFile, frameWith } from "./support.mjs";

const definition = definitionText({
    name: "Probe",
    actions: [
        { Title: "Take %0 %1 %2", Parameters: [["Text", "t"], ["Integer", "i"], ["Float", "f"]] },
        { Title: "Wait %0", Parameters: [["Time", "ms"]] },
        { Title: "Throw" },
        { Title: "Unlinked" },
    ],
    conditions: [
        { Title: "Is %0", Parameters: [["Integer", "n"]] },
        { Title: "Two %0 %1", Parameters: [["Integer", "a"], ["Integer", "b"]] },
        { Title: "Only one read", Parameters: [["Integer", "a"], ["Integer", "b"]], NumAutoProps: 1 },
    ],
    expressions: [
        { Title: "Sum(", Returns: "Integer", Parameters: [["Integer", "a"], ["Integer", "b"]] },
        { Title: "Half(", Returns: "Float", Parameters: [["Float", "x"]] },
        { Title: "Echo$(", Returns: "Text", Parameters: [["Text", "s"]] },
        { Title: "Wrong$(", Returns: "Text" },
    ],
});

// Links every entry right, and the mismatches the test names, each refused.
const source = `
class Probe {
    constructor(object) {
        this.seen = [];
        object.linkAction(0, this.take);
        object.linkAction(1, this.wait);
        object.linkAction(2, this.fail);
        object.linkCondition(0, this.is);
        object.linkCondition(1, (a) => a > 0);          // one of two parameters: refused
        object.linkCondition(2, this.is);
        object.linkCondition(3, this.is);               // past the table: refused
        object.linkExpression(0, this.sum);
        object.linkExpression(1, this.half);
        object.linkExpression(2, (s) => s + s);
        object.linkExpression(3, () => 42);             // a number for a text
        object.linkAction(-1, this.take);               // refused
        object.linkAction(1, undefined);                // refused; the earlier link stays
    }
    take(text, integer, float) { this.seen.push([text, integer, float]); }
    wait(ms) { this.seen.push(["wait", ms]); }
    fail() { throw new TypeError("planted"); }
    is(n) { return n === 7; }
    sum(a, b) { return a + b; }
    half(x) { return x / 2; }
}`;

test("mismatched links are refused at creation, one error each, naming the entry", () => {
    const frame = frameWith([runtimeFile("Probe", definition, source)], "Probe");
    const errors = frame.take().filter((l) => l.level === "error").map((l) => l.text);
    assert.deepEqual(errors, [
        `Can't link condition ID 1 "Two %0 %1" in extension Probe: the function takes 1 parameter, the condition passes 2.`,
        "Can't link condition ID 3 in extension Probe: the definition has 3 conditions.",
        "Can't link action ID -1 in extension Probe: the definition has 4 actions.",
        `Can't link action ID 1 "Wait %0" in extension Probe: the handler is undefined.`,
    ]);
    // The object keeps working for the entries that linked.
    assert.equal(frame.object.condition(0, [7]), true);
    assert.equal(frame.object.condition(2, [7, 0]), true); // "NumAutoProps": 1 reads one
    assert.deepEqual(frame.take(), []);
});

test("parameters are read by their types and handed over as the handler expects", () => {
    const frame = frameWith([runtimeFile("Probe", definition, source)], "Probe");
    frame.take();
    const extension = frame.object.object.kestruneExtension;
    const cases = [
        // [values given, what the handler receives]
        [["text", 7, 0.1], ["text", 7, Math.fround(0.1)]],
        [[12, 2.9, 3], ["12", 2, 3]],
        [["", -2147483649, 1e40], ["", 2147483647, Infinity]],
    ];
    for (const [values, received] of cases) {
        extension.seen.length = 0;
        frame.object.action(0, values);
        assert.deepEqual(Array.from(extension.seen, (a) => [...a]), [received], JSON.stringify(values));
    }
    assert.deepEqual(frame.take(), []);
});

test("expressions answer their return type", () => {
    const frame = frameWith([runtimeFile("Probe", definition, source)], "Probe");
    frame.take();
    assert.equal(frame.object.expression(0, [2, 3]), 5);
    assert.equal(frame.object.expression(0, [2147483647, 1]), -2147483648); // 32 bits, as the DLL
    assert.equal(frame.object.expression(1, [1.1]), Math.fround(Math.fround(1.1) / 2));
    assert.equal(frame.object.expression(2, ["ab"]), "abab");
    assert.deepEqual(frame.take(), []);
    assert.equal(frame.object.expression(3, []), "");
    assert.deepEqual(frame.take().map((l) => l.text), [`Extension Probe: expression ID 3 "Wrong$(" returned number, not a text.`]);
});

test("unlinked, unknown and failing calls answer nothing with one error line", () => {
    const frame = frameWith([runtimeFile("Probe", definition, source)], "Probe");
    frame.take();
    const cases = [
        [() => frame.object.action(3), undefined, `Extension Probe: action ID 3 "Unlinked" is not linked; make sure its constructor calls linkAction(3, ...).`],
        [() => frame.object.action(9), undefined, "Extension Probe: there is no action ID 9; the definition has 4 actions."],
        [() => frame.object.action(2), undefined, `Extension Probe: action ID 2 "Throw" threw: TypeError: planted`],
        [() => frame.object.condition(1, [1, 2]), false, `Extension Probe: condition ID 1 "Two %0 %1" is not linked; make sure its constructor calls linkCondition(1, ...).`],
        [() => frame.object.condition(40), false, "Extension Probe: there is no condition ID 40; the definition has 3 conditions."],
        [() => frame.object.expression(7), 0, "Extension Probe: there is no expression ID 7; the definition has 4 expressions."],
    ];
    for (const [call, answer, line] of cases) {
        assert.equal(call(), answer);
        assert.deepEqual(frame.take().map((l) => l.text), [line]);
    }
});

test("a parameter the runtime fails to give is one error, not an exception", () => {
    const frame = frameWith([runtimeFile("Probe", definition, source)], "Probe");
    frame.take();
    const act = { getParamExpString() { throw new Error("no such parameter"); } };
    assert.doesNotThrow(() => frame.object.object.action(0, act));
    assert.deepEqual(frame.take().map((l) => l.text), [`Extension Probe: action ID 0 "Take %0 %1 %2" threw: Error: no such parameter`]);
});

test("a rejected promise from an action is reported, not left unhandled", async () => {
    const asyncSource = `
class Later {
    constructor(object) { object.linkAction(0, this.go); }
    async go() { throw new Error("later"); }
}`;
    const def = definitionText({ name: "Later", actions: [{ Title: "Go" }] });
    const frame = frameWith([runtimeFile("Later", def, asyncSource)], "Later");
    frame.object.action(0);
    await frame.object.wait(0);
    assert.deepEqual(frame.take().map((l) => l.text), [`Extension Later: action ID 0 "Go" failed: Error: later`]);
});
