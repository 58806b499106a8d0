// The page: presets come in by the file picker or by dropping files, folders and zip packs
// anywhere on it; the converter, in a worker, reads and converts them to the products chosen for
// all (or for one), telling its progress; each preset gets a row, with a download link for each
// output, and all the outputs together a zip or a folder. A large library stays quick: the list
// shows a page of rows at a time, filtered as asked.
'use strict';

(() => {
    // An output up to this size carries its bytes in its link's address; a larger one gets the
    // address of a blob, which costs the browser more to make than all of a preset's work.
    const kInlineLinkLimit = 64 * 1024;
    const kCharChunk = 4096; // bytes turned into characters by one call
    // The endings a folder's presets have; a file chosen or dropped by itself is taken whatever
    // its name.
    const kPresetEnding = /\.vx[abcd]$/i;
    const kZipEnding = /\.zip$/i;
    const kRowsShown = 200; // rows the list shows at once, and each "Show more" adds
    const kTargetsKey = 'presetconv-targets'; // the products chosen for all, kept for next time
    // The status, the page's one live region, tells the count this often while work goes on.
    const kStatusEveryMs = 1000;
    const kBunchMs = 30; // the files read in this long go to the worker together
    const kReadsAtOnce = 64;
    // A file up to this size is read whole here; a larger one goes to the worker as it is, which
    // reads of it no more than reading a preset takes (a huge file that is no preset is told
    // after its first bytes).
    const kReadWhole = 64 * 1024;

    const $ = (id) => document.getElementById(id);
    const status = $('status');
    const list = $('presets');
    const zipLink = $('zip');
    const saveButton = $('save');
    const picker = $('files');
    const progress = $('progress');
    const cancelButton = $('cancel');
    const filter = $('filter');
    const clearButton = $('clear');
    const moreButton = $('more');
    const targetsForAll = $('targets');

    let worker = null;
    let products = []; // the family's products, by ID
    // By path, in the order given: {path, error, summary, outputs, targets (its own, or
    // undefined), version}; each output {path, product, status, text, bytes, url}.
    const presets = new Map();
    const rows = new Map(); // path: {element, version}, for the presets shown
    let rowCount = 0;
    let shownCount = kRowsShown;
    let zipUrl = null;
    let started = 0;
    let lastTold = 0;
    let busy = false;
    let notes = [];
    const questions = new Map(); // id: the answer's taker
    let questionCount = 0;

    function tell(text, state) {
        status.textContent = text;
        status.dataset.state = state;
        status.classList.toggle('error', state === 'error');
    }

    function fail(text) {
        setBusy(false);
        tell(text, 'error');
    }

    function folderOf(path) {
        const slash = path.lastIndexOf('/');
        return slash < 0 ? '' : path.slice(0, slash + 1);
    }

    function element(tag, className, text) {
        const node = document.createElement(tag);
        if (className) {
            node.className = className;
        }
        if (text !== undefined) {
            node.textContent = text;
        }
        return node;
    }

    function button(text, className, label) {
        const node = element('button', className, text);
        node.type = 'button';
        if (label) {
            node.setAttribute('aria-label', label);
        }
        return node;
    }

    function plural(count, noun) {
        return `${count.toLocaleString('en')} ${noun}${count === 1 ? '' : 's'}`;
    }

    function linkAddress(bytes) {
        if (bytes.length > kInlineLinkLimit) {
            return URL.createObjectURL(new Blob([bytes]));
        }
        let binary = '';
        for (let i = 0; i < bytes.length; i += kCharChunk) {
            binary += String.fromCharCode(...bytes.subarray(i, i + kCharChunk));
        }
        return `data:application/octet-stream;base64,${btoa(binary)}`;
    }

    function forgetLinks(preset) {
        for (const output of preset?.outputs ?? []) {
            if (output.url?.startsWith('blob:')) {
                URL.revokeObjectURL(output.url);
            }
        }
    }

    function ask(question) {
        const id = ++questionCount;
        return new Promise((resolve) => {
            questions.set(id, resolve);
            worker.postMessage({ type: 'ask', id, ...question });
        });
    }

    function setBusy(on) {
        busy = on;
        progress.parentElement.hidden = !on;
        if (on) {
            progress.removeAttribute('value'); // going, how far not yet known
            started = performance.mark('presetconv-files-given').startTime;
            lastTold = 0;
        }
    }

    // The products chosen for all, as `presetconv convert --to` takes them: "all" (every product
    // but a preset's own) while every box is ticked.
    function chosenForAll() {
        const boxes = [...targetsForAll.querySelectorAll('input')];
        const ticked = boxes.filter((box) => box.checked).map((box) => box.value);
        return ticked.length === boxes.length ? 'all' : ticked.join(',');
    }

    // What the user asks is done in turn, each after the one before has ended.
    const asked = [];
    let readingCancelled = false;
    function post(message) {
        asked.push(message);
        if (!busy) {
            next();
        }
    }

    function next() {
        const message = asked.shift();
        if (!message) {
            return;
        }
        setBusy(true);
        notes = [];
        if (message.type === 'add') {
            tell(`Reading ${plural(message.files.length, 'file')}…`, 'busy');
            give(message.files);
        } else {
            tell('Converting…', 'busy');
            worker.postMessage({ targets: chosenForAll(), ...message });
        }
    }

    // The files are read many at a time, the browser reading them while the worker takes those
    // in, and handed over in bunches as they come, in their order. Starting every read at once
    // would hold the page for seconds in a large library.
    async function give(files) {
        readingCancelled = false;
        worker.postMessage({ type: 'begin', total: files.length });
        const reads = [];
        const read = (i) => {
            const file = files[i]?.file;
            reads[i] ??= file && file.size <= kReadWhole ? file.arrayBuffer() : Promise.resolve(null);
        };
        for (let i = 0; i < kReadsAtOnce; i++) {
            read(i);
        }
        let bunch = [];
        let transfer = [];
        let last = performance.now();
        for (let i = 0; i < files.length && !readingCancelled; i++) {
            const { path, file } = files[i];
            read(i + kReadsAtOnce);
            try {
                const buffer = await reads[i];
                const given = { path, name: file.name, time: file.lastModified };
                bunch.push(buffer ? { ...given, bytes: new Uint8Array(buffer) } : { ...given, file });
                if (buffer) {
                    transfer.push(buffer);
                }
            } catch (error) {
                bunch.push({ path, unreadable: `it could not be read: ${error.message ?? error}` });
            }
            if (performance.now() - last >= kBunchMs || i === files.length - 1) {
                worker.postMessage({ type: 'files', files: bunch }, transfer);
                bunch = [];
                transfer = [];
                last = performance.now();
            }
        }
        worker.postMessage({ type: 'end', targets: chosenForAll() });
    }

    // --- The list -------------------------------------------------------------------------

    function matches(preset) {
        switch (filter.value) {
        case 'unreadable':
            return preset.error !== undefined;
        case 'all':
            return true;
        default:
            return preset.outputs.some((output) => output.status === filter.value);
        }
    }

    function explain(preset, output, opener) {
        let box = opener.nextElementSibling;
        const expanded = opener.getAttribute('aria-expanded') === 'true';
        opener.setAttribute('aria-expanded', String(!expanded));
        if (box) {
            box.hidden = expanded;
            return;
        }
        // Asked for the first time it is opened.
        ask({ what: 'explain', path: preset.path, product: output.product }).then((answer) => {
            box = element('pre', 'explanation', answer.error ?? answer.lines.join('\n'));
            box.tabIndex = 0; // it scrolls sideways, by the keyboard too
            box.id = `${opener.closest('li.preset').id}-explain-${output.product}`;
            opener.setAttribute('aria-controls', box.id);
            box.hidden = opener.getAttribute('aria-expanded') !== 'true';
            opener.after(box);
        });
    }

    function outputLine(preset, output) {
        const line = element('li', `output ${output.status}`);
        if (output.bytes) {
            output.url ??= linkAddress(output.bytes);
            const link = element('a', 'download', output.path);
            link.href = output.url;
            link.download = output.path.slice(folderOf(output.path).length);
            line.append(link, `: written, ${output.text} `);
            const opener = button('Explain', 'explain', `Explain the conversion to ${output.path}`);
            opener.setAttribute('aria-expanded', 'false');
            opener.addEventListener('click', () => explain(preset, output, opener));
            line.append(opener);
        } else {
            line.append(element('span', 'path', output.path), `: ${output.status}: ${output.text}`);
        }
        return line;
    }

    function productText(id) {
        const own = products.find((product) => product.id === id);
        return own ? own.text : `0x${id.toString(16).toUpperCase().padStart(2, '0')}`;
    }

    // The products ticked for a preset: its own choice, or the one for all.
    function tickedFor(preset) {
        const targets = preset.targets ?? chosenForAll();
        return targets === 'all'
            ? products.filter((p) => p.id !== preset.summary.product).map((p) => p.extension)
            : targets.split(',');
    }

    function buildRow(preset) {
        const item = element('li', 'preset');
        item.id = `preset-${++rowCount}`;
        item.classList.toggle('damaged', preset.error !== undefined);
        const remove = button('Remove', 'remove', `Remove ${preset.path}`);
        remove.addEventListener('click', () => post({ type: 'remove', paths: [preset.path] }));
        const heading = element('div', 'heading');
        heading.append(element('h2', 'path', preset.path), remove);
        item.append(heading);
        if (preset.error !== undefined) {
            // Told in the list; the status counts it.
            item.append(element('p', 'error', `${preset.path}: ${preset.error}`));
            return item;
        }
        const s = preset.summary;
        item.append(
            element(
                'p',
                'summary',
                `“${s.name}”, ${productText(s.product)}: ` +
                    `${plural(s.modules, 'module')}, ${plural(s.modifiers, 'modifier')}`,
            ),
        );
        if (s.warning) {
            item.append(element('p', 'warning', `${preset.path}: WARNING: ${s.warning}`));
        }
        const details = element('details');
        const holds = element('pre', 'holds');
        holds.tabIndex = 0; // it scrolls sideways, by the keyboard too
        details.append(element('summary', '', 'What it holds'), holds);
        // The whole description, which takes longer to make, when it is opened.
        details.addEventListener('toggle', () => {
            if (details.open && !holds.textContent) {
                ask({ what: 'describe', path: preset.path }).then((answer) => {
                    holds.textContent = answer.error ?? answer.text;
                });
            }
        });
        const targets = element('fieldset', 'targets');
        targets.append(element('legend', '', 'Convert to'));
        const ticked = tickedFor(preset);
        for (const product of products) {
            const label = element('label');
            const box = element('input');
            box.type = 'checkbox';
            box.value = product.extension;
            // Among hundreds of presets' boxes, each names its own.
            box.setAttribute('aria-label', `${product.text} for ${preset.path}`);
            box.checked = ticked.includes(product.extension);
            box.addEventListener('change', () => {
                const boxes = targets.querySelectorAll('input:checked');
                const own = [...boxes].map((checked) => checked.value).join(',');
                presets.get(preset.path).targets = own;
                post({ type: 'targets', own: { [preset.path]: own } });
            });
            label.append(box, ` ${product.text}`);
            targets.append(label);
        }
        const outputs = element('ul', 'outputs');
        outputs.append(...preset.outputs.map((output) => outputLine(preset, output)));
        item.append(details, targets, outputs);
        return item;
    }

    // A row changed keeps its place, its open details and the focus within it.
    function rowOf(preset) {
        const row = rows.get(preset.path);
        if (row?.version === preset.version) {
            return row.element;
        }
        const fresh = buildRow(preset);
        if (row) {
            const focused = document.activeElement;
            const old = row.element;
            fresh.id = old.id;
            const openDetails = old.querySelector('details')?.open;
            const holds = old.querySelector('pre.holds')?.textContent;
            if (openDetails && fresh.querySelector('details')) {
                fresh.querySelector('pre.holds').textContent = holds;
                fresh.querySelector('details').open = true;
            }
            old.replaceWith(fresh);
            if (old.contains(focused) && focused.matches('input[type=checkbox]')) {
                fresh.querySelector(`input[value="${focused.value}"]`)?.focus();
            }
        }
        rows.set(preset.path, { element: fresh, version: preset.version });
        return fresh;
    }

    let renderPending = false;
    function render() {
        renderPending = false;
        const matching = [...presets.values()].filter(matches);
        const shown = matching.slice(0, shownCount);
        const elements = shown.map(rowOf);
        const children = list.children;
        if (elements.length !== children.length || elements.some((e, i) => children[i] !== e)) {
            list.replaceChildren(...elements);
        }
        const visible = new Set(shown.map((preset) => preset.path));
        for (const path of rows.keys()) {
            if (!visible.has(path)) {
                rows.delete(path);
            }
        }
        const hidden = matching.length - shown.length;
        moreButton.hidden = hidden === 0;
        moreButton.textContent = `Show ${Math.min(hidden, kRowsShown)} more (${hidden.toLocaleString('en')} not shown)`;
        clearButton.disabled = presets.size === 0;
    }

    function scheduleRender() {
        if (!renderPending) {
            renderPending = true;
            requestAnimationFrame(render);
        }
    }

    function summarise() {
        let written = 0;
        let skipped = 0;
        let failed = 0;
        let damaged = 0;
        for (const preset of presets.values()) {
            damaged += preset.error !== undefined ? 1 : 0;
            for (const output of preset.outputs) {
                written += output.status === 'written' ? 1 : 0;
                skipped += output.status === 'skipped' ? 1 : 0;
                failed += output.status === 'failed' ? 1 : 0;
            }
        }
        if (zipUrl) {
            URL.revokeObjectURL(zipUrl);
            zipUrl = null;
            zipLink.href = '#'; // a link still, for the keyboard, until it is followed
        }
        zipLink.parentElement.hidden = written === 0;
        zipLink.textContent = `Download all ${plural(written, 'output')} as one zip`;
        return (
            `${plural(presets.size, 'preset')}` +
            (damaged ? ` (${damaged.toLocaleString('en')} not readable)` : '') +
            `: ${written.toLocaleString('en')} written, ${skipped.toLocaleString('en')} skipped, ` +
            `${failed.toLocaleString('en')} failed`
        );
    }

    function written() {
        const entries = [];
        for (const preset of presets.values()) {
            for (const output of preset.outputs) {
                if (output.bytes) {
                    entries.push({ name: output.path, bytes: output.bytes });
                }
            }
        }
        return entries;
    }

    // --- What the worker tells ------------------------------------------------------------

    function received(preset) {
        const old = presets.get(preset.path);
        // An output kept from before comes without its bytes.
        const before = new Map((old?.outputs ?? []).map((output) => [output.path, output]));
        for (const output of preset.outputs ?? []) {
            if (output.status === 'written' && !output.bytes) {
                output.bytes = before.get(output.path)?.bytes;
                output.url = before.get(output.path)?.url;
                before.delete(output.path);
            }
        }
        forgetLinks({ outputs: [...before.values()] });
        presets.delete(preset.path); // a preset given again goes to the end, as it came
        presets.set(preset.path, {
            path: preset.path,
            error: preset.error,
            summary: preset.summary,
            outputs: preset.outputs ?? [],
            targets: old?.targets,
            version: (old?.version ?? 0) + 1,
        });
    }

    function progressed({ phase, done, total }) {
        progress.max = Math.max(total, 1);
        progress.value = done;
        const now = performance.now();
        if (lastTold === 0) {
            performance.mark('presetconv-first-progress');
        }
        if (now - lastTold >= kStatusEveryMs || done === 0) {
            lastTold = now;
            const what = phase === 'reading' ? 'files' : 'presets';
            tell(`${phase === 'reading' ? 'Reading' : 'Converting'} ${done.toLocaleString('en')} ` +
                `of ${total.toLocaleString('en')} ${what}…`, 'busy');
        }
    }

    function finished({ cancelled, repeated, duplicates }) {
        if (cancelled) {
            notes.push('cancelled: what was not converted yet is left out');
        }
        if (repeated > 0) {
            notes.push(`${plural(repeated, 'file')} given twice under one name: the last one is kept`);
        }
        for (const [path, listed] of duplicates) {
            notes.push(`${path} is listed already, as ${listed}`);
        }
        const ended = performance.mark('presetconv-files-converted').startTime;
        const seconds = ((ended - started) / 1000).toFixed(2);
        setBusy(false);
        render();
        const extra = notes.length ? `; ${notes.join('; ')}` : '';
        tell(`${summarise()} (in ${seconds} s)${extra}.`, 'done');
        next();
    }

    function heard(event) {
        const message = event.data;
        switch (message.type) {
        case 'ready':
            products = message.products;
            $('version').textContent = `PresetConverter ${message.version}`;
            showTargetsForAll();
            picker.disabled = false;
            tell('Ready: choose presets, or drop files, folders or zip packs on the page.', 'ready');
            performance.mark('presetconv-ready');
            break;
        case 'progress':
            progressed(message);
            break;
        case 'presets':
            message.presets.forEach(received);
            scheduleRender();
            break;
        case 'removed':
            for (const path of message.paths) {
                forgetLinks(presets.get(path));
                presets.delete(path);
            }
            scheduleRender();
            break;
        case 'done':
            finished(message);
            break;
        case 'answer':
            questions.get(message.id)(message.answer);
            questions.delete(message.id);
            break;
        default:
            fail(message.text);
            break;
        }
    }

    // --- What the user does ---------------------------------------------------------------

    function showTargetsForAll() {
        let kept = null;
        try {
            kept = JSON.parse(localStorage.getItem(kTargetsKey) ?? 'null');
        } catch {
            kept = null; // storage refused (a private window): every product, as at first
        }
        for (const product of products) {
            const label = element('label');
            const box = element('input');
            box.type = 'checkbox';
            box.value = product.extension;
            box.checked = !Array.isArray(kept) || kept.includes(product.extension);
            box.addEventListener('change', () => {
                const ticked = [...targetsForAll.querySelectorAll('input:checked')];
                try {
                    localStorage.setItem(kTargetsKey, JSON.stringify(ticked.map((b) => b.value)));
                } catch {
                    // kept for this visit only
                }
                // Every preset takes the new choice but those with one of their own.
                for (const preset of presets.values()) {
                    preset.version += preset.targets === undefined ? 1 : 0;
                }
                post({ type: 'targets', own: {} });
            });
            label.append(box, ` ${product.text}`);
            targetsForAll.append(label);
        }
    }

    function addFiles(files) {
        if (files.length > 0) {
            post({ type: 'add', files });
        } else if (!busy) {
            progress.parentElement.hidden = true;
            tell('No preset files or zip packs were given.', 'done');
        }
    }

    // A dropped folder is searched, with the folders inside it, for preset files. The file
    // system handles serve pages opened from the disk too, where the older entries cannot read
    // a folder; browsers without them give entries.
    async function filesOfHandle(handle, path, found) {
        if (handle.kind === 'file') {
            found.push({ path, file: await handle.getFile() });
            return;
        }
        for await (const child of handle.values()) {
            if (child.kind === 'directory' || kPresetEnding.test(child.name)) {
                await filesOfHandle(child, `${path}/${child.name}`, found);
            }
        }
    }

    async function filesOfEntry(entry, found) {
        if (entry.isFile) {
            const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
            found.push({ path: entry.fullPath.replace(/^\/+/, ''), file });
            return;
        }
        const reader = entry.createReader();
        for (;;) {
            const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
            if (batch.length === 0) {
                return;
            }
            for (const child of batch) {
                if (child.isDirectory || kPresetEnding.test(child.name)) {
                    await filesOfEntry(child, found);
                }
            }
        }
    }

    // Each item is taken while the drop lasts; its contents are read after.
    function dropped(item, found) {
        if (item.getAsFileSystemHandle) {
            return item.getAsFileSystemHandle().then((handle) => filesOfHandle(handle, handle.name, found));
        }
        return filesOfEntry(item.webkitGetAsEntry(), found);
    }

    picker.addEventListener('change', () => {
        addFiles([...picker.files].map((file) => ({ path: file.name, file })));
        picker.value = '';
    });

    // A drop anywhere on the page is taken, and shown at once.
    let dragDepth = 0;
    window.addEventListener('dragenter', (event) => {
        event.preventDefault();
        dragDepth += 1;
        document.body.classList.add('over');
    });
    window.addEventListener('dragleave', () => {
        dragDepth = Math.max(dragDepth - 1, 0);
        document.body.classList.toggle('over', dragDepth > 0);
    });
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', async (event) => {
        event.preventDefault();
        dragDepth = 0;
        document.body.classList.remove('over');
        if (!worker || picker.disabled) {
            return;
        }
        const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
        const found = [];
        const pending = items.map((item) => dropped(item, found));
        if (!busy) {
            progress.parentElement.hidden = false;
            progress.removeAttribute('value');
            tell('Looking through what was dropped…', 'busy');
        }
        try {
            await Promise.all(pending);
            addFiles(found.sort((a, b) => a.path.localeCompare(b.path)));
        } catch (error) {
            fail(`The dropped files could not be read: ${error.message ?? error}`);
        }
    });

    cancelButton.addEventListener('click', () => {
        readingCancelled = true;
        worker.postMessage({ type: 'cancel' });
    });
    filter.addEventListener('change', () => {
        shownCount = kRowsShown;
        render();
    });
    moreButton.addEventListener('click', () => {
        shownCount += kRowsShown;
        render();
    });
    clearButton.addEventListener('click', () => post({ type: 'clear' }));

    // The zip is made when asked for: its link gets its address before the browser follows it.
    zipLink.addEventListener('click', () => {
        if (!zipUrl) {
            zipUrl = URL.createObjectURL(PresetZip.makeZip(written()));
            zipLink.href = zipUrl;
        }
    });

    // Where the browser lets the page write into a folder, every output goes there, below the
    // folders it has in the zip, replacing a file of its name.
    if (typeof window.showDirectoryPicker === 'function') {
        saveButton.hidden = false;
        saveButton.addEventListener('click', async () => {
            let folder;
            try {
                folder = await window.showDirectoryPicker({ mode: 'readwrite' });
            } catch {
                return; // not chosen
            }
            const entries = written();
            try {
                for (const { name, bytes } of entries) {
                    const parts = name.split('/');
                    let into = folder;
                    for (const part of parts.slice(0, -1)) {
                        into = await into.getDirectoryHandle(part, { create: true });
                    }
                    const file = await into.getFileHandle(parts.at(-1), { create: true });
                    const writable = await file.createWritable();
                    await writable.write(bytes);
                    await writable.close();
                }
                tell(`Saved ${plural(entries.length, 'output')} into ${folder.name}.`, 'done');
            } catch (error) {
                fail(`The outputs could not all be saved into ${folder.name}: ${error.message ?? error}`);
            }
        });
    }

    window.addEventListener('error', (event) => fail(`Something went wrong: ${event.message}`));

    // The served page's worker is a module on the npm package's module, and the page keeps
    // itself for use offline; the self-contained page holds the same modules made one script,
    // the WebAssembly in it, as a page from the disk may start no module worker.
    const inline = document.getElementById('presetconv-worker');
    worker = inline
        ? new Worker(URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' })))
        : new Worker('worker.js', { type: 'module' });
    worker.addEventListener('message', heard);
    worker.addEventListener('error', (event) => fail(`The converter could not be loaded: ${event.message}`));
    if (!inline && 'serviceWorker' in navigator) {
        navigator.serviceWorker.register('sw.js');
    }
})();
