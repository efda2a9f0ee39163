// Helpers of the HTML5 tests: a runtime file made from a definition and an extension's
// source, loaded with the stand-in runtime in a vm context of its own.
import vm from "node:vm";
import { fileURLToPath } from "node:url";
import { runtimeFileText } from "../../framework/html5/build/make_runtime_file.mjs";
import { readHostCodes } from "../../framework/html5/build/host_codes.mjs";
import { standInContext } from "../../simhost/html5/html5host.mjs";

export { standInContext };

/** The checkout, ending in "/". */
export const root = fileURLToPath(new URL("../../", import.meta.url));
export const entryRecordsFile = `${root}host/entry_records.h`;
export const typeNamesFile = `${root}framework/ace/ace_type_names.h`;
/** The host's codes, from this tree's headers (the build names an installed Kestrune's). */
export const hostCodes = readHostCodes(entryRecordsFile, typeNamesFile);

/**
 * A definition with one language block holding the given entries.
 * @param {{name?: string, actions?: unknown[], conditions?: unknown[], expressions?: unknown[], properties?: unknown[]}} parts
 */
export function definitionText(parts) {
    return JSON.stringify({
        Identifier: "TEST",
        "UK English": {
            About: { Name: parts.name ?? "Probe" },
            Actions: parts.actions ?? [],
            Conditions: parts.conditions ?? [],
            Expressions: parts.expressions ?? [],
            Properties: parts.properties ?? [],
        },
    });
}

/**
 * The runtime file of an extension named name.
 * @param {string} name @param {string} definition @param {string} source  defines class `name`
 */
export function runtimeFile(name, definition, source) {
    const { text } = runtimeFileText({
        name,
        definitionBytes: new TextEncoder().encode(definition),
        className: name,
        codes: hostCodes,
        sources: [{ path: `/extensions/${name.toLowerCase()}/html5/extension.js`, text: source }],
    });
    return { path: `${name}.js`, text };
}

/**
 * A frame with one object of the extension: the context, the stand-in's object and the
 * console lines (taken off as they are read).
 * @param {{path: string, text: string}[]} files @param {string} name
 * @param {Uint8Array | null} [saved] @param {object} [options]
 */
export function frameWith(files, name, saved = null, options = {}) {
    const loaded = standInContext(files);
    const constructor = vm.runInContext(`CRun${name}`, loaded.context);
    const object = loaded.runtime.create(constructor, saved, { clock: loaded.clock, ...options });
    const take = () => loaded.consoleLines.splice(0);
    return { ...loaded, constructor, object, take };
}
