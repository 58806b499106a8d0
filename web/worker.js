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
// The page's converter, in a worker of its own so that the page answers while it reads and
// converts: the page's presets (library.js) on the npm package's face of the C API. The page posts
// what the user does; the worker answers with progress, each preset's outputs as they are
// written, and the end.
//
// From the page: {type: "begin", total} and {type: "files", files: [{path, name, time, bytes |
// file}]} as the page reads them (a large file comes as the File, of which the worker reads what
// reading a preset takes), then {type: "end", targets}; {type: "targets", targets, own: {path:
// targets}}, {type: "remove", paths}, {type: "clear"}, {type: "cancel"}, {type: "ask", id,
// what: "describe" | "explain", path, product}.
// To the page: {type: "ready", products, version}, {type: "progress", phase: "reading" |
// "converting", done, total}, {type: "presets", presets: [{path, error, summary, outputs:
// [{path, product, status, text, bytes}]}]} (bytes only when newly written), {type: "removed",
// paths}, {type: "done", cancelled, found, repeated, duplicates: [[path, listed as]]},
// {type: "answer", id, answer}, {type: "failed", text}.
import * as presetconv from './presetconv.js';
import { PresetLibrary } from './library.js';

const kPresetEnding = /\.vx[abcd]$/i;
// A zip pack gives the presets inside it, below a folder of its name.
const kZipEnding = /\.zip$/i;
// How long the worker works before it looks at what the page posted (a Cancel) and tells the
// page how far it is.
const kSliceMs = 40;

const library = new PresetLibrary();
let ready = false;
const sources = new Map(); // a file's name, time and digest: the path it was given by
const keys = new Map(); // path: its key in sources
let cancelled = false;
let busy = Promise.resolve();
let unzip = null; // fflate's unzipSync, loaded when a zip comes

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

// A name inside a zip, as a path below the pack's folder: none climbs out of it, and the folders
// a system adds beside the files (__MACOSX) give nothing.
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
        unzip ??= (await import('./unzip.js')).unzipSync;
        const entries = unzip(bytes, { filter: (file) => packedPath(file.name) !== null });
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

function post(message, transfer = []) {
    self.postMessage(message, transfer);
}

// Plans and converts the library, telling the page of each preset whose outputs changed, a
// slice's worth at a time, with its progress. Returns false when cancelled before every change
// was told; fresh: the presets the page has not been told of, which a Cancel leaves out.
async function settle(fresh) {
    let told = [];
    let transfer = [];
    let last = performance.now();
    let count = { done: 0, total: 0 };
    const tell = () => {
        if (told.length > 0) {
            post({ type: 'presets', presets: told }, transfer);
            told = [];
            transfer = [];
        }
        post({ type: 'progress', phase: 'converting', ...count });
    };
    const whole = await library.settle({
        fresh,
        tell: (answer, buffers) => {
            told.push(answer);
            transfer.push(...buffers);
        },
        // At most once a slice: progress, and a turn in which a Cancel comes in.
        pace: async (done, total) => {
            count = { done, total };
            if (done === 0 || done === total) {
                tell();
            } else if (performance.now() - last >= kSliceMs) {
                tell();
                await pause();
                last = performance.now();
            }
        },
        stop: () => cancelled,
    });
    if (!whole) {
        tell(); // what was converted before the Cancel
    }
    return whole;
}

function forgetPreset(path) {
    library.forget(path);
    sources.delete(keys.get(path));
    keys.delete(path);
}

// The files being given: each is kept as it comes, and converted once all are in.
let given = null;

function begin(total) {
    cancelled = false; // a Cancel that came after the last work ended
    given = { fresh: new Set(), duplicates: [], repeated: 0, found: 0, done: 0, total, told: 0 };
    post({ type: 'progress', phase: 'reading', done: 0, total });
}

// A file's bytes: those the page read, or what reading a preset takes of a large one.
async function bytesOf({ path, bytes, file }) {
    if (bytes !== undefined || kZipEnding.test(path)) {
        return bytes ?? new Uint8Array(await file.arrayBuffer());
    }
    return presetconv.read(file);
}

async function take(files) {
    for (const file of files) {
        if (cancelled) {
            return;
        }
        const { path, name, time } = file;
        let found;
        try {
            found = file.unreadable !== undefined ? [file] : await unpack(path, await bytesOf(file));
        } catch (error) {
            found = [{ path, unreadable: `it could not be read: ${error.message ?? error}` }];
        }
        for (const one of found) {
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
            library.add(one);
            if (key !== undefined) {
                sources.set(key, one.path);
                keys.set(one.path, key);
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
        library.targetsForAll = message.targets;
        await end();
        break;
    case 'targets':
        library.targetsForAll = message.targets;
        for (const [path, targets] of Object.entries(message.own)) {
            const preset = library.presets.get(path);
            if (preset) {
                preset.targets = targets ?? undefined;
            }
        }
        await settle(new Set());
        post({ type: 'done', cancelled: false, found: 0, repeated: 0, duplicates: [] });
        break;
    case 'remove':
    case 'clear': {
        const paths = message.type === 'clear' ? [...library.presets.keys()] : message.paths;
        paths.forEach(forgetPreset);
        post({ type: 'removed', paths });
        await settle(new Set());
        post({ type: 'done', cancelled: false, found: 0, repeated: 0, duplicates: [] });
        break;
    }
    case 'ask': {
        const answer =
            message.what === 'describe'
                ? await library.describe(message.path)
                : await library.explain(message.path, message.product);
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
    if (message.type === 'ask' && ready) {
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

// The self-contained page gives the WebAssembly in its text; the served one has it beside the
// package's module.
const wasm =
    typeof presetconvWasm === 'string'
        ? Uint8Array.from(atob(presetconvWasm), (c) => c.charCodeAt(0))
        : undefined;
busy = presetconv
    .init({ wasm })
    .then(async () => {
        ready = true;
        const products = (await presetconv.products()).map(({ id, extension, text }) => ({ id, extension, text }));
        post({ type: 'ready', products, version: await presetconv.version() });
    })
    .catch((error) => post({ type: 'failed', text: `The converter could not be loaded: ${error.message ?? error}` }));
