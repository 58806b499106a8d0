// The page: presets come in by the file picker or by dropping files and folders; each is put
// into the converter's in-memory file system, described, and converted to the products ticked
// for it; every output gets a download link, and all of them together one zip.
'use strict';

(() => {
    const kInputFolder = '/in';
    const kOutputFolder = '/out';
    // The endings a folder's presets have; a file chosen or dropped by itself is taken whatever
    // its name.
    const kPresetEnding = /\.vx[abcd]$/i;

    const $ = (id) => document.getElementById(id);
    const status = $('status');
    const list = $('presets');
    const zipLink = $('zip');
    const picker = $('files');
    const dropZone = $('drop');

    let converter = null; // the WebAssembly module, once loaded
    const presets = new Map(); // by path: {path, element, description, outputs, claims}
    const claims = new Map(); // output path: the preset path that writes it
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

    function productName(product) {
        return product.extension ? `${product.hex} (${product.extension})` : product.hex;
    }

    // The file goes into the file system under its own path, below the input folder, which is
    // the converter's working folder: its texts name the file as the user knows it.
    function putSource(path, bytes) {
        const folder = folderOf(path);
        if (folder) {
            converter.FS.mkdirTree(`${kInputFolder}/${folder}`);
        }
        converter.FS.writeFile(path, bytes);
    }

    function releaseOutputs(preset) {
        for (const output of preset.outputs) {
            if (output.url) {
                URL.revokeObjectURL(output.url);
            }
            if (claims.get(output.path) === preset.path) {
                claims.delete(output.path);
            }
        }
        preset.outputs = [];
    }

    function convert(preset) {
        releaseOutputs(preset);
        const destinations = [];
        for (const box of preset.element.querySelectorAll('input[type=checkbox]:checked')) {
            const path = folderOf(preset.path) + stemOf(preset.path) + box.value;
            const owner = claims.get(path);
            if (owner !== undefined && owner !== preset.path) {
                preset.outputs.push({
                    path,
                    status: 'failed',
                    text: `converted from ${owner} already, so not from ${preset.path}`,
                });
                continue;
            }
            claims.set(path, preset.path);
            destinations.push(path);
        }
        if (destinations.length > 0) {
            const folder = folderOf(preset.path);
            if (folder) {
                converter.FS.mkdirTree(`${kOutputFolder}/${folder}`);
            }
            const answer = call(
                'web_convert',
                preset.path,
                destinations.map((path) => `${kOutputFolder}/${path}`).join('\n'),
            );
            for (const output of answer.outputs) {
                const path = output.path.slice(kOutputFolder.length + 1);
                const result = { ...output, path };
                if (output.status === 'written') {
                    result.bytes = converter.FS.readFile(output.path);
                    converter.FS.unlink(output.path);
                    result.url = URL.createObjectURL(new Blob([result.bytes]));
                } else {
                    claims.delete(path);
                }
                preset.outputs.push(result);
            }
        }
        showOutputs(preset);
    }

    function explain(preset, output, button, box) {
        const expanded = button.getAttribute('aria-expanded') === 'true';
        button.setAttribute('aria-expanded', String(!expanded));
        box.hidden = expanded;
        if (!expanded && !box.textContent) {
            const answer = call('web_explain', preset.path, output.product);
            box.textContent = answer.error ?? answer.lines.join('\n');
        }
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
                const box = element('pre', 'explanation');
                box.id = `explain-${preset.element.id}-${output.product}`;
                box.hidden = true;
                button.type = 'button';
                button.setAttribute('aria-expanded', 'false');
                button.setAttribute('aria-controls', box.id);
                button.setAttribute('aria-label', `Explain the conversion to ${output.path}`);
                button.addEventListener('click', () => explain(preset, output, button, box));
                line.append(button, box);
            } else {
                line.append(element('span', 'path', output.path), `: ${output.status}: ${output.text}`);
            }
            outputs.append(line);
        }
    }

    function showPreset(preset) {
        const item = preset.element;
        const d = preset.description;
        item.replaceChildren(element('h2', 'path', preset.path));
        if (d.error) {
            const error = element('p', 'error', `${preset.path}: ${d.error}`);
            error.setAttribute('role', 'alert');
            item.classList.add('damaged');
            item.append(error);
            return;
        }
        item.append(
            element(
                'p',
                'summary',
                `“${d.name}”, ${productName(d.product)}: ` +
                    `${plural(d.modules.length, 'module')}, ${plural(d.modifiers.length, 'modifier')}`,
            ),
        );
        const details = element('details');
        details.append(element('summary', '', 'What it holds'), element('pre', 'holds', d.text));
        const targets = element('fieldset', 'targets');
        targets.append(element('legend', '', 'Convert to'));
        for (const conversion of d.conversions) {
            const product = conversion.product;
            const label = element('label');
            const box = element('input');
            box.type = 'checkbox';
            box.value = product.extension;
            box.checked = product.id !== d.product.id;
            box.addEventListener('change', () => {
                convert(preset);
                summarise();
            });
            label.append(box, ` ${productName(product)}`);
            targets.append(label);
        }
        item.append(details, targets, element('ul', 'outputs'));
    }

    function addPreset(path, bytes) {
        let preset = presets.get(path);
        if (preset) {
            releaseOutputs(preset);
        } else {
            const item = element('li', 'preset');
            item.id = `preset-${presets.size}`;
            preset = { path, element: item, outputs: [] };
            presets.set(path, preset);
            list.append(item);
        }
        preset.element.classList.remove('damaged');
        putSource(path, bytes);
        preset.description = call('web_describe', path);
        showPreset(preset);
        if (!preset.description.error) {
            convert(preset);
        }
    }

    function summarise() {
        let written = 0;
        let skipped = 0;
        let failed = 0;
        let damaged = 0;
        for (const preset of presets.values()) {
            damaged += preset.description.error ? 1 : 0;
            for (const output of preset.outputs) {
                written += output.status === 'written' ? 1 : 0;
                skipped += output.status === 'skipped' ? 1 : 0;
                failed += output.status === 'failed' ? 1 : 0;
            }
        }
        if (zipUrl) {
            URL.revokeObjectURL(zipUrl);
            zipUrl = null;
            zipLink.removeAttribute('href');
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
        const started = performance.now();
        tell(`Reading ${plural(files.length, 'file')}…`, 'busy');
        try {
            const contents = await Promise.all(
                files.map(async ({ path, file }) => ({ path, bytes: new Uint8Array(await file.arrayBuffer()) })),
            );
            for (const { path, bytes } of contents) {
                addPreset(path, bytes);
            }
            const seconds = ((performance.now() - started) / 1000).toFixed(2);
            status.classList.remove('error');
            tell(`${summarise()} (in ${seconds} s).`, 'done');
        } catch (error) {
            fail(`The files could not be converted: ${error.message ?? error}`);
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
    createPresetConverter(options).then(
        (module) => {
            converter = module;
            module.FS.mkdir(kInputFolder);
            module.FS.mkdir(kOutputFolder);
            module.FS.chdir(kInputFolder);
            picker.disabled = false;
            tell('Ready: choose presets, or drop files or folders here.', 'ready');
        },
        (error) => fail(`The converter could not be loaded: ${error.message ?? error}`),
    );
})();
