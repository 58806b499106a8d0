// One of the page's converters, each in a worker of its own: the page parts its presets among
// them by their groups (library.js), so that each plans and converts its own share on its own
// instance of the npm package's face of the C API while the page answers. The page posts what
// the user does; the worker answers with progress, each preset's outputs as they are made, and
// the end.
//
// From the page: {type: "files", files: [{path, bytes | file}]} (a large file comes as the
// File, of which the worker reads what reading a preset takes, an unreadable one as {path,
// unreadable}); {type: "targets", targets, own: {path: targets | null}}; {type: "settle", id};
// {type: "cancel", id}; {type: "forget", paths}; {type: "unpack", id, path, bytes}; {type:
// "ask", id, what: "describe" | "explain", path, product}.
// To the page: {type: "ready", products, version}; {type: "presets", presets: [{path, error,
// summary, outputs: [{path, product, status, text, bytes}]}]} (bytes only when newly written);
// {type: "progress", id, done, total} while settling, then {type: "settled", id, whole};
// {type: "unpacked", id, entries: [{path, bytes}], error}; {type: "answer", id, answer};
// {type: "failed", text}.
import * as presetconv from './presetconv.js';
import { PresetLibrary } from './library.js';

// A zip pack gives the presets inside it, below a folder of its name.
const kZipEnding = /\.zip$/i;
const kPresetEnding = /\.vx[abcd]$/i;
// How long the worker works before it tells the page how far it is, and before it looks at what
// the page posted (a Cancel).
const kSliceMs = 40;
const kPauseMs = 5;

const library = new PresetLibrary();
let ready = false;
let cancelled = -1; // the run a Cancel stops
let busy = Promise.resolve();
let unzip = null; // fflate's unzipSync, loaded when a zip comes

function post(message, transfer = []) {
    self.postMessage(message, transfer);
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

// The presets of a zip pack, below the folder it names, in the order of their paths.
async function unpack(path, bytes) {
    const folder = path.replace(kZipEnding, '');
    try {
        unzip ??= (await import('./unzip.js')).unzipSync;
        const entries = unzip(bytes, { filter: (file) => packedPath(file.name) !== null });
        const found = Object.entries(entries)
            .map(([name, data]) => ({ path: `${folder}/${packedPath(name)}`, bytes: data }))
            .sort((a, b) => a.path.localeCompare(b.path));
        return { entries: found };
    } catch (error) {
        return { error: `not a zip pack that can be opened: ${error.message ?? error}` };
    }
}

// Takes the files into the library: the bytes the page read, or what reading a preset takes of
// a large one.
async function take(files) {
    for (const file of files) {
        let bytes = file.bytes;
        let unreadable = file.unreadable;
        if (bytes === undefined && unreadable === undefined) {
            try {
                bytes = await presetconv.read(file.file);
            } catch (error) {
                unreadable = `it could not be read: ${error.message ?? error}`;
            }
        }
        library.add({ path: file.path, bytes, unreadable });
    }
}

// Plans and converts what changed, telling the page of each preset whose outputs changed, a
// slice's worth at a time, with its progress, until done or the run is cancelled.
async function settle(id) {
    let told = [];
    let transfer = [];
    let last = performance.now();
    let paused = last;
    let count = { done: 0, total: 0 };
    const tell = () => {
        if (told.length > 0) {
            post({ type: 'presets', presets: told }, transfer);
            told = [];
            transfer = [];
        }
        post({ type: 'progress', id, ...count });
    };
    const whole = await library.settle({
        tell: (answer, buffers) => {
            told.push(answer);
            transfer.push(...buffers);
        },
        // Progress at most once a slice, and often a turn in which a Cancel comes in.
        pace: async (done, total) => {
            count = { done, total };
            const now = performance.now();
            if (done === 0 || done === total || now - last >= kSliceMs) {
                tell();
                last = now;
            }
            if (now - paused >= kPauseMs) {
                await pause();
                paused = performance.now();
            }
        },
        stop: () => cancelled === id,
    });
    if (!whole) {
        tell(); // what was converted before the Cancel
    }
    post({ type: 'settled', id, whole });
}

async function handle(message) {
    switch (message.type) {
    case 'files':
        await take(message.files);
        break;
    case 'targets':
        library.targetsForAll = message.targets;
        for (const [path, targets] of Object.entries(message.own)) {
            library.setTargets(path, targets ?? undefined);
        }
        break;
    case 'settle':
        await settle(message.id);
        break;
    case 'forget':
        message.paths.forEach((path) => library.forget(path));
        break;
    case 'unpack': {
        const { entries = [], error } = await unpack(message.path, message.bytes);
        post({ type: 'unpacked', id: message.id, entries, error }, entries.map((entry) => entry.bytes.buffer));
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
        cancelled = message.id;
        return;
    }
    // An answer to a question waits for no conversion.
    if (message.type === 'ask' && ready) {
        handle(message);
        return;
    }
    // The rest one at a time, in the order posted.
    busy = busy.then(() => handle(message)).catch((error) => post({ type: 'failed', text: `${error.message ?? error}` }));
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
