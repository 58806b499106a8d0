// One of the page's converters, each in a worker of its own: the page parts its presets among
// them by their groups (library.js), so that each plans and converts its own share on its own
// instance of the npm package's face of the C API while the page answers. The page posts what
// the user does; the worker answers with progress, each preset's outputs as they are made, and
// the end.
//
// From the page: {type: "files", files: [{path, bytes | file}]} (a large file comes as the
// File, of which the worker reads what reading a preset takes, an unreadable one as {path,
// unreadable}); {type: "record", path, bytes} (a folder's record of the tool's outputs, which
// every worker is given); {type: "targets", targets, own: {path: targets | null}}; {type: "settle", id};
// {type: "cancel", id}; {type: "forget", paths}; {type: "unpack", id, path, bytes}; {type:
// "ask", id, what: "describe" | "explain" | "passed", path, product, files, folders}.
// To the page: {type: "ready", products, version, recordName}; {type: "presets", presets: [{path, error,
// summary, outputs: [{path, product, status, text, bytes}]}]} (bytes only when newly written);
// {type: "progress", id, done, total} while settling, then {type: "settled", id, whole};
// {type: "unpacked", id, found: [{path, bytes | unreadable}], passed}; {type: "passed", passed}
// of files handed over that are no presets ({macFiles, macFolders: [path], leftOut: [name]});
// {type: "answer", id, answer}; {type: "notes", notes} (what a plan said of records it could not
// use, before its run's "settled"); {type: "failed", text}.
import * as presetconv from './presetconv.js';
import { PresetLibrary } from './library.js';

// A zip pack gives the presets inside it, below a folder of its name.
const kZipEnding = /\.zip$/i;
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

// Whether a name ends as a preset's or a zip pack's: those are opened of a pack, the rest only
// named.
let endings = [];
function opened(name) {
    const lower = name.toLowerCase();
    return kZipEnding.test(lower) || endings.some((ending) => lower.endsWith(ending));
}

// What a library holds at a path, by the tool's rule for a folder's files: {preset}, {macFolder:
// the folder macOS left that it lies in}, {macFile} (an AppleDouble file), or {} for a file a run
// passes over without a word.
async function kindOf(parts) {
    for (let i = 0; i < parts.length - 1; i++) {
        if ((await presetconv.nameKind(parts[i], { folder: true })) === 'mac-metadata') {
            return { macFolder: parts.slice(0, i + 1).join('/') };
        }
    }
    const kind = await presetconv.nameKind(parts.at(-1));
    return { preset: kind === 'preset', macFile: kind === 'mac-metadata' };
}

// What a file or an unpacking passed over: the AppleDouble files and the folders of what macOS
// leaves, by their paths, and the entries of packs left out, with why.
function passedOver() {
    return { macFiles: 0, macFolders: [], leftOut: [] };
}

// The presets of a zip pack, and of the packs inside it, below the folder it names (a backslash
// in a name parts folders, as Windows' tools write them); what is no preset is passed over, and an entry
// that would climb out of its pack is left out, and told.
async function unpack(path, bytes, found = { entries: [], unreadable: [], passed: passedOver() }) {
    const folder = path.replace(kZipEnding, '');
    let files;
    const names = [];
    try {
        unzip ??= (await import('./unzip.js')).unzipSync;
        files = unzip(bytes, {
            filter: (file) => {
                names.push(file.name);
                return opened(file.name.replaceAll('\\', '/'));
            },
        });
    } catch (error) {
        found.unreadable.push({ path, unreadable: `not a zip pack that can be opened: ${error.message ?? error}` });
        return found;
    }
    for (const name of names.filter((one) => !one.endsWith('/')).sort()) {
        const parts = name.replaceAll('\\', '/').split('/').filter((part) => part !== '' && part !== '.');
        if (parts.includes('..') || parts.length === 0) {
            found.passed.leftOut.push(`${path}: ${name}`);
            continue;
        }
        const inside = `${folder}/${parts.join('/')}`;
        const { preset, macFolder, macFile } = await kindOf(parts);
        if (macFolder !== undefined) {
            found.passed.macFolders.push(`${folder}/${macFolder}`);
        } else if (macFile) {
            ++found.passed.macFiles;
        } else if (kZipEnding.test(inside) && files[name]) {
            await unpack(inside, files[name], found);
        } else if (preset && files[name]) {
            found.entries.push({ path: inside, bytes: files[name] });
        }
    }
    return found;
}

// Takes the files into the library: the bytes the page read, or what reading a preset takes of
// a large one.
async function take(files) {
    const passed = passedOver();
    for (const file of files) {
        // A file of a folder is taken by the tool's rule; one given by itself whatever its name.
        const parts = file.path.split('/');
        if (parts.length > 1) {
            const { preset, macFolder, macFile } = await kindOf(parts);
            if (macFolder !== undefined) {
                passed.macFolders.push(macFolder);
            }
            passed.macFiles += macFile ? 1 : 0;
            if (!preset) {
                continue;
            }
        }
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
    if (passed.macFiles > 0 || passed.macFolders.length > 0) {
        post({ type: 'passed', passed });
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
    if (library.problems.length > 0) {
        post({ type: 'notes', notes: library.problems });
    }
    post({ type: 'settled', id, whole });
}

async function handle(message) {
    switch (message.type) {
    case 'files':
        await take(message.files);
        break;
    case 'record':
        library.addRecord(message);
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
        const { entries, unreadable, passed } = await unpack(message.path, message.bytes);
        const found = [...entries, ...unreadable];
        post({ type: 'unpacked', id: message.id, found, passed }, entries.map((entry) => entry.bytes.buffer));
        break;
    }
    case 'ask': {
        const answer = await {
            describe: () => library.describe(message.path),
            explain: () => library.explain(message.path, message.product),
            // The tool's note of what macOS left that was passed over.
            passed: async () => ({ text: await presetconv.passedOver(message.files, message.folders) }),
        }[message.what]();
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
        endings = products.map((product) => product.extension.toLowerCase());
        post({ type: 'ready', products, version: await presetconv.version(), recordName: presetconv.RECORD_NAME });
    })
    .catch((error) => post({ type: 'failed', text: `The converter could not be loaded: ${error.message ?? error}` }));
