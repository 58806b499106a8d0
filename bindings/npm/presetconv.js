// The converter compiled to WebAssembly, over its whole C API: a preset file's bytes converted to
// another product, asked whether it converts, described and explained, and the plan of a run
// over many presets, exactly as the native library does. The WebAssembly is loaded once: by
// init({ wasm }), or on the first call from beside this file. The one JavaScript face of the C
// API, for node, pages and workers alike.
import createPresetconv from './presetconv-wasm.js';

/** The codes of the C API, by name. */
export const codes = Object.freeze({
    ARGUMENT: 1, // a product that is none of the four, or bytes that are not bytes
    REFUSED: 2, // the rules do not convert the preset to the product
    FILE: 16, // reading went outside the data of a message
    PRESET: 32, // the bytes are not a valid preset, or more than any preset holds
    OTHER: 64, // the converted copy cannot be made or written, or memory ran out
});
const codeNames = new Map(Object.entries(codes).map(([name, number]) => [number, name]));

/** The most bytes a preset can have, as the C API's PRESETCONV_LARGEST_PRESET: nine messages
 * of at most 2,147,483,647 bytes. No more than one byte past it is ever copied. */
export const LARGEST_PRESET = 19327352823;

/** The file in which `presetconv convert` keeps the record of the outputs it wrote into a
 * folder, as the C API's PRESETCONV_RECORD_NAME. */
export const RECORD_NAME = '.presetconv-record';

const OK = 0;
const PRODUCTS_FOR_ALL = 'all';
// Bytes are copied into the converter's memory this much at first, then twice as much at a
// time, as long as reading takes all of them.
const FIRST_COPY = 64 * 1024;

function named(number) {
    return codeNames.get(number) ?? `code ${number}`;
}

/** A failure of the converter: the C API's code by name (code) and number (number), the
 * library's text, where reading stopped, what the rule that failed needed, and the failure in
 * the words presetconv tells it (told). */
export class PresetconvError extends Error {
    constructor(number, text, { place = null, detail = null, told = null } = {}) {
        super(text);
        this.name = 'PresetconvError';
        this.code = named(number);
        this.number = number;
        this.text = text;
        this.place = place;
        this.detail = detail;
        this.told = told;
    }
}

/** The rules do not convert the preset to the product (code REFUSED). */
export class PresetconvRefusal extends PresetconvError {
    constructor(...args) {
        super(...args);
        this.name = 'PresetconvRefusal';
    }
}

// A value the converter does not take, as JavaScript tells one: a TypeError for the wrong kind,
// a RangeError for a value out of range, each with the C API's code ARGUMENT.
function argumentError(Kind, text) {
    const error = new Kind(text);
    error.code = named(codes.ARGUMENT);
    error.number = codes.ARGUMENT;
    error.text = text;
    error.told = null;
    return error;
}

let loading = null;
let converter = null;

async function wasmAt(url) {
    if (url.protocol === 'file:' && typeof process === 'object' && process.versions?.node) {
        const fs = await import(/* webpackIgnore: true */ 'node:fs/promises');
        return fs.readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok) {
        throw new Error(`${url}: ${response.status} ${response.statusText}`);
    }
    return response.arrayBuffer();
}

// The glue is always given the WebAssembly: the address of its own guess (from import.meta.url,
// which a bundle of this module may not have) is never made.
const givenWasm = { locateFile: (name) => name };

// What emscripten's glue takes for the WebAssembly given: its bytes, or the compiled module.
async function wasmOptions(wasm) {
    if (typeof WebAssembly === 'object' && wasm instanceof WebAssembly.Module) {
        return {
            ...givenWasm,
            instantiateWasm(imports, ready) {
                WebAssembly.instantiate(wasm, imports).then((instance) => ready(instance, wasm));
                return {};
            },
        };
    }
    if (wasm instanceof ArrayBuffer || ArrayBuffer.isView(wasm)) {
        return { ...givenWasm, wasmBinary: wasm };
    }
    if (wasm === undefined || typeof wasm === 'string' || wasm instanceof URL) {
        return { ...givenWasm, wasmBinary: await wasmAt(new URL(wasm ?? './presetconv.wasm', import.meta.url)) };
    }
    throw argumentError(TypeError, 'wasm is a URL, its text, the bytes or a WebAssembly.Module');
}

// The layout of the C API's records in this build, read from the WebAssembly itself.
function readLayout(m) {
    const table = m._presetconv_wasm_layout() >> 2;
    const [pointer, size, code, text, message, offset, detail, told, row, product, extension,
        rowText] = m.HEAPU32.subarray(table, table + 12);
    return {
        pointer,
        size,
        error: { code, text, message, offset, detail, told },
        row: { bytes: row, product, extension, text: rowText },
    };
}

/** Loads the converter's WebAssembly, once: from wasm, a URL (or its text), the bytes or a
 * compiled WebAssembly.Module, for bundlers, CDNs and pages that serve it elsewhere; without
 * it, presetconv.wasm beside this module (read from the disk in node). The other functions call
 * it themselves; a failed load is tried again by the next call. */
export function init({ wasm } = {}) {
    loading ??= wasmOptions(wasm)
        .then((options) => createPresetconv(options))
        .then((m) => {
            const face = { m, layout: readLayout(m) };
            face.products = readProducts(face);
            converter = face;
            return face;
        })
        .catch((error) => {
            loading = null;
            throw error;
        });
    return loading.then(() => undefined);
}

async function loaded() {
    await init();
    return converter;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function asBytes(bytes) {
    if (bytes instanceof Uint8Array) {
        return bytes;
    }
    if (ArrayBuffer.isView(bytes)) {
        return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    }
    if (bytes instanceof ArrayBuffer) {
        return new Uint8Array(bytes);
    }
    throw argumentError(TypeError, 'a preset is given as a Uint8Array, an ArrayBuffer or a view of one');
}

// A product as the C API takes it; one a C int cannot hold is refused here, in the C API's words.
function asProduct(product, { products }) {
    if (!Number.isInteger(product)) {
        throw argumentError(TypeError, `a product is a number such as 0x57, not ${product}`);
    }
    if (product < -(2 ** 31) || product >= 2 ** 31) {
        const known = products.map((row) => row.hex).join(', ');
        throw argumentError(RangeError, `${product} is not a product of the family (${known})`);
    }
    return product;
}

function textAt(m, address) {
    const end = m.HEAPU8.indexOf(0, address);
    return decoder.decode(m.HEAPU8.subarray(address, end));
}

function allocate(m, size) {
    const address = m._malloc(Math.max(size, 1));
    if (address === 0) {
        throw new PresetconvError(codes.OTHER, `the converter's memory cannot take ${size} more bytes`);
    }
    return address;
}

// Copies what reading takes of the bytes into the converter's memory: [address, size], freed by
// the caller. Large bytes are copied a piece at a time, as long as reading takes every byte so
// far, and never more than one byte past the largest preset.
function put(m, bytes) {
    const whole = Math.min(bytes.length, LARGEST_PRESET + 1);
    let size = Math.min(whole, FIRST_COPY);
    let address = allocate(m, size);
    m.HEAPU8.set(bytes.subarray(0, size), address);
    for (;;) {
        const taken = m._presetconv_wasm_extent(address, size) >>> 0;
        if (taken < size || size === whole) {
            return [address, taken];
        }
        const more = Math.min(whole, size * 2);
        const grown = m._realloc(address, more);
        if (grown === 0) {
            m._free(address);
            throw new PresetconvError(codes.OTHER, `the converter's memory cannot take ${more} more bytes`);
        }
        address = grown;
        m.HEAPU8.set(bytes.subarray(size, more), address + size);
        size = more;
    }
}

/** The bytes reading a preset takes of a Blob (a File): read a piece at a time, up to where
 * they stop being a preset's and no further than one byte past the largest preset, so that a
 * huge file that is no preset is told without being read whole. What the other functions read
 * of the bytes given is what they would read of the whole file. */
export async function read(blob) {
    if (typeof Blob !== 'function' || !(blob instanceof Blob)) {
        throw argumentError(TypeError, 'read takes a Blob or a File');
    }
    const { m } = await loaded();
    const last = Math.min(blob.size, LARGEST_PRESET + 1);
    let bytes = new Uint8Array(0);
    for (let size = Math.min(last, FIRST_COPY); ; size = Math.min(last, size * 2)) {
        // A file read whole at once is not sliced: a slice is a blob of its own to make.
        const part = bytes.length === 0 && size === blob.size ? blob : blob.slice(bytes.length, size);
        const piece = new Uint8Array(await part.arrayBuffer());
        const grown = new Uint8Array(size);
        grown.set(bytes);
        grown.set(piece, bytes.length);
        bytes = grown;
        const [address, length] = put(m, bytes);
        m._free(address);
        if (length < size || size === last) {
            return bytes.subarray(0, length);
        }
    }
}

// Copies all the bytes into the converter's memory: [address, size], freed by the caller.
function putAll(m, bytes) {
    const address = allocate(m, bytes.length);
    m.HEAPU8.set(bytes, address);
    return [address, bytes.length];
}

function putText(m, text) {
    const bytes = encoder.encode(`${text}\0`);
    const address = allocate(m, bytes.length);
    m.HEAPU8.set(bytes, address);
    return address;
}

// Raises the failure a call gave, its error taken from the cell and freed.
function check({ m, layout }, number, errorCell) {
    if (number === OK) {
        return;
    }
    const error = m.HEAPU32[errorCell >> 2];
    const Kind = number === codes.REFUSED ? PresetconvRefusal : PresetconvError;
    if (error === 0) {
        throw new Kind(number, `the converter failed with code ${number}`);
    }
    const field = (name) => m.HEAPU32[(error + layout.error[name]) >> 2];
    const text = textAt(m, field('text'));
    const message = m.HEAP32[(error + layout.error.message) >> 2];
    const place = message !== 0 ? { message, offset: field('offset') } : null;
    const detail = field('detail') !== 0 ? textAt(m, field('detail')) : null;
    const told = field('told') !== 0 ? textAt(m, field('told')) : null;
    m._presetconv_free(error);
    if (number === codes.ARGUMENT) {
        throw argumentError(RangeError, text);
    }
    throw new Kind(number, text, { place, detail, told });
}

// Runs work(cells) with three pointer-sized cells of the converter's memory, the last of which
// takes a call's error.
function withCells({ m, layout }, work) {
    const cells = allocate(m, 3 * layout.pointer);
    try {
        return work({ out: cells, size: cells + layout.pointer, error: cells + 2 * layout.pointer });
    } finally {
        m._free(cells);
    }
}

// The text a call handed out at the cell, freed.
function takeText(m, cell) {
    const address = m.HEAPU32[cell >> 2];
    const text = textAt(m, address);
    m._presetconv_free(address);
    return text;
}

const FORMS = Object.freeze({ text: 0, json: 1, svg: 2 });

/** A preset read once from its bytes, for many calls on it: each method answers at once, as the
 * function of its name does for the bytes. The converter's memory holds it until free(). */
export class Preset {
    #face;
    #handle;

    constructor(face, handle) {
        this.#face = face;
        this.#handle = handle;
    }

    // Runs work(m, handle, cells) on the preset, while it is held.
    #call(work) {
        if (this.#handle === 0) {
            throw argumentError(TypeError, 'the preset is freed already');
        }
        return withCells(this.#face, (cells) => work(this.#face.m, this.#handle, cells));
    }

    /** The product its header carries, 0 to 255: 0x56, 0x57, 0x58 or 0x5A for a preset of the
     * family. */
    get product() {
        return this.#call((m, handle) => m._presetconv_product(handle));
    }

    /** The preset converted to product, as the bytes of a preset file. */
    convert(product) {
        asProduct(product, this.#face);
        return this.#call((m, handle, cells) => {
            check(this.#face, m._presetconv_convert(handle, product, cells.out, cells.size, cells.error), cells.error);
            const address = m.HEAPU32[cells.out >> 2];
            const converted = m.HEAPU8.slice(address, address + m.HEAPU32[cells.size >> 2]);
            m._presetconv_free(address);
            return converted;
        });
    }

    /** Whether convert(product) succeeds. */
    converts(product) {
        asProduct(product, this.#face);
        return this.#call((m, handle, cells) => {
            const code = m._presetconv_converts(handle, product, cells.error);
            if (code === codes.REFUSED || code === codes.OTHER) {
                m._presetconv_free(m.HEAPU32[cells.error >> 2]);
                return false;
            }
            check(this.#face, code, cells.error);
            return true;
        });
    }

    /** What the preset holds: the document `presetconv info --json` gives, or with form
     * "text" the text `presetconv info` prints. */
    describe({ form = 'json' } = {}) {
        if (form !== 'json' && form !== 'text') {
            throw argumentError(RangeError, `a description's form is "json" or "text", not ${form}`);
        }
        return this.#call((m, handle, cells) => {
            check(this.#face, m._presetconv_describe(handle, FORMS[form], cells.out, cells.error), cells.error);
            const text = takeText(m, cells.out);
            return form === 'json' ? JSON.parse(text) : text;
        });
    }

    /** What converting the preset to product changes, as `presetconv explain` tells it; with
     * form "json" the document `presetconv explain --json` gives as the conversion's
     * explanation, with form "svg" the picture `presetconv explain --svg` draws, the same bytes
     * as a string. */
    explain(product, { form = 'text' } = {}) {
        if (!Object.hasOwn(FORMS, form)) {
            throw argumentError(RangeError, `an explanation's form is "text", "json" or "svg", not ${form}`);
        }
        asProduct(product, this.#face);
        return this.#call((m, handle, cells) => {
            check(this.#face, m._presetconv_explain_as(handle, product, FORMS[form], cells.out, cells.error),
                cells.error);
            const text = takeText(m, cells.out);
            return form === 'json' ? JSON.parse(text) : text;
        });
    }

    /** Lets the preset go; a second call does nothing. */
    free() {
        if (this.#handle !== 0) {
            this.#face.m._presetconv_free(this.#handle);
            this.#handle = 0;
        }
    }
}

/** The preset read from its bytes, for many calls: a Preset. name stands for the file in
 * texts. */
export async function open(bytes, name = '') {
    const data = asBytes(bytes);
    const face = await loaded();
    const { m } = face;
    return withCells(face, (cells) => {
        const [input, size] = put(m, data);
        const nameText = putText(m, name);
        let code;
        try {
            code = m._presetconv_open(input, size, nameText, cells.out, cells.error);
        } finally {
            m._free(nameText);
            m._free(input);
        }
        check(face, code, cells.error);
        return new Preset(face, m.HEAPU32[cells.out >> 2]);
    });
}

// Opens the preset, runs work(preset) and lets it go.
async function withPreset(bytes, name, work) {
    const preset = await open(bytes, name);
    try {
        return work(preset);
    } finally {
        preset.free();
    }
}

/** The bytes of the preset file converted to product (0x56, 0x57, 0x58 or 0x5A). */
export async function convert(bytes, product, name = '') {
    asProduct(product, await loaded());
    return withPreset(bytes, name, (preset) => preset.convert(product));
}

/** Whether convert(bytes, product) succeeds: false where it rejects with a PresetconvRefusal
 * or the failure of a copy that cannot be made or written. Bytes that are not a preset
 * reject. */
export async function converts(bytes, product, name = '') {
    asProduct(product, await loaded());
    return withPreset(bytes, name, (preset) => preset.converts(product));
}

/** What the preset holds: the document `presetconv info --json` gives for one file, or with
 * form "text" what `presetconv info` prints. */
export async function describe(bytes, name = '', { form = 'json' } = {}) {
    return withPreset(bytes, name, (preset) => preset.describe({ form }));
}

/** What converting the preset to product changes, as `presetconv explain` tells it, or with
 * form "json" or "svg" as its document or its picture. */
export async function explain(bytes, product, name = '', { form = 'text' } = {}) {
    asProduct(product, await loaded());
    return withPreset(bytes, name, (preset) => preset.explain(product, { form }));
}

/** The plan of a run over presets, as `presetconv convert` decides it for the same files in a
 * folder tree: presets are {path, bytes, products} (products as `--to` takes them, "all" by
 * default) in the order the run takes them; exists, the other files there, each its path or
 * {path, bytes} with its bytes. With records, [{folder, bytes}] (the bytes of a folder's
 * .presetconv-record, null for a folder without one; folder "pads" for "pads/Pad.vxc", "" for
 * paths without a folder), the plan decides by them as the tool does: its copies are no
 * sources, an output whose source changed is updated, a file the tool did not make (or one said
 * to be there without its bytes) is never replaced. One entry per preset, in order; the array's
 * problems are the lines the tool reports of the records it cannot use, which are taken for
 * none. */
export async function plan(presets, exists = [], { records = [] } = {}) {
    const face = await loaded();
    const { m } = face;
    return withCells(face, (cells) => {
        check(face, m._presetconv_plan_new(cells.out, cells.error), cells.error);
        const handle = m.HEAPU32[cells.out >> 2];
        try {
            const problems = [];
            for (const { folder, bytes } of records) {
                const text = putText(m, folder);
                const [input, size] = bytes == null ? [0, 0] : putAll(m, asBytes(bytes));
                let code;
                try {
                    code = m._presetconv_plan_record(handle, text, input, size, cells.out, cells.error);
                } finally {
                    m._free(text);
                    m._free(input);
                }
                check(face, code, cells.error);
                if (m.HEAPU32[cells.out >> 2] !== 0) {
                    problems.push(takeText(m, cells.out));
                }
            }
            for (const { path, bytes, products = PRODUCTS_FOR_ALL } of presets) {
                const [input, size] = put(m, asBytes(bytes));
                const texts = [putText(m, path), putText(m, products)];
                let code;
                try {
                    code = m._presetconv_plan_add(handle, texts[0], input, size, texts[1], cells.error);
                } finally {
                    texts.forEach((address) => m._free(address));
                    m._free(input);
                }
                check(face, code, cells.error);
            }
            for (const there of exists) {
                const { path, bytes } = typeof there === 'string' ? { path: there } : there;
                const text = putText(m, path);
                const [input, size] = bytes == null ? [0, 0] : putAll(m, asBytes(bytes));
                let code;
                try {
                    code = bytes == null ? m._presetconv_plan_exists(handle, text, cells.error)
                        : m._presetconv_plan_exists_with(handle, text, input, size, cells.error);
                } finally {
                    m._free(text);
                    m._free(input);
                }
                check(face, code, cells.error);
            }
            check(face, m._presetconv_plan_decide(handle, cells.out, cells.error), cells.error);
            return Object.assign(JSON.parse(takeText(m, cells.out)), { problems });
        } finally {
            m._presetconv_free(handle);
        }
    });
}

// The product table of the C API, read once.
function readProducts(face) {
    return withCells(face, (cells) => {
        const { m, layout } = face;
        const rows = m._presetconv_products(cells.size);
        if (rows === 0) {
            throw new PresetconvError(codes.OTHER, 'the converter has no memory for its product table');
        }
        return Object.freeze(Array.from({ length: m.HEAPU32[cells.size >> 2] }, (_, i) => {
            const row = rows + i * layout.row.bytes;
            const id = m.HEAP32[(row + layout.row.product) >> 2];
            return Object.freeze({
                id,
                hex: `0x${id.toString(16).toUpperCase().padStart(2, '0')}`,
                extension: textAt(m, m.HEAPU32[(row + layout.row.extension) >> 2]),
                text: textAt(m, m.HEAPU32[(row + layout.row.text) >> 2]),
            });
        }));
    });
}

const NAME_KINDS = ['other', 'preset', 'mac-metadata'];

/** What the file of that name, or with folder the folder, without the folders it is in, is to a
 * library, as `presetconv convert` takes a folder's files: "preset" (a product's extension with
 * something before it), "mac-metadata" (what macOS leaves beside what it copies: an AppleDouble
 * file of a preset's name, a folder __MACOSX; passed over with one note, passedOver) or "other"
 * (passed over without a word). */
export async function nameKind(name, { folder = false } = {}) {
    if (typeof name !== 'string') {
        throw argumentError(TypeError, 'a name is a string');
    }
    const face = await loaded();
    const { m } = face;
    return withCells(face, (cells) => {
        const text = putText(m, name);
        try {
            check(face, m._presetconv_name_kind(text, folder ? 1 : 0, cells.out, cells.error), cells.error);
        } finally {
            m._free(text);
        }
        return NAME_KINDS[m.HEAP32[cells.out >> 2]];
    });
}

/** The note `presetconv convert` gives of the files and folders macOS left that were passed over;
 * "" for none. */
export async function passedOver(files, folders) {
    for (const count of [files, folders]) {
        if (!Number.isInteger(count) || count < 0 || count >= 2 ** 31) {
            throw argumentError(RangeError, `a count is a whole number from 0, not ${count}`);
        }
    }
    const face = await loaded();
    const { m } = face;
    return withCells(face, (cells) => {
        check(face, m._presetconv_passed_over(files, folders, cells.out, cells.error), cells.error);
        return takeText(m, cells.out);
    });
}

/** The four products, 0x56 first: [{id, hex, extension, text}] ("0x57", ".vxb", "0x57 (.vxb)"). */
export async function products() {
    return (await loaded()).products;
}

/** The converter's version, "1.0.0". */
export async function version() {
    const { m } = await loaded();
    return textAt(m, m._presetconv_version());
}

/** The bytes of WebAssembly memory the converter holds, which only grows: what a host watches
 * to see that nothing is kept between calls. */
export async function memoryBytes() {
    const { m } = await loaded();
    return m.HEAPU8.length;
}
