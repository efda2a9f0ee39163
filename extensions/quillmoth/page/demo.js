// The demo page: one Quillmoth object in the stand-in runtime, a button per action (run in
// the next frame, as an application's event would run it), the expressions live and the
// triggered conditions as a log.
'use strict';

(async () => {
    const index = await QuillmothPage.create('demo');
    const $ = (/** @type {string} */ id) => /** @type {HTMLInputElement} */ (document.getElementById(id));

    const settings = QuillmothPage.settings(index);
    $('settings').textContent = Object.entries(settings).map(([title, value]) => `${title}: ${value === true ? 'on' : value === false ? 'off' : value}`).join('   ·   ');
    $('origin').textContent = location.origin;

    /** @type {[string, string, () => unknown[]][]} button label, action title, its parameters */
    const actions = [
        ['Write Text', 'Write Text %0', () => [$('write-text').value]],
        ['Read Text', 'Read Text', () => []],
        ['Clear Clipboard', 'Clear Clipboard', () => []],
        ['Enable Paste Capture', 'Enable Paste Capture (Element ID: %0, Capture on Doc: %1)', () => [$('paste-id').value, $('paste-doc').checked ? 1 : 0]],
        ['Disable Paste Capture', 'Disable Paste Capture', () => []],
        ['Arm Next Click -> Read', 'Arm Next Click -> Read', () => []],
        ['Arm Next Click -> Write', 'Arm Next Click -> Write %0', () => [$('write-text').value]],
        ['Query Read Permission', 'Query Read Permission', () => []],
        ['Query Write Permission', 'Query Write Permission', () => []],
        ['Warm-Up Read Permission', 'Warm-Up Read Permission', () => []],
        ['Reset Errors', 'Reset Errors', () => []],
        ['Set Operation Timeout', 'Set Operation Timeout to %0', () => [Number($('timeout').value)]],
    ];
    const buttons = $('actions');
    for (const [label, title, parameters] of actions) {
        const button = document.createElement('button');
        button.textContent = label;
        button.addEventListener('click', () => QuillmothPage.actionInNextFrame(index, title, parameters()));
        buttons.append(button);
    }

    const table = $('expressions');
    /** @type {Map<string, HTMLTableCellElement>} */
    const cells = new Map();
    const row = (/** @type {string} */ name) => {
        const tr = table.insertRow();
        tr.insertCell().textContent = name;
        const cell = tr.insertCell();
        cells.set(name, cell);
    };
    for (const { name } of QuillmothPage.stateExpressions) row(`${name}(`);
    const checks = ['Is API Supported?', 'Has User Activation?', 'Has Focus?', 'Is Visible?'];
    for (const check of checks) row(check);
    const show = (/** @type {unknown} */ value) => (typeof value === 'string' ? JSON.stringify(value) : String(value));
    const refresh = () => {
        const state = QuillmothPage.state(index);
        for (const [name, value] of Object.entries(state)) cells.get(`${name}(`).textContent = show(value);
        for (const check of checks) cells.get(check).textContent = QuillmothPage.condition(index, check) ? 'true' : 'false';
    };
    setInterval(refresh, 100);
    refresh();

    const log = $('log');
    const started = performance.now();
    QuillmothPage.watchers.push((/** @type {any} */ entry, /** @type {any} */ event) => {
        if (entry !== QuillmothPage.objects[index]) return;
        const line = document.createElement('li');
        const error = event.HasError ? `  error ${event.LastError} (${event.LastErrorCode}): ${event.LastErrorMessage}` : '';
        const values = event.condition.includes('Read Success') ? `  ClipboardText ${show(event.ClipboardText)}`
            : event.condition.includes('Paste') ? `  PasteText ${show(event.PasteText)}`
                : event.condition.includes('Permission') ? `  read ${event.PermissionReadState}, write ${event.PermissionWriteState}`
                    : event.condition.includes('Armed') ? `  PendingOp ${event.PendingOp}` : '';
        line.textContent = `${((event.at - started) / 1000).toFixed(2)} s  ${event.condition}${values}${error}`;
        log.prepend(line);
    });
})();
