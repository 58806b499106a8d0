// Compiled with tsc --noEmit against the installed package: its declarations must describe the
// way a program uses it.
import { codes, convert, describe, explain, PresetconvError, version } from 'presetconv';
import type { PresetDescription, Product } from 'presetconv';

export async function use(bytes: Uint8Array, product: Product): Promise<string> {
    try {
        const converted: Uint8Array = await convert(bytes, product, 'Pad.vxc');
        const description: PresetDescription = await describe(converted);
        const refusals = description.conversions.filter((c) => !c.converts);
        return `${await version()} ${description.name} ${refusals.length} ${await explain(bytes, product)}`;
    } catch (error) {
        if (error instanceof PresetconvError && error.code === codes.REFUSED) {
            const told: string = error.detail ?? error.text;
            return error.place === null ? told : `${told} at ${error.place.offset}`;
        }
        throw error;
    }
}
