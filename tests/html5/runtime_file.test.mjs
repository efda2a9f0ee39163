// <Name>.js as the exporter's page loads it: one global, CRun<Name>, whatever the
// extension's files declare, so two extensions in one page do not meet.
import { test } from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";
import { definitionText, runtimeFile, frameWith, standInContext } from "./support.mjs";

// Two extensions whose files both declare the same names at their top level.
const clash = (/** @type {string} */ name, /** @type {number} */ answer) => `
const shared = ${answer};
function helper() { return shared; }
class ${name} {
    constructor(object) {
        object.linkExpression(0, this.answer);
        object.linkAction(0, this.set);
        this.value = helper();
    }
    answer() { return this.value; }
    set(v) { this.value = v; }
}`;
const one = runtimeFile("One", definitionText({ name: "One", actions: [{ Title: "Set %0", Parameters: [["Integer", "v"]] }], expressions: [{ Title: "Answer(", Returns: "Integer" }] }), clash("One", 1));
const two = runtimeFile("Two", definitionText({ name: "Two", actions: [{ Title: "Set %0", Parameters: [["Integer", "v"]] }], expressions: [{ Title: "Answer(", Returns: "Text" }, { Title: "More(" }] }), clash("Two", 2));

test("a runtime file adds only CRun<Name> to the page", () => {
    const loaded = standInContext([]);
    const before = new Set(vm.runInContext("Object.getOwnPropertyNames(globalThis)", loaded.context));
    vm.runInContext(one.text, loaded.context);
    const added = vm.runInContext("Object.getOwnPropertyNames(globalThis)", loaded.context).filter((/** @type {string} */ n) => !before.has(n));
    assert.deepEqual([...added], ["CRunOne"]);
    // Nor a lexical name that other scripts of the page would see.
    for (const name of ["Kestrune", "KestruneTables", "KestruneLinks", "KestruneRunClass", "Action", "Condition", "Expression", "One", "shared", "helper"]) {
        assert.equal(vm.runInContext(`typeof ${name}`, loaded.context), "undefined", name);
    }
});

test("two extensions' files in one page do not disturb each other", () => {
    const frame = frameWith([one, two], "One");
    const second = frame.runtime.create(vm.runInContext("CRunTwo", frame.context), null, { clock: frame.clock });
    assert.equal(frame.object.expression(0), 1);
    assert.equal(second.expression(0), ""); // Two's table: a text, not One's integer
    frame.object.action(0, [5]);
    second.action(0, [6]);
    assert.equal(frame.object.expression(0), 5);
    assert.equal(second.object.kestruneExtension.value, 6);
    assert.equal(second.object.getNumberOfConditions(), 0);
    assert.equal(frame.constructor.kestruneTables.expressions.count, 1);
    assert.equal(vm.runInContext("CRunTwo", frame.context).kestruneTables.expressions.count, 2);
    // Each object's error names its own extension.
    frame.take();
    second.expression(1);
    assert.deepEqual(frame.take().map((l) => l.text), [`Extension Two: expression ID 1 "More(" is not linked; make sure its constructor calls linkExpression(1, ...).`]);
});

test("the runtime's contract: conditions counted, one-shot frames, destroy", () => {
    const source = `
class Life {
    constructor(object) { this.frames = 0; this.gone = null; }
    handle() { return ++this.frames < 3; }
    destroy(fast) { this.gone = fast; }
}`;
    const frame = frameWith([runtimeFile("Life", definitionText({ name: "Life", conditions: [{ Title: "A" }, { Title: "B" }] }), source)], "Life");
    const extension = frame.object.object.kestruneExtension;
    assert.equal(frame.object.conditionCount, 2);
    for (let i = 0; i < 5; ++i) frame.object.frame();
    assert.equal(extension.frames, 3); // true keeps the per-frame call, anything else stops it
    frame.object.destroy(true);
    assert.equal(extension.gone, true);
});

test("a constructor that throws leaves an object that answers nothing", () => {
    const source = `class Broken { constructor(object) { object.linkExpression(0, () => 1); throw new Error("no"); } }`;
    const frame = frameWith([runtimeFile("Broken", definitionText({ name: "Broken", expressions: [{ Title: "X(", Returns: "Integer" }] }), source)], "Broken");
    assert.deepEqual(frame.take().map((l) => l.text), ["Extension Broken: creating the object failed: Error: no"]);
    assert.equal(frame.object.expression(0), 0);
    assert.deepEqual(frame.take().map((l) => l.text), ["Extension Broken: expression ID 0 called on an object whose creation failed."]);
});

test("without the runtime loaded first, loading says so once instead of throwing", () => {
    const context = vm.createContext({ console: { error: (/** @type {string} */ l) => lines.push(l) } });
    /** @type {string[]} */
    const lines = [];
    assert.doesNotThrow(() => vm.runInContext(one.text, context));
    assert.deepEqual(lines, ["Extension One: the HTML5 runtime's CRunExtension and CServices are not loaded; this object cannot take part."]);
});

test("the property reader's reasons reach the console only when the object asks for them", () => {
    const definition = definitionText({ name: "Quiet", properties: [{ Type: "Editbox Number", Title: "N", DefaultState: 3 }] });
    const source = `
class Quiet {
    constructor(object) {
        this.before = object.properties.integer("N");
        object.debugOutput = true;
        this.after = object.properties.integer("N");
    }
}`;
    const frame = frameWith([runtimeFile("Quiet", definition, source)], "Quiet", new Uint8Array(0));
    const extension = frame.object.object.kestruneExtension;
    assert.deepEqual([extension.before, extension.after], [3, 3]);
    const lines = frame.take();
    assert.ok(lines.length >= 1 && lines.every((l) => l.level === "log" && l.text.startsWith("Quiet: ")), JSON.stringify(lines));
    // Without asking: the same reads, nothing on the console.
    const silent = frameWith([runtimeFile("Quiet", definition, source.replace("object.debugOutput = true;", ""))], "Quiet", new Uint8Array(0));
    assert.deepEqual(silent.take(), []);
});
