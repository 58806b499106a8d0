// The converter compiled to WebAssembly, over its C API: a preset file's bytes converted to
// another product, described and explained exactly as the native library does. The WebAssembly
// is loaded once, on the first call, from beside this file.
import createPresetconv from './presetconv-wasm.js';

/** The codes a PresetconvError carries, as the C API names them. */
export const codes = Object.freeze({
    ARGUMENT: 1, // a product that is none of the four, or bytes that are not bytes
    REFUSED: 2, // the preset does not convert to the product
    FILE: 16, // reading went outside the data of a message
    PRESET: 32, // the bytes are not a valid preset
    OTHER: 64, // converting failed, or memory ran out
});

const OK = 0;
const DESCRIBE_JSON = 1;
const POINTER_BYTES = 4;
// The C API's presetconv_error: code, text, message, offset, detail, each four bytes in
// WebAssembly.
const ERROR_TEXT = 4;
const ERROR_MESSAGE = 8;
const ERROR_OFFSET = 12;
const ERROR_DETAIL = 16;

/** A failure of the converter: the library's code and text, where reading stopped, and what
 * the rule that failed needed, where it says. */
export class PresetconvError extends Error {
    constructor(code, text, place, detail) {
        super(text);
        this.name = 'PresetconvError';
        this.code = code;
        this.text = text;
        this.place = place;
        this.detail = detail;
    }
}

let loading = null;

function wasmBytes() {
    const url = new URL('./presetconv.wasm', import.meta.url);
    if (url.protocol === 'file:' && typeof process === 'object' && process.versions?.node) {
        return import(/* webpackIgnore: true */ 'node:fs/promises').then((fs) => fs.readFile(url));
    }
    return fetch(url).then((response) => {
        if (!response.ok) {
            throw new Error(`${url}: ${response.status} ${response.statusText}`);
        }
        return response.arrayBuffer();
    });
}

function converter() {
    loading ??= wasmBytes()
        .then((wasmBinary) => createPresetconv({ wasmBinary }))
        .catch((error) => {
            loading = null; // the next call tries again
            throw error;
        });
    return loading;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function asBytes(bytes) {
    if (bytes instanceof Uint8Array) {
        return bytes;
    }
    if (bytes instanceof ArrayBuffer || ArrayBuffer.isView(bytes)) {
        return ArrayBuffer.isView(bytes)
            ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength)
            : new Uint8Array(bytes);
    }
    throw new TypeError('a preset is given as a Uint8Array, an ArrayBuffer or a view of one');
}

function asProduct(product) {
    if (!Number.isInteger(product)) {
        throw new TypeError(`a product is a number such as 0x57, not ${product}`);
    }
    return product;
}

function textAt(m, address) {
    const end = m.HEAPU8.indexOf(0, address);
    return decoder.decode(m.HEAPU8.subarray(address, end));
}

// Copies bytes into the converter's memory; freed by the caller.
function put(m, bytes) {
    const address = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, address);
    return address;
}

// Raises the failure a call gave, its error taken from the cell and freed.
function check(m, code, errorCell) {
    if (code === OK) {
        return;
    }
    const error = m.HEAPU32[errorCell >> 2];
    if (error === 0) {
        throw new PresetconvError(code, `the converter failed with code ${code}`, null, null);
    }
    const text = textAt(m, m.HEAPU32[(error + ERROR_TEXT) >> 2]);
    const message = m.HEAP32[(error + ERROR_MESSAGE) >> 2];
    const offset = m.HEAPU32[(error + ERROR_OFFSET) >> 2];
    const detail = m.HEAPU32[(error + ERROR_DETAIL) >> 2];
    const place = message !== 0 ? { message, offset } : null;
    const details = detail !== 0 ? textAt(m, detail) : null;
    m._presetconv_free(error);
    throw new PresetconvError(code, text, place, details);
}

// Opens the preset and runs work(m, preset, cells) on it; cells are four pointer-sized cells of
// the converter's memory, the second of which takes a call's error.
async function withPreset(bytes, name, work) {
    const data = asBytes(bytes);
    const m = await converter();
    const cells = m._malloc(4 * POINTER_BYTES);
    const input = put(m, data);
    const nameText = put(m, encoder.encode(`${name}\0`));
    const errorCell = cells + POINTER_BYTES;
    try {
        check(m, m._presetconv_open(input, data.length, nameText, cells, errorCell), errorCell);
        const preset = m.HEAPU32[cells >> 2];
        try {
            return work(m, preset, cells, errorCell);
        } finally {
            m._presetconv_free(preset);
        }
    } finally {
        m._free(nameText);
        m._free(input);
        m._free(cells);
    }
}

// The text a call handed out at the first cell.
function takeText(m, cells) {
    const address = m.HEAPU32[cells >> 2];
    const text = textAt(m, address);
    m._presetconv_free(address);
    return text;
}

/** The bytes of the preset file converted to product (0x56, 0x57, 0x58 or 0x5A). */
export async function convert(bytes, product, name = '') {
    asProduct(product);
    return withPreset(bytes, name, (m, preset, cells, errorCell) => {
        const sizeCell = cells + 2 * POINTER_BYTES;
        check(m, m._presetconv_convert(preset, product, cells, sizeCell, errorCell), errorCell);
        const address = m.HEAPU32[cells >> 2];
        const converted = m.HEAPU8.slice(address, address + m.HEAPU32[sizeCell >> 2]);
        m._presetconv_free(address);
        return converted;
    });
}

/** What the preset holds: the document `presetconv info --json` gives for one file. */
export async function describe(bytes, name = '') {
    return withPreset(bytes, name, (m, preset, cells, errorCell) => {
        check(m, m._presetconv_describe(preset, DESCRIBE_JSON, cells, errorCell), errorCell);
        return JSON.parse(takeText(m, cells));
    });
}

/** What converting the preset to product changes, as `presetconv explain` tells it. */
export async function explain(bytes, product, name = '') {
    asProduct(product);
    return withPreset(bytes, name, (m, preset, cells, errorCell) => {
        check(m, m._presetconv_explain(preset, product, cells, errorCell), errorCell);
        return takeText(m, cells);
    });
}

/** The converter's version, "1.0.0". */
export async function version() {
    const m = await converter();
    return textAt(m, m._presetconv_version());
}
