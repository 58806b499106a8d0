// The page's converter, in a worker of its own so that the page answers while it reads and
// converts: the WebAssembly's C API over the page's presets, held as bytes, and the plan of a
// run over all of them, as the tool plans a folder. The page posts what the user does; the
// worker answers with progress, each preset's outputs as they are written, and the end.
//
// From the page: {type: "begin", total} and {type: "files", files: [{path, name, time, bytes}]}
// as the page reads them, then {type: "end", targets}; {type: "targets", targets, own: {path:
// targets}}, {type: "remove", paths}, {type: "clear"}, {type: "cancel"}, {type: "ask", id,
// what: "describe" | "explain", path, product}.
// To the page: {type: "ready", products, version}, {type: "progress", phase: "reading" |
// "converting", done, total}, {type: "presets", presets: [{path, error, summary, outputs:
// [{path, product, status, text, bytes}]}]} (bytes only when newly written), {type: "removed",
// paths}, {type: "done", cancelled, found, repeated, duplicates: [[path, listed as]]},
// {type: "answer", id, answer}, {type: "failed", text}.
'use strict';

const kPresetEnding = /\.vx[abcd]$/i;
// A zip pack gives the presets inside it, below a folder of its name.
const kZipEnding = /\.zip$/i;
const kUnzipScript = 'unzip.js'; // fflate, which the self-contained page holds already
// How long the worker works before it looks at what the page posted (a Cancel) and tells the
// page how far it is.
const kSliceMs = 40;

let converter = null;
// Cells of the converter's memory for a call's outputs: a pointer, a size, and its error.
let outCell = 0;
let sizeCell = 0;
let errorCell = 0;
const kCellBytes = 4;
// The told text in the C API's presetconv_error {code, text, message, offset, detail, told},
// and the product table's rows {product, extension, text}, in WebAssembly's four-byte fields.
const kErrorTold = 20;
const kProductRowBytes = 12;
let targetsForAll = 'all';
// By path, in the order added: {path, bytes, targets (its own, or undefined), key, made:
// Map(product -> {path, status, text}), shown (what the page was last told), opened (the
// converter's handle of it, or why it cannot be read, once asked)}.
const presets = new Map();
const sources = new Map(); // a file's name, time and digest: the path it was given by
let cancelled = false;
let busy = Promise.resolve();

const decoder = new TextDecoder();

function textAt(address) {
    const heap = converter.HEAPU8;
    return decoder.decode(heap.subarray(address, heap.indexOf(0, address)));
}

function pointerAt(address) {
    return converter.HEAPU32[address / kCellBytes];
}

// Copies bytes into the converter's memory; freed by the caller.
function put(bytes) {
    const address = converter._malloc(Math.max(bytes.length, 1));
    converter.HEAPU8.set(bytes, address);
    return address;
}

// A call of the C API, its strings passed as they are; returns the call's code.
function capi(name, types, ...args) {
    return converter.ccall(`presetconv_${name}`, 'number', types, args);
}

// The failure a call gave, as the tool tells it; its error is freed. Null when it gave none.
function failure(code) {
    if (code === 0) {
        return null;
    }
    const error = pointerAt(errorCell);
    const told = error !== 0 ? pointerAt(error + kErrorTold) : 0;
    const text = told !== 0 ? textAt(told) : `the converter failed with code ${code}`;
    converter._presetconv_free(error);
    return { code, text };
}

// A text the library handed out, freed.
function takeText() {
    const address = pointerAt(outCell);
    const text = textAt(address);
    converter._presetconv_free(address);
    return text;
}

// The preset opened by the converter, once: {handle}, or {error} saying why it cannot be read.
function opened(preset) {
    if (preset.unreadable !== undefined) {
        return { error: preset.unreadable };
    }
    if (preset.opened === undefined) {
        const data = put(preset.bytes);
        const types = ['number', 'number', 'string', 'number', 'number'];
        const code = capi('open', types, data, preset.bytes.length, preset.path, outCell, errorCell);
        converter._free(data);
        const failed = failure(code);
        preset.opened = failed ? { error: failed.text } : { handle: pointerAt(outCell) };
    }
    return preset.opened;
}

// The plan of a run over the presets, each with the products asked of it: the plan's document.
function plan(ordered) {
    const check = (code) => {
        const failed = failure(code);
        if (failed) {
            throw new Error(failed.text);
        }
    };
    check(converter._presetconv_plan_new(outCell, errorCell));
    const handle = pointerAt(outCell);
    try {
        const types = ['number', 'string', 'number', 'number', 'string', 'number'];
        for (const preset of ordered) {
            const data = put(preset.bytes);
            const targets = preset.targets ?? targetsForAll;
            const code = capi('plan_add', types, handle, preset.path, data, preset.bytes.length, targets, errorCell);
            converter._free(data);
            check(code);
        }
        check(converter._presetconv_plan_decide(handle, outCell, errorCell));
        return JSON.parse(takeText());
    } finally {
        converter._presetconv_free(handle);
    }
}

// The preset converted to the product: {bytes}, or {text} saying why not.
function convert(preset, product) {
    const { handle, error } = opened(preset);
    if (error !== undefined) {
        return { text: error };
    }
    const failed = failure(converter._presetconv_convert(handle, product, outCell, sizeCell, errorCell));
    if (failed) {
        return { text: failed.text };
    }
    const address = pointerAt(outCell);
    const bytes = converter.HEAPU8.slice(address, address + pointerAt(sizeCell));
    converter._presetconv_free(address);
    return { bytes };
}

// What the preset holds, as `presetconv info` tells it: {text}, or {error}.
function describe(preset) {
    const { handle, error } = opened(preset);
    if (error !== undefined) {
        return { error };
    }
    const failed = failure(converter._presetconv_describe(handle, 0, outCell, errorCell));
    return failed ? { error: failed.text } : { text: takeText() };
}

// What converting the preset changes, one line per change, as `presetconv explain` tells it:
// {lines}, the refusal's words the one line of a preset that does not convert; or {error}.
function explain(preset, product) {
    const { handle, error } = opened(preset);
    if (error !== undefined) {
        return { error };
    }
    const kRefused = 2;
    const failed = failure(converter._presetconv_explain(handle, product, outCell, errorCell));
    if (failed) {
        return failed.code === kRefused ? { lines: [failed.text] } : { error: failed.text };
    }
    const lines = takeText().split('\n');
    lines.pop(); // each line ends in a newline
    return { lines };
}

// The four products, by product ID: [{id, extension, text: "0x57 (.vxb)"}].
function products() {
    const rows = converter._presetconv_products(sizeCell);
    return Array.from({ length: pointerAt(sizeCell) }, (_, i) => {
        const row = rows + i * kProductRowBytes;
        return {
            id: converter.HEAP32[row / kCellBytes],
            extension: textAt(pointerAt(row + kCellBytes)),
            text: textAt(pointerAt(row + 2 * kCellBytes)),
        };
    });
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

// A turn of the event loop, in which the page's messages (a Cancel) come in.
const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => waiting.shift()();
function pause() {
    return new Promise((resolve) => {
        waiting.push(resolve);
        channel.port2.postMessage(null);
    });
}

// Calls back at most once a slice, pausing there: progress, and room for a Cancel.
function slicer() {
    let last = performance.now();
    return async (report) => {
        if (performance.now() - last >= kSliceMs) {
            report();
            await pause();
            last = performance.now();
        }
    };
}

// A name inside a zip, as a path below the pack's folder: none climbs out of it, and the folders
// a system adds beside the files (__MACOSX) give nothing.
function packedPath(name) {
    const parts = name.split('/').filter((part) => part !== '' && part !== '.');
    const kept = parts.length > 0 && !parts.includes('..') && parts[0] !== '__MACOSX';
    return kept && kPresetEnding.test(name) ? parts.join('/') : null;
}

// The presets a file gives: itself, or those of a zip pack, in the order of their paths.
function unpack(path, bytes) {
    if (!kZipEnding.test(path)) {
        return [{ path, bytes }];
    }
    const folder = `${folderOf(path)}${stemOf(path)}`;
    try {
        if (typeof fflate === 'undefined') {
            importScripts(kUnzipScript);
        }
        const entries = fflate.unzipSync(bytes, { filter: (file) => packedPath(file.name) !== null });
        return Object.entries(entries)
            .map(([name, data]) => ({ path: `${folder}/${packedPath(name)}`, bytes: data }))
            .sort((a, b) => a.path.localeCompare(b.path));
    } catch (error) {
        return [{ path, unreadable: `not a zip pack that can be opened: ${error.message ?? error}` }];
    }
}

// A digest of a file's bytes (FNV-1a), to tell the same file given twice.
function digest(bytes) {
    let hash = 0x811c9dc5;
    for (const byte of bytes) {
        hash = Math.imul(hash ^ byte, 0x01000193);
    }
    return hash >>> 0;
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

function post(message, transfer = []) {
    self.postMessage(message, transfer);
}

// Plans the run over every preset, as the tool plans a folder (each output beside its source,
// one sound per folder and stem, nothing written twice), writes what is new, and tells the
// page of each preset whose outputs changed, as they come. An output a preset wrote already is
// kept. Returns false when cancelled before every change was told; fresh: the presets the page
// has not been told of, which a Cancel leaves out.
async function settle(fresh) {
    const ordered = [...presets.values()].filter((p) => p.unreadable === undefined).sort(toolOrder);
    const answers = plan(ordered);
    const changes = [];
    for (const preset of presets.values()) {
        if (preset.unreadable !== undefined && preset.shown === undefined) {
            changes.push({ preset, answer: { path: preset.path, error: preset.unreadable } });
        }
    }
    ordered.forEach((preset, i) => {
        const answer = answers[i];
        const shown = JSON.stringify(answer);
        if (shown !== preset.shown) {
            changes.push({ preset, answer, shown });
        }
    });
    let done = 0;
    let told = [];
    let transfer = [];
    const tell = () => {
        if (told.length > 0) {
            post({ type: 'presets', presets: told }, transfer);
            told = [];
            transfer = [];
        }
        post({ type: 'progress', phase: 'converting', done, total: changes.length });
    };
    const slice = slicer();
    post({ type: 'progress', phase: 'converting', done, total: changes.length });
    for (const { preset, answer, shown } of changes) {
        if (cancelled) {
            break;
        }
        const made = new Map();
        const outputs = (answer.outputs ?? []).map((output) => {
            if (output.status !== 'written') {
                return output;
            }
            const kept = preset.made.get(output.product);
            if (kept?.path === output.path) {
                made.set(output.product, kept);
                return { ...output, ...kept };
            }
            const { bytes, text } = convert(preset, output.product);
            const result = { path: output.path, status: bytes ? 'written' : 'failed', text: bytes ? output.text : text };
            made.set(output.product, result);
            if (!bytes) {
                return { ...output, ...result };
            }
            transfer.push(bytes.buffer);
            return { ...output, ...result, bytes };
        });
        preset.made = made;
        preset.shown = shown ?? null;
        fresh.delete(preset.path);
        told.push({ path: preset.path, error: answer.error, summary: answer.preset, outputs });
        ++done;
        await slice(tell);
    }
    tell();
    return !cancelled;
}

function forgetPreset(path) {
    const preset = presets.get(path);
    if (preset) {
        presets.delete(path);
        sources.delete(preset.key);
        if (preset.opened?.handle !== undefined) {
            converter._presetconv_free(preset.opened.handle);
        }
    }
}

// The files being given: each is kept as it comes, and converted once all are in.
let given = null;

function begin(total) {
    cancelled = false; // a Cancel that came after the last work ended
    given = { fresh: new Set(), duplicates: [], repeated: 0, found: 0, done: 0, total, told: 0 };
    post({ type: 'progress', phase: 'reading', done: 0, total });
}

function take(files) {
    for (const { path, name, time, bytes } of files) {
        if (cancelled) {
            return;
        }
        for (const one of unpack(path, bytes)) {
            // A file given again by another way (alone, then inside its folder) is one preset.
            const key =
                one.unreadable === undefined && one.path === path
                    ? `${name}\0${time}\0${digest(one.bytes)}`
                    : undefined;
            const listed = key !== undefined ? sources.get(key) : undefined;
            if (listed !== undefined && listed !== one.path) {
                given.duplicates.push([one.path, listed]);
                continue;
            }
            if (given.fresh.has(one.path)) {
                ++given.repeated; // two at once under one name: the last one stays
            }
            forgetPreset(one.path);
            const preset = { path: one.path, bytes: one.bytes, key, made: new Map(), unreadable: one.unreadable };
            presets.set(one.path, preset);
            if (key !== undefined) {
                sources.set(key, one.path);
            }
            given.fresh.add(one.path);
            ++given.found;
        }
        ++given.done;
    }
    const now = performance.now();
    if (now - given.told >= kSliceMs) {
        given.told = now;
        post({ type: 'progress', phase: 'reading', done: given.done, total: given.total });
    }
}

async function end() {
    const { fresh, found, repeated, duplicates } = given;
    given = null;
    const whole = !cancelled && (await settle(fresh));
    if (!whole) {
        // What the page was not told of goes; the others are planned again without it.
        for (const path of fresh) {
            forgetPreset(path);
        }
        cancelled = false;
        await settle(new Set());
    }
    post({ type: 'done', cancelled: !whole, found, repeated, duplicates });
}

async function handle(message) {
    switch (message.type) {
    case 'end':
        targetsForAll = message.targets;
        await end();
        break;
    case 'targets':
        targetsForAll = message.targets;
        for (const [path, targets] of Object.entries(message.own)) {
            const preset = presets.get(path);
            if (preset) {
                preset.targets = targets ?? undefined;
            }
        }
        await settle(new Set());
        post({ type: 'done', cancelled: false, found: 0, repeated: 0, duplicates: [] });
        break;
    case 'remove':
    case 'clear': {
        const paths = message.type === 'clear' ? [...presets.keys()] : message.paths;
        paths.forEach(forgetPreset);
        post({ type: 'removed', paths });
        await settle(new Set());
        post({ type: 'done', cancelled: false, found: 0, repeated: 0, duplicates: [] });
        break;
    }
    case 'ask': {
        const preset = presets.get(message.path);
        const answer = !preset
            ? { error: 'is no longer there' }
            : message.what === 'describe'
              ? describe(preset)
              : explain(preset, message.product);
        post({ type: 'answer', id: message.id, answer });
        break;
    }
    default:
        break;
    }
}

self.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'cancel') {
        cancelled = true;
        return;
    }
    // An answer to a question waits for no conversion.
    if (message.type === 'ask' && converter) {
        handle(message);
        return;
    }
    // The rest one at a time, in the order posted; the files are taken as they come, while the
    // page reads the others.
    const work = {
        begin: () => begin(message.total),
        files: () => take(message.files),
    }[message.type] ?? (() => {
        cancelled = message.type === 'end' && cancelled; // a Cancel of the files read stands
        return handle(message);
    });
    busy = busy.then(work).catch((error) => post({ type: 'failed', text: `${error.message ?? error}` }));
};

// The self-contained page gives the WebAssembly in its text; the served one fetches it.
const options = {};
if (typeof presetconvWasm === 'string') {
    options.wasmBinary = Uint8Array.from(atob(presetconvWasm), (c) => c.charCodeAt(0));
} else {
    importScripts('presetconv.js');
}
busy = createPresetConverter(options)
    .then((module) => {
        converter = module;
        outCell = module._malloc(3 * kCellBytes);
        sizeCell = outCell + kCellBytes;
        errorCell = sizeCell + kCellBytes;
        post({ type: 'ready', products: products(), version: textAt(module._presetconv_version()) });
    })
    .catch((error) => post({ type: 'failed', text: `The converter could not be loaded: ${error.message ?? error}` }));
