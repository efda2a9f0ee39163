// Loads the object's browser files into node as the page would (classic scripts in one
// scope), with the definition's titles, for tests over a fake page.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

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

/** The definition with its comments taken out (strings kept as they are). */
export function readDefinition() {
    const text = readFileSync(join(extensionDir, 'Quillmoth.json'), 'utf8');
    const plain = text.replace(/"(?:[^"\\]|\\.)*"|\/\/[^\n]*|\/\*[\s\S]*?\*\//g, (m) => (m.startsWith('"') ? m : ''));
    return JSON.parse(plain)['UK English'];
}
