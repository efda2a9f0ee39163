// An object's saved data (EDITDATA) for a page, as the editor would store it: a new object
// made by an extension's host tool, then edited by it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/**
 * @typedef {[command: 'check' | 'set', title: string, value: string]} SavedEdit
 *   one host tool edit, e.g. ['check', 'Debug Mode', 'on'] or ['set', 'Operation Timeout (MS)', '300']
 */

/**
 * @param {string} mfxhost the host tool
 * @param {SavedEdit[]} edits applied in order to a new object
 * @returns {Buffer}
 */
export function savedObject(mfxhost, edits) {
    const dir = mkdtempSync(join(tmpdir(), 'kestrune-saved-'));
    try {
        const file = join(dir, 'saved.bin');
        execFileSync(mfxhost, ['create', file], { stdio: 'ignore' });
        for (const [command, title, value] of edits) execFileSync(mfxhost, [command, file, title, value], { stdio: 'ignore' });
        return readFileSync(file);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}
