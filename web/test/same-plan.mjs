// The page and the tool plan a folder alike: for a folder with an original and its converted
// copy, two presets of one stem in one folder, one stem in two folders, and a preset whose copy
// for one product cannot be written, the page's own code in node (its library.js on the npm
// package's module, as its worker runs them) plans and converts the presets as the page does
// (each output beside its source, as the zip puts it), the native tool converts a copy of the
// folder, and every output's decision, text and line must be the same, in the same order. So
// too for folders the tool converted once and that changed since (nothing; a source edited; an
// output edited by hand; the record damaged): the page, given the folder's record of the tool's
// outputs as a dropped folder gives it, plans as the tool's next run does, and says of a record
// it cannot use what the tool says.
//
//   node same-plan.mjs TOOL PAGE_DIR EXAMPLES_DIR LARGEST WORK_DIR
// LARGEST is the largest preset the format allows (presetgen --size largest).
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [tool, pageDir, examples, largest, work] = process.argv.slice(2).map((arg) => resolve(arg));
if (!work) {
    console.error('usage: node same-plan.mjs TOOL PAGE_DIR EXAMPLES_DIR LARGEST WORK_DIR');
    process.exit(2);
}
const example = (name) => join(examples, name);

// Each case: the files of its folder, from the examples. The tool knows its own copies among the presets it reads (by its record, or by their bytes), which
// the page's plan is not told: the presets of one sound here are each an original.
const cases = {
    'two-originals': [
        ['Pad.vxc', example('ambient-pad.vxc')],
        ['Pad.vxb', example('stage-lead.vxb')],
    ],
    'one-stem-twice': [
        ['Lead.vxa', example('studio-hall.vxa')],
        ['Lead.vxd', example('clean-chorus.vxd')],
    ],
    'stem-in-two-folders': [
        ['x/Hall.vxa', example('studio-hall.vxa')],
        ['y/Hall.vxb', example('stage-lead.vxb')],
    ],
    'one-copy-fails': [
        ['Largest.vxb', largest],
        ['Lead.vxb', example('stage-lead.vxb')],
    ],
};

// Libraries of one original, converted once by the tool, then changed.
const recorded = {
    'copies-beside-their-original': () => {},
    'a-source-edited': (lib) => execFileSync(tool, [example('studio-hall.vxa'), join(lib, 'Pad.vxc')]),
    'an-output-edited-by-hand': (lib) => copyFileSync(example('stage-lead.vxb'), join(lib, 'Pad.vxb')),
    'a-damaged-record': (lib) => {
        const text = readFileSync(join(lib, presetconv.RECORD_NAME), 'utf8');
        const at = text.indexOf('\t', text.indexOf('\noutput\t') + 1) - 1; // an output's name
        writeFileSync(join(lib, presetconv.RECORD_NAME), `${text.slice(0, at)}z${text.slice(at + 1)}`);
    },
};

function filesBelow(folder) {
    return readdirSync(folder, { recursive: true, withFileTypes: true })
        .filter((entry) => entry.isFile())
        .map((entry) => relative(folder, join(entry.parentPath ?? entry.path, entry.name)));
}

// The tool's report, one [output, decision, text] per output.
function toolPlan(folder, name) {
    // Its failures, and what it says of a record it cannot use, on its standard error.
    const { stdout, stderr } = spawnSync(tool, ['convert', '--to', 'all', '-j', '1', name], { cwd: folder, encoding: 'utf8' });
    const report = `${stdout}${stderr}`;
    return decisionsOf(report.split('\n'));
}

// The decisions lines tell, [output, decision, text, line] each; an updated output is written.
function decisionsOf(lines) {
    const decisions = [];
    for (const line of lines) {
        let match = /^(?:.+ -> )?(.+?): (skipped): (.+)$/.exec(line);
        if (match) {
            decisions.push([match[1], match[2], match[3], line]);
        } else if ((match = /^.+ -> (.+?): (?:written|updated), (for .+)$/.exec(line))) {
            decisions.push([match[1], 'written', match[2], line]);
        } else if ((match = /^presetconv: (.+?): (.+)$/.exec(line))) {
            decisions.push([match[1], 'failed', match[2], line]);
        }
    }
    return decisions;
}

const page = (name) => import(pathToFileURL(join(pageDir, name)).href);
const presetconv = await page('presetconv.js');
const { PresetLibrary } = await page('library.js');
await presetconv.init({ wasm: readFileSync(join(pageDir, 'presetconv.wasm')) });

// The page's outputs for the same files, as dropped: the folder's name leads every path.
async function pagePlan(folder, name) {
    const library = new PresetLibrary();
    for (const path of filesBelow(join(folder, name)).sort()) {
        const file = { path: `${name}/${path}`, bytes: readFileSync(join(folder, name, path)) };
        if (PresetLibrary.isRecord(file.path)) {
            library.addRecord(file);
        } else {
            library.add(file);
        }
    }
    const told = [];
    await library.settle({ tell: (answer) => told.push(answer) });
    return [
        ...told.flatMap((preset) => (preset.outputs ?? []).map((output) => [output.path, output.status, output.text, output.line])),
        ...decisionsOf(library.problems),
    ];
}

rmSync(work, { recursive: true, force: true });
for (const name of Object.keys(recorded)) {
    cases[name] = [['Pad.vxc', example('ambient-pad.vxc')]];
}
let faults = 0;
for (const [name, files] of Object.entries(cases)) {
    const folder = join(work, name);
    for (const [path, from] of files) {
        mkdirSync(join(folder, name, path, '..'), { recursive: true });
        copyFileSync(from, join(folder, name, path));
        if (!existsSync(join(folder, name, path))) {
            throw new Error(`${name}/${path} could not be made`);
        }
    }
    if (recorded[name]) {
        execFileSync(tool, ['convert', '--to', 'all', '-q', name], { cwd: folder, stdio: 'ignore' });
        if (!existsSync(join(folder, name, presetconv.RECORD_NAME))) {
            throw new Error(`${name}: the tool left no record`);
        }
        recorded[name](join(folder, name));
    }
    // The tool tells its failures on its standard error, after its other lines.
    const failedLast = (list) => [...list.filter((d) => d[1] !== 'failed'), ...list.filter((d) => d[1] === 'failed')];
    const inPage = failedLast(await pagePlan(folder, name));
    const native = failedLast(toolPlan(folder, name));
    if (JSON.stringify(inPage) !== JSON.stringify(native) || native.length === 0) {
        ++faults;
        console.error(`FAILED: ${name}: the page and the tool plan differently`);
        console.error(`  page: ${JSON.stringify(inPage, null, 1)}\n  tool: ${JSON.stringify(native, null, 1)}`);
    }
}
console.log(faults === 0 ? 'the same plan: ok' : `the same plan: ${faults} cases differ`);
process.exit(faults === 0 ? 0 : 1);
