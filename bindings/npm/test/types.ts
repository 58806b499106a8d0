// Compiled with tsc --noEmit against the installed package: its declarations must describe the
// way a program uses it.
import {
    codes, convert, converts, describe, explain, init, plan, products, PresetconvError,
    PresetconvRefusal, version,
} from 'presetconv';
import type { Explanation, Plan, PlanEntry, PresetDescription, Product, ProductRow } from 'presetconv';

export async function use(bytes: Uint8Array, product: Product, wasm: URL): Promise<string> {
    await init({ wasm });
    try {
        const converted: Uint8Array | null = (await converts(bytes, product)) ? await convert(bytes, product, 'Pad.vxc') : null;
        const description: PresetDescription = await describe(converted ?? bytes);
        const refusals = description.conversions.filter((c) => !c.converts);
        const rows: readonly ProductRow[] = await products();
        const entries: PlanEntry[] = await plan([{ path: 'a/Pad.vxc', bytes, products: 'all' }], ['a/Pad.vxb']);
        const recorded: Plan = await plan([{ path: 'a/Pad.vxc', bytes }], [{ path: 'a/Pad.vxb', bytes }, 'a/Pad.vxd'],
            { records: [{ folder: 'a', bytes: new Uint8Array(0) }, { folder: '', bytes: null }] });
        const problems: string[] = recorded.problems;
        const explanation: Explanation = await explain(bytes, product, 'Pad.vxc', { form: 'json' });
        const moved = explanation.modules.before.filter((m) => m.fate.kind === 'moved').length;
        const picture: string = await explain(bytes, product, 'Pad.vxc', { form: 'svg' });
        return `${await version()} ${description.name} ${refusals.length} ${rows[0].hex} ${entries.length} ${problems.length} ${await explain(bytes, product)} ${moved} ${picture.length}`;
    } catch (error) {
        if (error instanceof PresetconvRefusal) {
            return error.told ?? error.text;
        }
        if (error instanceof PresetconvError && error.number === codes.PRESET && error.code === 'PRESET') {
            const told: string = error.detail ?? error.text;
            return error.place === null ? told : `${told} at ${error.place.offset}`;
        }
        throw error;
    }
}
