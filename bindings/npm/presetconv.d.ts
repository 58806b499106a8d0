// The converter compiled to WebAssembly: presets of the effects processor family converted
// between its models in memory, exactly as the native library converts them.

/** A preset file's bytes. */
export type PresetBytes = Uint8Array | ArrayBuffer | ArrayBufferView;

/** The product IDs of the family's models. */
export type Product = 0x56 | 0x57 | 0x58 | 0x5a;

/** The codes a PresetconvError carries. */
export declare const codes: {
    /** A product that is none of the four, or bytes that are not bytes. */
    readonly ARGUMENT: 1;
    /** The preset does not convert to the product; the text names what refuses. */
    readonly REFUSED: 2;
    /** Reading went outside the data of a message. */
    readonly FILE: 16;
    /** The bytes are not a valid preset. */
    readonly PRESET: 32;
    /** Converting failed, or memory ran out. */
    readonly OTHER: 64;
};

/** Where reading a preset stopped: the message (from 1) and the byte where it starts. */
export interface ReadingPlace {
    message: number;
    offset: number;
}

/** A failure of the converter: the library's code and text. */
export declare class PresetconvError extends Error {
    readonly code: number;
    /** The library's own text, as the native ConvertPreset reports it. */
    readonly text: string;
    /** Where reading stopped, for bytes that are not a valid preset at one message. */
    readonly place: ReadingPlace | null;
    /** What the rule that failed needed, in the user's terms, where it says so, as `presetconv`
     * tells it ("module 4 has fewer than the two parameters the split moves and takes out"). */
    readonly detail: string | null;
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

/** The preset converted to product, as the bytes of a preset file. `name` stands for the file
 * in texts. Rejects with a PresetconvError. */
export declare function convert(bytes: PresetBytes, product: Product, name?: string): Promise<Uint8Array>;

/** What the preset holds. */
export declare function describe(bytes: PresetBytes, name?: string): Promise<PresetDescription>;

/** What converting the preset to product changes: section headings at the left, one line per
 * change below them, each line ending in a newline. */
export declare function explain(bytes: PresetBytes, product: Product, name?: string): Promise<string>;

/** The converter's version, "1.0.0". */
export declare function version(): Promise<string>;
