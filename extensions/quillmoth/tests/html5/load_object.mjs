// Loads the object's browser files into node as the page would (classic scripts in one
// scope), with the definition's entry names, for tests over a fake page.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readDefinitionJson } from '../../../../framework/html5/build/definition_json.mjs';
import { entryNames } from '../../../../framework/html5/build/entry_names.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const extensionDir = join(here, '..', '..');
export const repositoryDir = join(extensionDir, '..', '..');

const CORE_FILES = ['code_sets.js', 'condition_ids.js', 'deliveries.js', 'clipboard_object.js'];

/** The classes and functions of the object's core. */
export function loadCore() {
    const source = CORE_FILES.map((file) => readFileSync(join(extensionDir, 'html5', file), 'utf8')).join('\n');
    const names = ['QuillmothClipboard', 'quillmothCodeSets', 'quillmothErrorOf', 'quillmothTimeout',
        'quillmothEvents', 'quillmothPageEnvironment'];
    return new Function(`${source}\nreturn { ${names.join(', ')} };`)();
}

/** The entries' IDs by name, as the runtime file's Action, Condition and Expression give them. */
export function entryIds() {
    const names = entryNames(readDefinitionJson(readFileSync(join(extensionDir, 'Quillmoth.json'))));
    return {
        Action: Object.fromEntries(names.Action),
        Condition: Object.fromEntries(names.Condition),
        Expression: Object.fromEntries(names.Expression),
    };
}
