// html5host: the HTML5 half's command-line host. Loads the stand-in runtime and an
// extension's <Name>.js in one Node vm context, as the exporter's page would load them,
// makes a frame with one object from a saved EDITDATA and runs a `run --script` file,
// printing each call's line as mfxhost prints it, so one script checks both halves.
//
//   node simhost/html5/html5host.mjs run NAME.js [EDITDATA] --script FILE
//
// Console errors of the object are printed under the call that caused them; exit 1 when
// there was any, 2 at a line the extension's tables cannot take or for bad usage.
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";
import { parseRunScript, parseInteger, parseFloat32, formatFixed6, shown, valuesText, flagsText } from "./run_script.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kStandInRuntime = resolve(here, "standin_runtime.js");

/**
 * A vm context that holds the stand-in runtime, its clock in place of the timers, and a
 * console whose lines are kept.
 * @param {(string | {path: string, text: string})[]} runtimeFiles  each extension's <Name>.js
 *        (a path, or a name and its text), loaded in order
 */
export function standInContext(runtimeFiles) {
    /** @type {{level: string, text: string}[]} */
    const consoleLines = [];
    const keep = (/** @type {string} */ level) => (/** @type {unknown[]} */ ...args) =>
        consoleLines.push({ level, text: args.map((a) => (typeof a === "string" ? a : String(a))).join(" ") });
    const context = vm.createContext({
        console: { log: keep("log"), info: keep("info"), warn: keep("warn"), error: keep("error"), debug: keep("debug") },
        TextDecoder,
        TextEncoder,
    });
    vm.runInContext(readFileSync(kStandInRuntime, "utf8"), context, { filename: kStandInRuntime });
    const runtime = vm.runInContext("StandInRuntime", context);
    const clock = new runtime.StandInClock();
    // The page's timers and its clock are the stand-in's, which moves only at wait.
    Object.assign(context, clock.globals(), { performance: { now: () => clock.now } });
    for (const file of runtimeFiles) {
        const { path, text } = typeof file === "string" ? { path: file, text: readFileSync(file, "utf8") } : file;
        vm.runInContext(text, context, { filename: path });
    }
    return { context, runtime, clock, consoleLines };
}

const settle = () => new Promise((done) => setImmediate(done));

/** @param {string[]} args @returns {Promise<number>} */
export async function main(args) {
    const out = (/** @type {string} */ text) => process.stdout.write(text);
    const err = (/** @type {string} */ text) => process.stderr.write(text);
    const usage = (/** @type {string} */ why) => {
        err(`html5host: ${why}\nusage: html5host run NAME.js [EDITDATA] --script FILE\n`);
        return 2;
    };
    if (args[0] !== "run") return usage("the command is run");
    let runtimeFile = "";
    let editdataFile = "";
    let scriptFile = "";
    for (let i = 1; i < args.length; ++i) {
        if (args[i] === "--script") {
            if (i + 1 >= args.length) return usage("--script needs a file");
            scriptFile = args[++i];
        } else if (args[i].startsWith("-")) {
            return usage(`run has no option "${args[i]}"`);
        } else if (!runtimeFile) runtimeFile = args[i];
        else if (!editdataFile) editdataFile = args[i];
        else return usage(`run takes one EDITDATA file, not also "${args[i]}"`);
    }
    if (!runtimeFile) return usage("run needs the extension's runtime file (NAME.js)");
    if (!scriptFile) return usage("run needs --script FILE");
    let script;
    try {
        script = parseRunScript(readFileSync(scriptFile, "utf8"));
    } catch (e) {
        err(`html5host: ${scriptFile}:${/** @type {Error} */ (e).message}\n`);
        return 2;
    }
    const name = /([A-Za-z_$][A-Za-z0-9_$]*)\.js$/.exec(runtimeFile)?.[1] ?? "";
    const { context, runtime, clock, consoleLines } = standInContext([runtimeFile]);
    const constructor = vm.runInContext(`typeof CRun${name} === "function" ? CRun${name} : null`, context);
    if (!constructor) {
        err(`html5host: ${runtimeFile} defines no CRun${name}\n`);
        return 2;
    }
    const tables = constructor.kestruneTables;
    const saved = editdataFile ? new Uint8Array(readFileSync(editdataFile)) : null;

    // Console lines and delivered events in the order they came, printed under the call.
    let errors = 0;
    const printConsole = () => {
        for (const line of consoleLines.splice(0)) {
            if (line.level === "event") {
                out(`        ${line.text}\n`);
                continue;
            }
            if (line.level === "error") ++errors;
            out(`         console.${line.level}: ${line.text.replace(/\n/g, "\n         ")}\n`);
        }
    };
    const title = (/** @type {string} */ kind, /** @type {number} */ id) => tables?.[`${kind}s`]?.records[id]?.title ?? "";
    const object = runtime.create(constructor, saved, {
        clock,
        onEvent: (/** @type {{how: string, num: number, result: boolean}} */ e) =>
            consoleLines.push({ level: "event", text: `${e.how} event: condition ${e.num} ${title("condition", e.num)} -> ${e.result ? "true (1)" : "false (0)"}` }),
    });
    out(`A frame with one object (HTML5 stand-in)${editdataFile ? `, its properties from ${editdataFile}` : ""}\n`);
    out(`  CRun${name} from ${runtimeFile}   extension ${object.object.kestruneExtension ? "created" : "missing"}\n`);
    printConsole();
    out("\n");

    let waited = 0;
    for (const line of script) {
        const at = `${String(line.line).padStart(4)}  `;
        const refuse = (/** @type {string} */ reason) => {
            err(`html5host: ${scriptFile}:${line.line}: ${reason}\n`);
            return 2;
        };
        if (line.verb === "action" || line.verb === "condition" || line.verb === "expression") {
            const kind = tables?.[`${line.verb}s`];
            const count = kind?.count ?? 0;
            if (line.id >= count) return refuse(`${line.verb} ${line.id}: the module has ${count} ${line.verb}s`);
            const entry = kind.records[line.id];
            if (!entry) return refuse(`${line.verb} ${line.id} has no record`);
            if (line.values.length !== entry.params.length)
                return refuse(`${line.verb} ${line.id} takes ${entry.params.length} ${entry.params.length === 1 ? "parameter" : "parameters"}, ${line.values.length} given`);
            const values = [];
            for (let p = 0; p < entry.params.length; ++p) {
                const value = line.values[p];
                if (entry.reads[p] === "text") values.push(value.text);
                else if (entry.reads[p] === "float") {
                    const real = value.quoted ? null : parseFloat32(value.text);
                    if (real === null) return refuse(`parameter ${p + 1} is a float, not ${shown(value)}`);
                    values.push(real);
                } else {
                    const number = value.quoted ? null : parseInteger(value.text);
                    if (number === null) return refuse(`parameter ${p + 1} is a number, not ${shown(value)}`);
                    values.push(number);
                }
            }
            if (line.verb === "action") {
                object.action(line.id, values);
                out(`${at}action ${line.id} ${entry.title} ${valuesText(line.values)} -> done   flags 0x0000\n`);
            } else if (line.verb === "condition") {
                const result = object.condition(line.id, values);
                out(`${at}condition ${line.id} ${entry.title} ${valuesText(line.values)} -> ${result ? "true (1)" : "false (0)"}   flags 0x0000\n`);
            } else {
                const result = object.expression(line.id, values);
                const flags = entry.result === "text" ? 0x8000 : entry.result === "float" ? 0x4000 : 0;
                const resultText = entry.result === "text" ? `"${String(result)}"` : entry.result === "float" ? formatFixed6(Number(result)) : String(Number(result) | 0);
                out(`${at}expression ${line.id} ${entry.title}${valuesText(line.values).slice(1)} -> ${resultText}   flags ${flagsText(flags)}\n`);
            }
        } else if (line.verb === "handle") {
            out(`${at}handle -> ${object.handle()}\n`);
        } else if (line.verb === "pause" || line.verb === "continue") {
            const call = line.verb === "pause" ? object.object.pauseRunObject : object.object.continueRunObject;
            out(`${at}${line.verb} -> ${typeof call === "function" ? Number(call.call(object.object)) | 0 : 0}\n`);
        } else if (line.verb === "wait") {
            waited += line.id;
            out(`${at}wait ${line.id} -> ${waited} ms waited in all\n`);
            await object.wait(line.id, settle);
        } else {
            return refuse("the HTML5 runtime has no debugger items; debug lines are for mfxhost");
        }
        printConsole();
    }
    object.destroy(false);
    printConsole();
    return errors ? 1 : 0;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    main(process.argv.slice(2)).then((code) => process.exit(code), (e) => {
        process.stderr.write(`html5host: ${e instanceof Error ? e.stack : String(e)}\n`);
        process.exit(2);
    });
}
