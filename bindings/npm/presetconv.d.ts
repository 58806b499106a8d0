// The converter compiled to WebAssembly: presets of the effects processor family converted
// between its models in memory, exactly as the native library converts them.

/** A preset file's bytes. */
export type PresetBytes = Uint8Array | ArrayBuffer | ArrayBufferView;

/** The product IDs of the family's models. */
export type Product = 0x56 | 0x57 | 0x58 | 0x5a;

/** The codes of the C API, by name: a PresetconvError's `code` is the name, its `number` the
 * value. */
export declare const codes: {
    /** A product that is none of the four, or bytes that are not bytes. */
    readonly ARGUMENT: 1;
    /** The rules do not convert the preset to the product; the text names what refuses. */
    readonly REFUSED: 2;
    /** Reading went outside the data of a message. */
    readonly FILE: 16;
    /** The bytes are not a valid preset, or more than any preset holds. */
    readonly PRESET: 32;
    /** The converted copy cannot be made or written, or memory ran out. */
    readonly OTHER: 64;
};

export type CodeName = keyof typeof codes;

/** The most bytes a preset can have; no more than one byte past it is copied. */
export declare const LARGEST_PRESET: number;

/** The file in which `presetconv convert` keeps the record of the outputs it wrote into a folder. */
export declare const RECORD_NAME: '.presetconv-record';

/** Where reading a preset stopped: the message (from 1) and the byte where it starts. */
export interface ReadingPlace {
    message: number;
    offset: number;
}

/** A failure of the converter: the C API's code and the library's text. */
export declare class PresetconvError extends Error {
    /** The code's name, "REFUSED", as codes names it. */
    readonly code: CodeName;
    /** The code's number, 2. */
    readonly number: number;
    /** The library's own text, as the native ConvertPreset reports it. */
    readonly text: string;
    /** Where reading stopped, for bytes that are not a valid preset at one message. */
    readonly place: ReadingPlace | null;
    /** What the rule that failed needed, in the user's terms, where it says so, as `presetconv`
     * tells it ("module 4 has fewer than the two parameters the split moves and takes out"). */
    readonly detail: string | null;
    /** The failure in the words `presetconv` shows its user, without the file's name. */
    readonly told: string | null;
}

/** The rules do not convert the preset to the product (code "REFUSED"). */
export declare class PresetconvRefusal extends PresetconvError {}

/** A TypeError or RangeError for a value the converter does not take carries these. */
export interface ArgumentErrorFields {
    readonly code: 'ARGUMENT';
    readonly number: 1;
    readonly text: string;
    readonly told: null;
}

export interface ProductId {
    id: number;
    hex: string;
    extension: '.vxa' | '.vxb' | '.vxc' | '.vxd' | null;
}

export interface Param {
    value: number;
    /** 0 for the one-byte short form, 1 to 4 for that many value bytes. */
    width: number;
}

export interface Module {
    index: number;
    type: number;
    type_char: string | null;
    effect: number;
    position: number;
    params: Param[];
}

export interface Link {
    index: number;
    assigned: boolean;
    module: number | null;
    param: number;
    value1: Param;
    value2: Param;
}

export interface Modifier {
    index: number;
    kind: number;
    params: Param[];
    links: Link[];
}

export interface Refusal {
    element: 'module' | 'modifier' | null;
    index: number | null;
    link: number | null;
    text: string;
}

export interface Conversion {
    product: ProductId;
    converts: boolean;
    refused_by: Refusal | null;
    error: string | null;
}

/** What a preset holds: the document `presetconv info --json` gives for one file. */
export interface PresetDescription {
    file: string;
    name: string;
    product: ProductId;
    device_id: number;
    block_sizes: number[];
    modules: Module[];
    modifiers: Modifier[];
    /** The four products in the order 0x56, 0x57, 0x58, 0x5A. */
    conversions: Conversion[];
}

/** A value the conversion changed; null where it stayed. */
export type BeforeAfter = { before: number; after: number } | null;

/** A module before the conversion, with what became of it: the indices after it went to (where
 * it stays, then the modules split from it; none when removed). */
export interface ModuleBefore extends Module {
    fate: { kind: 'kept' | 'moved' | 'removed' | 'merged' | 'split'; to: number[] };
}

/** A module after the conversion, with the source modules it comes from and the one whose
 * parameters `changes.params` compares it with; changes is null for an inserted module. */
export interface ModuleAfter extends Module {
    origin: { kind: 'kept' | 'moved' | 'merged' | 'split' | 'inserted'; from: number[]; basis: number | null };
    changes: {
        type: BeforeAfter;
        effect: BeforeAfter;
        params: { change: 'moved' | 'changed' | 'dropped' | 'added' | 'shifted'; before: number | null; after: number | null }[];
    } | null;
}

export interface ModifierBefore extends Modifier {
    fate: { kind: 'kept' | 'moved' | 'removed'; to: number[]; why: string | null };
}

export interface ModifierAfter extends Modifier {
    origin: { kind: 'kept' | 'moved' | 'added'; from: number[] };
    /** One per link: where it pointed before, and why a cut one was cut. */
    link_changes: {
        index: number;
        change: 'same' | 're-pointed' | 'cut' | 'unassigned' | 'new';
        was: { module: number | null; param: number } | null;
        why: string | null;
    }[];
}

/** What converting a preset changes: the document `presetconv explain --json` gives as a
 * conversion's explanation (presetconv-explain.schema.json). */
export interface Explanation {
    name: string;
    from: ProductId;
    to: ProductId;
    modules: { before: ModuleBefore[]; after: ModuleAfter[] };
    modifiers: { before: ModifierBefore[]; after: ModifierAfter[] };
    blocks: {
        sizes_before: number[];
        sizes_after: number[];
        bytes: { block: number; byte: number; before: number; after: number }[];
    };
}

/** Where the WebAssembly comes from: a URL (or its text), its bytes, or the compiled module. */
export type WasmSource = string | URL | ArrayBuffer | ArrayBufferView | WebAssembly.Module;

/** Loads the converter's WebAssembly once, from wasm or, without it, from presetconv.wasm beside
 * the module. The other functions call it themselves. */
export declare function init(options?: { wasm?: WasmSource }): Promise<void>;

/** One of the four products of the product table. */
export interface ProductRow {
    id: number;
    hex: string;
    extension: '.vxa' | '.vxb' | '.vxc' | '.vxd';
    text: string;
}

/** A preset of a plan: its path ("pads/Pad.vxc"), its bytes and the products to convert it to,
 * as `presetconv convert --to` takes them ("all", the default, or "vxb,0x58"). */
export interface PlanPreset {
    path: string;
    bytes: PresetBytes;
    products?: string;
}

export interface PlanOutput {
    path: string;
    product: number;
    status: 'written' | 'skipped' | 'failed';
    text: string;
    /** The line `presetconv convert` reports of the output: "pads/Pad.vxc -> pads/Pad.vxb:
     * written, for 0x57 (.vxb)" ("updated" where a record shows the tool's output of a source
     * changed since). */
    line: string;
    /** True for an output written over the tool's own of a source changed since, by a record. */
    updated?: true;
}

/** One preset's decisions: {path, error} when it cannot be read, else its summary and outputs. */
export interface PlanEntry {
    path: string;
    error?: string;
    preset?: { name: string; product: number; modules: number; modifiers: number; warning?: string };
    outputs?: PlanOutput[];
}

/** The preset converted to product, as the bytes of a preset file. `name` stands for the file
 * in texts. Rejects with a PresetconvError (a PresetconvRefusal for the rules' refusal), or a
 * TypeError or RangeError for a product that is none of the four. */
export declare function convert(bytes: PresetBytes, product: number, name?: string): Promise<Uint8Array>;

/** Whether convert succeeds: false where it rejects with a PresetconvRefusal or fails to make the
 * copy. */
export declare function converts(bytes: PresetBytes, product: number, name?: string): Promise<boolean>;

/** What the preset holds: the document `presetconv info --json` gives, or with form "text" the
 * text `presetconv info` prints. */
export declare function describe(bytes: PresetBytes, name?: string, options?: { form?: 'json' }): Promise<PresetDescription>;
export declare function describe(bytes: PresetBytes, name: string, options: { form: 'text' }): Promise<string>;

/** What converting the preset to product changes: section headings at the left, one line per
 * change below them, each line ending in a newline; with form "json" its document, with form
 * "svg" its picture, the SVG text `presetconv explain --svg` writes (names from the preset are
 * text in it, never markup). */
export declare function explain(bytes: PresetBytes, product: number, name?: string, options?: { form?: 'text' | 'svg' }): Promise<string>;
export declare function explain(bytes: PresetBytes, product: number, name: string, options: { form: 'json' }): Promise<Explanation>;

/** A preset read once from its bytes, for many calls on it; the methods answer at once and throw
 * where the functions of their names reject. The converter's memory holds it until free(). */
export declare class Preset {
    private constructor();
    /** The product its header carries, 0 to 255. */
    readonly product: number;
    convert(product: number): Uint8Array;
    converts(product: number): boolean;
    describe(options?: { form?: 'json' }): PresetDescription;
    describe(options: { form: 'text' }): string;
    explain(product: number, options?: { form?: 'text' | 'svg' }): string;
    explain(product: number, options: { form: 'json' }): Explanation;
    /** Lets the preset go; a second call does nothing, any other call then throws. */
    free(): void;
}

/** The preset read from its bytes, for many calls. */
export declare function open(bytes: PresetBytes, name?: string): Promise<Preset>;

/** The bytes reading a preset takes of a Blob (a File), read a piece at a time: up to where they
 * stop being a preset's, no further than one byte past the largest preset. */
export declare function read(blob: Blob): Promise<Uint8Array>;

/** A file there that is none of the plan's presets: its path, with its bytes where a record is
 * to tell whether the tool made it. */
export type PlanFile = string | { path: string; bytes?: PresetBytes | null };

/** The record of the tool's outputs in a folder ("pads", "" for paths without a folder): the bytes
 * of its .presetconv-record, or null for a folder without one. */
export interface PlanRecord {
    folder: string;
    bytes: PresetBytes | null;
}

/** A plan's entries, and the lines the tool reports of the records it could not use. */
export interface Plan extends Array<PlanEntry> {
    problems: string[];
}

/** The plan of a run over presets, as `presetconv convert` decides it for the same files; exists
 * names the other files there. Given records, it decides by them as the tool does. */
export declare function plan(presets: Iterable<PlanPreset>, exists?: Iterable<PlanFile>, options?: { records?: Iterable<PlanRecord> }): Promise<Plan>;

/** What a file's name, or a folder's, is to a library, as `presetconv convert` takes a folder's
 * files. */
export declare function nameKind(name: string, options?: { folder?: boolean }): Promise<'preset' | 'mac-metadata' | 'other'>;

/** The note `presetconv convert` gives of the files and folders macOS left that were passed over;
 * "" for none. */
export declare function passedOver(files: number, folders: number): Promise<string>;

/** The four products, 0x56 first. */
export declare function products(): Promise<readonly ProductRow[]>;

/** The converter's version, "1.0.0". */
export declare function version(): Promise<string>;

/** The bytes of WebAssembly memory the converter holds, which only grows. */
export declare function memoryBytes(): Promise<number>;
