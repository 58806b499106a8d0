// The page: presets come in by the file picker or by dropping files and folders; each is put
// into the converter's in-memory file system, summed up, and converted to the products ticked
// for it; every output gets a download link, and all of them together one zip.
'use strict';

(() => {
    const kInputFolder = '/in';
    const kOutputFolder = '/out';
    // An output up to this size carries its bytes in its link's address; a larger one gets the
    // address of a blob, which costs the browser more to make than all of a preset's work.
    const kInlineLinkLimit = 64 * 1024;
    const kCharChunk = 4096; // bytes turned into characters by one call
    // The endings a folder's presets have; a file chosen or dropped by itself is taken whatever
    // its name.
    const kPresetEnding = /\.vx[abcd]$/i;
    // A zip pack chosen or dropped gives the presets inside it, below a folder of its name.
    const kZipEnding = /\.zip$/i;
    const kUnzipScript = 'unzip.js'; // fflate, which the self-contained page holds already

    const $ = (id) => document.getElementById(id);
    const status = $('status');
    const list = $('presets');
    const zipLink = $('zip');
    const picker = $('files');
    const dropZone = $('drop');

    let converter = null; // the WebAssembly module, once loaded
    let sizeCell = 0; // where the converter tells the size of a file taken out
    let products = []; // the family's products, by ID
    // By path: {path, element, targets, error, summary, outputs, made}; made holds the outputs
    // written from the preset, by product, until it is replaced.
    const presets = new Map();
    let zipUrl = null;

    function tell(text, state) {
        status.textContent = text;
        status.dataset.state = state;
    }

    function fail(text) {
        tell(text, 'error');
        status.classList.add('error');
    }

    function call(name, ...args) {
        const types = args.map((a) => (typeof a === 'number' ? 'number' : 'string'));
        return JSON.parse(converter.ccall(name, 'string', types, args));
    }

    function folderOf(path) {
        const slash = path.lastIndexOf('/');
        return slash < 0 ? '' : path.slice(0, slash + 1);
    }

    function stemOf(path) {
        const name = path.slice(folderOf(path).length);
        const dot = name.lastIndexOf('.');
        return dot <= 0 ? name : name.slice(0, dot);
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

    function plural(count, noun) {
        return `${count} ${noun}${count === 1 ? '' : 's'}`;
    }

    // The file goes into the file system under its own path, below the input folder, which is
    // the converter's working folder: its texts name the file as the user knows it.
    function putFile(path, bytes) {
        const data = converter._malloc(Math.max(bytes.length, 1));
        converter.HEAPU8.set(bytes, data);
        const types = ['string', 'number', 'number'];
        const failed = converter.ccall('web_put_file', 'number', types, [path, data, bytes.length]);
        converter._free(data);
        if (failed) {
            throw new Error(`${path} could not be given to the converter`);
        }
    }

    // Takes an output out of the file system, which keeps nothing after.
    function takeFile(path) {
        const types = ['string', 'number'];
        const data = converter.ccall('web_take_file', 'number', types, [path, sizeCell]);
        return converter.HEAPU8.slice(data, data + converter.HEAPU32[sizeCell >> 2]);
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

    function forget(made) {
        if (made.url?.startsWith('blob:')) {
            URL.revokeObjectURL(made.url);
        }
    }

    // The converted copy, into the outputs' folder of the file system and out again.
    function write(preset, output) {
        const destination = `${kOutputFolder}/${output.path}`;
        const answer = call('web_write', preset.path, output.product, destination);
        if (answer.status !== 'written') {
            return answer;
        }
        const bytes = takeFile(destination);
        return { ...answer, bytes, url: linkAddress(bytes) };
    }

    // The order in which the tool takes the presets of a folder: by path, folder by folder.
    function toolOrder(a, b) {
        const x = a.path.split('/');
        const y = b.path.split('/');
        for (let i = 0; i < Math.min(x.length, y.length); i++) {
            if (x[i] !== y[i]) {
                return x[i] < y[i] ? -1 : 1;
            }
        }
        return x.length - y.length;
    }

    // The plan of the tool's run over all the page's presets, each output beside its source as
    // the zip puts it: one sound per folder and stem, no output written twice. An output the
    // preset wrote already is kept. Returns the presets whose outputs changed.
    function plan() {
        const ordered = [...presets.values()]
            .filter((preset) => preset.unreadable === undefined)
            .sort(toolOrder);
        converter.ccall('web_plan_clear', null, [], []);
        for (const preset of ordered) {
            const types = ['string', 'string'];
            converter.ccall('web_plan_add', null, types, [preset.path, preset.targets ?? 'all']);
        }
        const answers = call('web_plan');
        const changed = [];
        ordered.forEach((preset, i) => {
            const answer = answers[i];
            preset.error = answer.error;
            preset.summary = answer.preset;
            const made = new Map();
            const outputs = (answer.outputs ?? []).map((output) => {
                if (output.status !== 'written') {
                    return output;
                }
                const written = preset.made.get(output.product) ?? write(preset, output);
                made.set(output.product, written);
                return { ...output, ...written, path: output.path };
            });
            for (const [product, written] of preset.made) {
                if (made.get(product) !== written) {
                    forget(written);
                }
            }
            preset.made = made;
            const shown = (list) => JSON.stringify(list.map((o) => [o.path, o.status, o.text, o.url]));
            if (shown(outputs) !== shown(preset.outputs)) {
                changed.push(preset);
            }
            preset.outputs = outputs;
        });
        return changed;
    }

    // The explanation is asked for the first time it is opened.
    function explain(preset, output, button) {
        let box = button.nextElementSibling;
        if (!box) {
            const answer = call('web_explain', preset.path, output.product);
            box = element('pre', 'explanation', answer.error ?? answer.lines.join('\n'));
            box.tabIndex = 0; // it scrolls sideways, by the keyboard too
            box.id = `explain-${preset.element.id}-${output.product}`;
            box.hidden = true;
            button.setAttribute('aria-controls', box.id);
            button.after(box);
        }
        const expanded = button.getAttribute('aria-expanded') === 'true';
        button.setAttribute('aria-expanded', String(!expanded));
        box.hidden = expanded;
    }

    function showOutputs(preset) {
        const outputs = preset.element.querySelector('.outputs');
        outputs.replaceChildren();
        for (const output of preset.outputs) {
            const line = element('li', `output ${output.status}`);
            if (output.url) {
                const link = element('a', 'download', output.path);
                link.href = output.url;
                link.download = output.path.slice(folderOf(output.path).length);
                line.append(link, `: written, ${output.text} `);
                const button = element('button', 'explain', 'Explain');
                button.type = 'button';
                button.setAttribute('aria-expanded', 'false');
                button.setAttribute('aria-label', `Explain the conversion to ${output.path}`);
                button.addEventListener('click', () => explain(preset, output, button));
                line.append(button);
            } else {
                line.append(element('span', 'path', output.path), `: ${output.status}: ${output.text}`);
            }
            outputs.append(line);
        }
    }

    // The whole description, which takes longer to make, when it is opened.
    function describe(preset, box) {
        if (!box.textContent) {
            const answer = call('web_describe', preset.path);
            box.textContent = answer.error ?? answer.text;
        }
    }

    function showPreset(preset) {
        const item = preset.element;
        item.replaceChildren(element('h2', 'path', preset.path));
        item.classList.toggle('damaged', preset.error !== undefined);
        if (preset.error !== undefined) {
            // Told in the list; the status, the page's one live region, counts it.
            item.append(element('p', 'error', `${preset.path}: ${preset.error}`));
            return;
        }
        const s = preset.summary;
        const own = products.find((product) => product.id === s.product);
        item.append(
            element(
                'p',
                'summary',
                `“${s.name}”, ${own ? own.text : `0x${s.product.toString(16).toUpperCase().padStart(2, '0')}`}: ` +
                    `${plural(s.modules, 'module')}, ${plural(s.modifiers, 'modifier')}`,
            ),
        );
        const details = element('details');
        const holds = element('pre', 'holds');
        holds.tabIndex = 0; // it scrolls sideways, by the keyboard too
        details.append(element('summary', '', 'What it holds'), holds);
        details.addEventListener('toggle', () => details.open && describe(preset, holds));
        const targets = element('fieldset', 'targets');
        targets.append(element('legend', '', 'Convert to'));
        const ticked = new Set(
            preset.targets === undefined
                ? products.filter((product) => product.id !== s.product).map((product) => product.id)
                : products
                      .filter((product) => preset.targets.split(',').includes(product.extension))
                      .map((product) => product.id),
        );
        for (const product of products) {
            const label = element('label');
            const box = element('input');
            box.type = 'checkbox';
            box.value = product.extension;
            // Among hundreds of presets' boxes, each names its own.
            box.setAttribute('aria-label', `${product.text} for ${preset.path}`);
            box.checked = ticked.has(product.id);
            box.addEventListener('change', () => {
                const boxes = targets.querySelectorAll('input:checked');
                preset.targets = [...boxes].map((checked) => checked.value).join(',');
                plan().forEach(showOutputs);
                tell(`${summarise()}.`, 'done');
            });
            label.append(box, ` ${product.text}`);
            targets.append(label);
        }
        item.append(details, targets, element('ul', 'outputs'));
        showOutputs(preset);
    }

    // A preset given again replaces the one of its path, and is converted to every product
    // but its own again. unreadable: why the file holds no preset to give the converter, if it
    // does not.
    function addPreset(path, bytes, added, unreadable) {
        let preset = presets.get(path);
        if (preset) {
            preset.made.forEach(forget);
            preset.made.clear();
            preset.targets = undefined;
        } else {
            const item = element('li', 'preset');
            item.id = `preset-${presets.size}`;
            preset = { path, element: item, outputs: [], made: new Map() };
            presets.set(path, preset);
            added.append(item);
        }
        preset.unreadable = unreadable;
        preset.error = unreadable;
        if (unreadable === undefined) {
            putFile(path, bytes);
        }
        return preset;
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
            (damaged ? ` (${damaged} not readable)` : '') +
            `: ${written} written, ${skipped} skipped, ${failed} failed`
        );
    }

    // The zip is made when asked for: its link gets its address before the browser follows it.
    zipLink.addEventListener('click', () => {
        if (zipUrl) {
            return;
        }
        const entries = [];
        for (const preset of presets.values()) {
            for (const output of preset.outputs) {
                if (output.bytes) {
                    entries.push({ name: output.path, bytes: output.bytes });
                }
            }
        }
        zipUrl = URL.createObjectURL(PresetZip.makeZip(entries));
        zipLink.href = zipUrl;
    });

    async function addFiles(files) {
        if (!converter) {
            return;
        }
        const started = performance.mark('presetconv-files-given').startTime;
        tell(`Reading ${plural(files.length, 'file')}…`, 'busy');
        try {
            // All are read at once, and each given to the converter as soon as it is in; then
            // the run is planned over every preset of the page, as the tool plans a folder,
            // and converted. The new presets join the list together at the end.
            const reads = files.map(({ path, file }) =>
                file.arrayBuffer().then((buffer) => unpack(path, new Uint8Array(buffer))),
            );
            const added = document.createDocumentFragment();
            const given = new Set();
            for (const read of reads) {
                for (const { path, bytes, unreadable } of await read) {
                    given.add(addPreset(path, bytes, added, unreadable));
                }
            }
            const changed = plan();
            given.forEach(showPreset);
            changed.filter((preset) => !given.has(preset)).forEach(showOutputs);
            list.append(added);
            const done = performance.mark('presetconv-files-converted').startTime;
            const seconds = ((done - started) / 1000).toFixed(2);
            status.classList.remove('error');
            tell(`${summarise()} (in ${seconds} s).`, 'done');
        } catch (error) {
            fail(`The files could not be converted: ${error.message ?? error}`);
        }
    }

    let unzipper = null;
    function loadUnzipper() {
        if (typeof fflate !== 'undefined') {
            return Promise.resolve(fflate);
        }
        unzipper ??= new Promise((resolve, reject) => {
            const script = element('script');
            script.src = kUnzipScript;
            script.onload = () => resolve(fflate);
            script.onerror = () => reject(new Error('the zip reader could not be loaded'));
            document.head.append(script);
        });
        return unzipper;
    }

    // A name inside a zip, as a path below the pack's folder: none climbs out of it, and the
    // folders a system adds beside the files (__MACOSX) give nothing.
    function packedPath(name) {
        const parts = name.split('/').filter((part) => part !== '' && part !== '.');
        const kept = parts.length > 0 && !parts.includes('..') && parts[0] !== '__MACOSX';
        return kept && kPresetEnding.test(name) ? parts.join('/') : null;
    }

    // The presets a file gives: itself, or those of a zip pack, in the order of their paths.
    async function unpack(path, bytes) {
        if (!kZipEnding.test(path)) {
            return [{ path, bytes }];
        }
        const folder = `${folderOf(path)}${stemOf(path)}`;
        try {
            const { unzipSync } = await loadUnzipper();
            const entries = unzipSync(bytes, { filter: (file) => packedPath(file.name) !== null });
            return Object.entries(entries)
                .map(([name, data]) => ({ path: `${folder}/${packedPath(name)}`, bytes: data }))
                .sort((a, b) => a.path.localeCompare(b.path));
        } catch (error) {
            const why = `not a zip pack that can be opened: ${error.message ?? error}`;
            return [{ path, unreadable: why }];
        }
    }

    // A dropped folder is searched, with the folders inside it, for preset files. The file
    // system handles serve pages opened from the disk too, where the older entries cannot read
    // a folder; browsers without them give entries.
    async function filesOfHandle(handle, path) {
        if (handle.kind === 'file') {
            return [{ path, file: await handle.getFile() }];
        }
        const found = [];
        for await (const child of handle.values()) {
            const childPath = `${path}/${child.name}`;
            if (child.kind === 'directory' || kPresetEnding.test(child.name)) {
                found.push(...(await filesOfHandle(child, childPath)));
            }
        }
        return found;
    }

    async function filesOfEntry(entry) {
        if (entry.isFile) {
            const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
            return [{ path: entry.fullPath.replace(/^\/+/, ''), file }];
        }
        const reader = entry.createReader();
        const found = [];
        for (;;) {
            const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
            if (batch.length === 0) {
                return found;
            }
            for (const child of batch) {
                if (child.isDirectory || kPresetEnding.test(child.name)) {
                    found.push(...(await filesOfEntry(child)));
                }
            }
        }
    }

    // Each item is taken while the drop lasts; its contents are read after.
    function dropped(item) {
        if (item.getAsFileSystemHandle) {
            return item.getAsFileSystemHandle().then((handle) => filesOfHandle(handle, handle.name));
        }
        return filesOfEntry(item.webkitGetAsEntry());
    }

    picker.addEventListener('change', () => {
        addFiles([...picker.files].map((file) => ({ path: file.name, file })));
        picker.value = '';
    });

    for (const type of ['dragenter', 'dragover']) {
        dropZone.addEventListener(type, (event) => {
            event.preventDefault();
            dropZone.classList.add('over');
        });
    }
    dropZone.addEventListener('dragleave', () => dropZone.classList.remove('over'));
    dropZone.addEventListener('drop', async (event) => {
        event.preventDefault();
        dropZone.classList.remove('over');
        const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
        const pending = items.map(dropped);
        try {
            const found = await Promise.all(pending);
            addFiles(found.flat().sort((a, b) => a.path.localeCompare(b.path)));
        } catch (error) {
            fail(`The dropped files could not be read: ${error.message ?? error}`);
        }
    });
    // A file dropped beside the zone is not opened in place of the page.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());

    window.addEventListener('error', (event) => fail(`Something went wrong: ${event.message}`));

    // The self-contained page carries the WebAssembly in its text; the served one fetches it.
    const options = {};
    if (typeof presetconvWasm === 'string') {
        options.wasmBinary = Uint8Array.from(atob(presetconvWasm), (c) => c.charCodeAt(0));
    }
    createPresetConverter(options)
        .then((module) => {
            performance.mark('presetconv-ready');
            const folders = [kInputFolder, kOutputFolder];
            if (module.ccall('web_start', 'number', ['string', 'string'], folders) !== 0) {
                throw new Error('its folders cannot be made');
            }
            converter = module;
            sizeCell = module._malloc(4);
            products = call('web_products');
            document.getElementById('version').textContent = `PresetConverter ${call('web_version')}`;
            picker.disabled = false;
            tell('Ready: choose presets, or drop files or folders here.', 'ready');
        })
        .then(() => {
            // The served page is kept for use offline; the self-contained one is a file already.
            if (typeof presetconvWasm !== 'string' && 'serviceWorker' in navigator) {
                return navigator.serviceWorker.register('sw.js');
            }
            return undefined;
        })
        .catch((error) => fail(`The converter could not be loaded: ${error.message ?? error}`));
})();
