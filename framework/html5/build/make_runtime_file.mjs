// Writes an extension's runtime file for the HTML5 exporter: the framework's runtime code,
// the tables made from its definition and the extension's own files in one classic
// script whose only global is CRun<Name>.
//
//   node make_runtime_file.mjs --name NAME --definition FILE.json --class CLASS
//        --entry-records host/entry_records.h --type-names framework/ace/ace_type_names.h
//        --out NAME.js [--declarations NAME.d.ts] EXTENSION_FILE...
//
// The two headers are named by the build (a checkout's or an installed Kestrune's), which
// is where the host's codes and the definition's type names are described. Beside
// KestruneTables the file's scope holds Action, Condition and Expression, each entry's ID
// by its name (entry_names.mjs); --declarations writes their TypeScript declaration.
import { readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { basename, dirname, relative, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { readDefinitionJson, DefinitionJsonError } from "./definition_json.mjs";
import { definitionTables } from "./tables.mjs";
import { readHostCodes, HostCodesError } from "./host_codes.mjs";
import { entryNames, entryNamesDeclaration, entryNamesScript, EntryNameError, kKinds } from "./entry_names.mjs";

const here = dirname(fileURLToPath(import.meta.url));

/** Framework files, in the order they are joined (each only declares; nothing runs). */
const kFrameworkFiles = ["saved_properties.js", "links.js", "runtime_adapter.js"].map((f) => resolve(here, "..", f));

/**
 * @param {{name: string, definitionBytes: Uint8Array, className: string, codes: import("./host_codes.mjs").HostCodes, sources: {path: string, text: string}[], folder?: string, framework?: {path: string, text: string}[]}} input
 *        codes: the host's codes, as readHostCodes gives them
 *        folder: the extension's folder, which the sources' names are given from
 * @returns {{text: string, declarations: string, problems: string[]}}
 */
export function runtimeFileText(input) {
    if (!/^[A-Za-z_$][A-Za-z0-9_$]*$/.test(input.name)) throw new Error(`"${input.name}" cannot name a constructor`);
    if (!/^[A-Za-z_$][A-Za-z0-9_$]*$/.test(input.className)) throw new Error(`"${input.className}" cannot name a class`);
    const definition = readDefinitionJson(input.definitionBytes);
    const { tables, problems } = definitionTables(definition, input.codes);
    const names = entryNames(definition);
    const framework = input.framework ?? kFrameworkFiles.map((path) => ({ path, text: readFileSync(path, "utf8") }));
    for (const file of [...framework, ...input.sources]) {
        const taken = declaredAtTop(file.text).find((name) => name === "KestruneTables" || kKinds.some((kind) => kind === name));
        if (taken) throw new EntryNameError(`${basename(file.path)} declares ${taken}, which the runtime file defines for every extension: give its own a different name`);
    }
    // Each part is headed by its name only, so no path of the build machine ships.
    const part = (/** @type {{path: string, text: string}} */ file, /** @type {string} */ shown) =>
        `// --- ${shown}\n${file.text.replace(/\s*$/, "")}\n`;
    const home = input.folder ?? "";
    const shownSource = (/** @type {string} */ path) => {
        const inside = home ? relative(home, path) : "";
        return inside && !inside.startsWith("..") ? inside.split(sep).join("/") : basename(path);
    };
    const text = [
        `// ${input.name}.js: the ${input.name} extension for the HTML5 runtime, made by the build from`,
        `// its definition, the Kestrune framework's runtime code and the extension's own files.`,
        `// Generated: edit those, not this. Defines one global, CRun${input.name}.`,
        `var CRun${input.name} = (function () {`,
        `"use strict";`,
        `const KestruneTables = ${JSON.stringify(tables, (_k, v) => (typeof v === "bigint" ? Number(v) : v))};`,
        entryNamesScript(names),
        ...framework.map((file) => part(file, `framework/html5/${basename(file.path)}`)),
        ...input.sources.map((file) => part(file, `${input.name}: ${shownSource(file.path)}`)),
        `return KestruneRunClass(KestruneTables, ${input.className});`,
        `})();`,
        ``,
    ].join("\n");
    return { text, declarations: entryNamesDeclaration(input.name, names), problems };
}

/**
 * The names a classic script declares at its top level, as its lines start (the files
 * here write their top level unindented).
 * @param {string} text
 */
function declaredAtTop(text) {
    return [...text.matchAll(/^(?:const|let|var|class|(?:async\s+)?function\*?)\s+([A-Za-z_$][A-Za-z0-9_$]*)/gm)].map((m) => m[1]);
}

function main() {
    const args = process.argv.slice(2);
    /** @type {Record<string, string>} */
    const options = {};
    const sources = [];
    for (let i = 0; i < args.length; ++i) {
        if (args[i].startsWith("--")) options[args[i].slice(2)] = args[++i];
        else sources.push(args[i]);
    }
    for (const required of ["name", "definition", "entry-records", "type-names", "out"]) {
        if (!options[required]) {
            console.error(`make_runtime_file: --${required} is required`);
            process.exit(2);
        }
    }
    try {
        const { text, declarations, problems } = runtimeFileText({
            name: options.name,
            definitionBytes: readFileSync(options.definition),
            className: options.class ?? options.name,
            codes: readHostCodes(options["entry-records"], options["type-names"]),
            folder: dirname(resolve(options.definition)),
            sources: sources.map((path) => ({ path: resolve(path), text: readFileSync(path, "utf8") })),
        });
        for (const problem of problems) console.error(`${options.definition}: warning: ${problem}`);
        mkdirSync(dirname(options.out), { recursive: true });
        writeFileSync(options.out, text);
        if (options.declarations) {
            mkdirSync(dirname(options.declarations), { recursive: true });
            writeFileSync(options.declarations, declarations);
        }
    } catch (e) {
        const message = e instanceof DefinitionJsonError || e instanceof EntryNameError ? `${options.definition}: ${e.message}`
                      : e instanceof HostCodesError ? `${e.message} (the HTML5 build reads the host's codes from this header)`
                      : String(e instanceof Error ? e.message : e);
        console.error(`make_runtime_file: ${message}`);
        process.exit(1);
    }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
