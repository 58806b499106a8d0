// The page: presets come in by the file and folder choosers or by dropping files, folders and
// zip packs anywhere on it; the converters, in workers of their own, one per core the browser
// reports (at most eight), each with its share of the presets, read and convert them to the
// products chosen for all (or for one), telling their progress; each preset gets a row, with a
// download link for each output, and all the outputs together a zip or a folder. A large
// library stays quick: the list shows a page of rows at a time, filtered as asked.
import { comparePaths, groupOf, toolOrder } from './groups.js';
import { makeZip } from './zip.js';

// An output up to this size carries its bytes in its link's address; a larger one gets the
// address of a blob, which costs the browser more to make than all of a preset's work.
const kInlineLinkLimit = 64 * 1024;
const kCharChunk = 4096; // bytes turned into characters by one call
const kZipEnding = /\.zip$/i;
const kRowsShown = 200; // rows the list shows at once, and each "Show more" adds
const kTargetsKey = 'presetconv-targets'; // the products chosen for all, kept for next time
// The live region tells the count at most this often while work goes on.
const kAnnounceEveryMs = 1000;
const kBunchMs = 30; // the files read in this long go to a worker together
const kReadsAtOnce = 64;
// A file up to this size is read whole here; a larger one goes to its worker as it is, which
// reads of it no more than reading a preset takes (a huge file that is no preset is told after
// its first bytes).
const kReadWhole = 64 * 1024;
const kSvgNamespace = 'http://www.w3.org/2000/svg';
const kPictureHint = 'Rest the pointer on a module or modifier, or reach it with Tab, to see what ' +
    'it held before and holds after.';
const kSavedLinkMs = 60 * 1000; // a saved picture's address lives this long
const kMostWorkers = 8;
const kNamesTold = 3; // the names a note gives of many files, before "and N more"
const kWritesAtOnce = 16; // outputs written into a folder at once
const kRenderEveryMs = 250; // how often the list is drawn while a run goes on
const kRowsBudgetMs = 12; // how long one drawing of the list makes rows

const $ = (id) => document.getElementById(id);
const status = $('status');
const announcer = $('announce');
const list = $('presets');
const zipLink = $('zip');
const saveButton = $('save');
const picker = $('files');
const folderPicker = $('folder');
const dropZone = $('drop');
const progress = $('progress');
const cancelButton = $('cancel');
const filter = $('filter');
const clearButton = $('clear');
const moreButton = $('more');
const targetsForAll = $('targets');

const shards = []; // {worker, ready}
let products = []; // the family's products, by ID
let endings = []; // the endings of the products' preset files, lower case
let recordName = null; // the name of a folder's record of the tool's outputs
const records = new Set(); // the paths of the records given, which every worker holds
// By path, in the order given: {path, error, summary, outputs, targets (its own, or
// undefined), version}; each output {path, product, status, text, bytes, url}.
const presets = new Map();
const rows = new Map(); // path: {element, version}, for the presets shown
let rowCount = 0;
let shownCount = kRowsShown;
let zipUrl = null;
let zipMaking = null; // the zip being made: {stopped, made: a promise of its address or null}
let started = null; // when the user gave what the page works on now
let lastAnnounced = 0;
let busy = false;
let notes = [];
const questions = new Map(); // id: the answer's taker
const droppedFolders = new Map(); // a folder dropped, by its name: its handle
let questionCount = 0;
// A file given by one way and again by another (alone, then inside its folder) is one preset:
// its name, time and size, and the path it is listed by.
const sources = new Map();
const sourceOf = new Map(); // path: its key in sources

function tell(text, state) {
    status.textContent = text;
    status.dataset.state = state;
    status.classList.toggle('error', state === 'error');
    // The live region, polite, says a count going on at most once a second, the rest at once.
    const now = performance.now();
    if (state !== 'busy' || now - lastAnnounced >= kAnnounceEveryMs) {
        lastAnnounced = state === 'busy' ? now : 0;
        announcer.textContent = text;
    }
}

function fail(text) {
    setBusy(false);
    tell(text, 'error');
}

function folderOf(path) {
    const slash = path.lastIndexOf('/');
    return slash < 0 ? '' : path.slice(0, slash + 1);
}

function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) {
        node.className = className;
    }
    if (text !== undefined) {
        node.textContent = text;
    }
    return node;
}

// A path shown as its folders and name, which a narrow screen wraps after a folder's "/", not
// within a name where one fits on the line.
function pathElement(tag, className, path) {
    const node = element(tag, className);
    const parts = path.split('/');
    node.append(...parts.map((part, i) => element('span', 'segment', i < parts.length - 1 ? `${part}/` : part)));
    return node;
}

function button(text, className, label) {
    const node = element('button', className, text);
    node.type = 'button';
    if (label) {
        node.setAttribute('aria-label', label);
    }
    return node;
}

function plural(count, noun) {
    return `${count.toLocaleString('en')} ${noun}${count === 1 ? '' : 's'}`;
}

// The first few of many names, and how many more: "a, b, c and 12 more".
function someOf(names) {
    const shown = names.slice(0, kNamesTold).join(', ');
    return names.length > kNamesTold ? `${shown} and ${(names.length - kNamesTold).toLocaleString('en')} more` : shown;
}

function linkAddress(bytes) {
    if (bytes.length > kInlineLinkLimit) {
        return URL.createObjectURL(new Blob([bytes]));
    }
    let binary = '';
    for (let i = 0; i < bytes.length; i += kCharChunk) {
        binary += String.fromCharCode(...bytes.subarray(i, i + kCharChunk));
    }
    return `data:application/octet-stream;base64,${btoa(binary)}`;
}

function forgetLinks(preset) {
    for (const output of preset?.outputs ?? []) {
        if (output.url?.startsWith('blob:')) {
            URL.revokeObjectURL(output.url);
        }
    }
}

// --- The workers ------------------------------------------------------------------------------

// The worker that holds a preset: the same for every preset of its group.
function shardOf(path) {
    let hash = 0x811c9dc5;
    const group = groupOf(path);
    for (let i = 0; i < group.length; i++) {
        hash = Math.imul(hash ^ group.charCodeAt(i), 0x01000193);
    }
    return shards[(hash >>> 0) % shards.length];
}

function ask(question) {
    const id = ++questionCount;
    return new Promise((resolve) => {
        questions.set(id, resolve);
        shardOf(question.path).worker.postMessage({ type: 'ask', id, ...question });
    });
}

function toAll(message) {
    shards.forEach((shard) => shard.worker.postMessage(message));
}

// A run of every worker over what changed: resolves to whether it went to its end, not
// cancelled. The progress is the sum of the workers'.
let settleCount = 0;
let running = null; // {id, left, whole, counts, done}
function settleAll() {
    const id = ++settleCount;
    return new Promise((resolve) => {
        running = { id, left: shards.length, whole: true, counts: shards.map(() => [0, 0]), resolve };
        toAll({ type: 'settle', id });
    });
}

function settled(shard, { id, whole }) {
    if (running?.id !== id) {
        return;
    }
    running.whole &&= whole;
    if (--running.left === 0) {
        const { resolve, whole: all } = running;
        running = null;
        resolve(all);
    }
}

// The products chosen for all, as `presetconv convert --to` takes them: "all" (every product
// but a preset's own) while every box is ticked.
function chosenForAll() {
    const boxes = [...targetsForAll.querySelectorAll('input')];
    const ticked = boxes.filter((box) => box.checked).map((box) => box.value);
    return ticked.length === boxes.length ? 'all' : ticked.join(',');
}

function setBusy(on) {
    busy = on;
    progress.parentElement.hidden = !on;
    cancelButton.disabled = false;
    if (on) {
        progress.removeAttribute('value'); // going, how far not yet known
        started ??= performance.mark('presetconv-files-given').startTime;
    } else {
        started = null;
    }
}

// The user gave the page something to work on: the wait begins.
function waitBegins() {
    if (!busy && started === null) {
        started = performance.mark('presetconv-files-given').startTime;
    }
}

// What the user asks is done in turn, each after the one before has ended.
const asked = [];
let readingCancelled = false;
function post(message) {
    asked.push(message);
    if (!busy) {
        next();
    }
}

async function next() {
    const message = asked.shift();
    if (!message) {
        return;
    }
    setBusy(true);
    notes = [];
    const given = { found: 0, repeated: 0, listed: [], moved: [], macFiles: 0, macFolders: new Set(), leftOut: [] };
    current = given;
    try {
        if (message.type === 'add') {
            await add(message.files, given);
        } else if (message.type === 'save') {
            readingCancelled = false;
            saving(true);
            given.said = await save(message.folder);
            saving(false);
        } else {
            tell('Converting…', 'busy');
            await change(message);
        }
        finished(given);
    } catch (error) {
        fail(`Something went wrong: ${error.message ?? error}`);
    }
    next();
}

let current = null; // what the run going on was given

// Forgets presets the page lists, in their workers too.
function forget(paths) {
    const byShard = new Map();
    for (const path of paths) {
        forgetLinks(presets.get(path));
        presets.delete(path);
        sources.delete(sourceOf.get(path));
        sourceOf.delete(path);
        givenIn.delete(path);
        const shard = shardOf(path);
        byShard.set(shard, [...(byShard.get(shard) ?? []), path]);
    }
    for (const [shard, some] of byShard) {
        shard.worker.postMessage({ type: 'forget', paths: some });
    }
    scheduleRender();
}

// A removal, a clearing or another choice of products: planned again, and converted.
async function change(message) {
    if (message.type === 'clear') {
        toAll({ type: 'forget', paths: [...records] });
        records.clear();
    }
    if (message.type === 'remove' || message.type === 'clear') {
        forget(message.type === 'clear' ? [...presets.keys()] : message.paths);
    } else {
        toAll({ type: 'targets', targets: chosenForAll(), own: message.own });
    }
    await settleAll();
}

// The presets given now, which the page has not been told of yet: a Cancel leaves them out.
let fresh = new Set();
// The list shows the presets in the order they were given: by the run each came in, then as
// the tool takes them, whichever worker told of it first.
let runCount = 0;
const givenIn = new Map(); // path: the run it was last given in

// The files are read many at a time, the browser reading them while the workers take those in,
// and handed over, by transfer, in bunches as they come, each to the worker of its group. A zip
// pack is opened by a worker, and its presets handed out in turn. Then every worker converts its
// share. A Cancel while reading or converting leaves out what was given now and is not listed
// yet.
async function add(files, given) {
    readingCancelled = false;
    fresh = new Set();
    ++runCount;
    progressed('reading', 0, files.length);
    const reads = [];
    const read = (i) => {
        const file = files[i]?.file;
        reads[i] ??= file && (file.size <= kReadWhole || kZipEnding.test(files[i].path)) ? file.arrayBuffer() : Promise.resolve(null);
    };
    for (let i = 0; i < kReadsAtOnce; i++) {
        read(i);
    }
    const bunches = new Map(); // shard: {files, transfer}
    const hand = () => {
        for (const [shard, { files: some, transfer }] of bunches) {
            shard.worker.postMessage({ type: 'files', files: some }, transfer);
        }
        bunches.clear();
    };
    // One preset given: listed, or told to be listed already.
    const take = (one, key) => {
        // Files of one run alike in name, time and size are files of their own (copies in two
        // folders): only a file listed by an earlier run is the same file given again.
        const listed = key !== undefined ? sources.get(key) : undefined;
        givenIn.set(one.path, runCount);
        if (listed !== undefined && listed !== one.path && givenIn.get(listed) !== runCount) {
            if (!one.path.endsWith(`/${listed}`)) {
                given.listed.push([one.path, listed]);
                return;
            }
            // Its folder, given now, takes it in: one entry, under the folder given.
            given.moved.push(one.path);
            forget([listed]);
        }
        if (fresh.has(one.path)) {
            ++given.repeated; // two at once under one name: the last one stays
        }
        if (sourceOf.has(one.path)) {
            sources.delete(sourceOf.get(one.path));
            sourceOf.delete(one.path);
        }
        if (key !== undefined) {
            sources.set(key, one.path);
            sourceOf.set(one.path, key);
        }
        fresh.add(one.path);
        ++given.found;
        const shard = shardOf(one.path);
        const bunch = bunches.get(shard) ?? { files: [], transfer: [] };
        bunch.files.push(one);
        if (one.bytes) {
            bunch.transfer.push(one.bytes.buffer);
        }
        bunches.set(shard, bunch);
    };
    let last = performance.now();
    let unpacking = 0;
    for (let i = 0; i < files.length && !readingCancelled; i++) {
        const { path, file } = files[i];
        read(i + kReadsAtOnce);
        const key = `${file.name}\0${file.lastModified}\0${file.size}`;
        let buffer;
        try {
            buffer = await reads[i];
        } catch (error) {
            take({ path, unreadable: `it could not be read: ${error.message ?? error}` });
            continue;
        }
        if (isRecord(path)) {
            const bytes = new Uint8Array(buffer ?? await file.arrayBuffer());
            records.add(path);
            toAll({ type: 'record', path, bytes });
        } else if (buffer === null) {
            take({ path, file }, key);
        } else if (kZipEnding.test(path)) {
            const { found, passed } = await unpack(shards[unpacking++ % shards.length], path, buffer);
            found.forEach((entry) => take(entry));
            passedOver(given, passed);
        } else {
            take({ path, bytes: new Uint8Array(buffer) }, key);
        }
        if (performance.now() - last >= kBunchMs) {
            hand();
            progressed('reading', i + 1, files.length);
            last = performance.now();
        }
    }
    hand();
    let whole = !readingCancelled;
    if (whole) {
        progressed('reading', files.length, files.length);
        toAll({ type: 'targets', targets: chosenForAll(), own: {} });
        whole = await settleAll();
    }
    if (!whole) {
        // What the page was not told of goes; the others are planned again without it.
        forget([...fresh]);
        await settleAll();
        notes.push('cancelled: what was not converted yet is left out');
    }
    fresh = new Set();
    if (given.macFiles > 0 || given.macFolders.size > 0) {
        const { text } = await ask({ what: 'passed', path: '', files: given.macFiles, folders: given.macFolders.size });
        notes.push(text);
    }
    if (given.leftOut.length > 0) {
        const one = given.leftOut.length === 1;
        notes.push(`${given.leftOut.length.toLocaleString('en')} ${one ? 'entry' : 'entries'} of zip packs left out, ` +
            `as ${one ? 'it climbs' : 'they climb'} out of ${one ? 'its' : 'their'} pack: ${someOf(given.leftOut)}`);
    }
}

// Adds to what the run passed over: files and folders macOS left, entries of packs left out.
function passedOver(given, { macFiles, macFolders, leftOut }) {
    given.macFiles += macFiles;
    macFolders.forEach((folder) => given.macFolders.add(folder));
    given.leftOut.push(...leftOut);
}

let unpackCount = 0;
const unpacks = new Map(); // id: the answer's taker
function unpack(shard, path, buffer) {
    const id = ++unpackCount;
    return new Promise((resolve) => {
        unpacks.set(id, resolve);
        shard.worker.postMessage({ type: 'unpack', id, path, bytes: new Uint8Array(buffer) }, [buffer]);
    });
}

// --- The list -------------------------------------------------------------------------

function matches(preset) {
    switch (filter.value) {
    case 'unreadable':
        return preset.error !== undefined;
    case 'all':
        return true;
    default:
        return preset.outputs.some((output) => output.status === filter.value);
    }
}

// The picture of what a conversion changes, as `presetconv explain --svg` draws it: the SVG the
// converter made, in which every name from a preset is text, parsed as SVG (nothing in it runs)
// and put in as it is. A box the pointer rests on, or the keyboard reaches, shows below it what
// it held before and holds after; a link saves the picture.
function conversionPicture(svgText, fileName) {
    const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
    if (parsed.namespaceURI !== kSvgNamespace) {
        return null; // the parser's error, no picture
    }
    const figure = element('figure', 'picture');
    const detail = element('p', 'picture-detail', kPictureHint);
    const show = (event) => {
        const box = event.target.closest?.('g[tabindex]');
        if (box && figure.contains(box)) {
            detail.textContent = box.querySelector('title').textContent;
        }
    };
    figure.addEventListener('pointerover', show);
    figure.addEventListener('focusin', show);
    // The picture's address is made when it is saved and let go of after.
    const save = element('a', 'save-picture', `Save the picture (${fileName})`);
    save.download = fileName;
    save.href = 'data:,';
    save.addEventListener('click', () => {
        const url = URL.createObjectURL(new Blob([svgText], { type: 'image/svg+xml' }));
        save.href = url;
        setTimeout(() => URL.revokeObjectURL(url), kSavedLinkMs);
    });
    figure.append(document.importNode(parsed, true), detail, save);
    return figure;
}

function explain(preset, output, opener) {
    let box = opener.nextElementSibling;
    const expanded = opener.getAttribute('aria-expanded') === 'true';
    opener.setAttribute('aria-expanded', String(!expanded));
    if (box) {
        box.hidden = expanded;
        return;
    }
    // Asked for the first time it is opened.
    const asked = performance.mark('presetconv-explain-asked');
    ask({ what: 'explain', path: preset.path, product: output.product }).then((answer) => {
        box = element('div', 'explained');
        box.id = `${opener.closest('li.preset').id}-explain-${output.product}`;
        const drawn = performance.mark('presetconv-picture-given');
        const name = `${output.path.slice(folderOf(output.path).length)}.svg`;
        const picture = answer.picture && conversionPicture(answer.picture, name);
        const text = element('pre', 'explanation', answer.error ?? answer.lines.join('\n'));
        text.tabIndex = 0; // it scrolls sideways, by the keyboard too
        box.append(...(picture ? [picture] : []), text);
        opener.setAttribute('aria-controls', box.id);
        box.hidden = opener.getAttribute('aria-expanded') !== 'true';
        opener.after(box);
        // Drawn once the frame after it is painted.
        requestAnimationFrame(() => setTimeout(() => {
            performance.measure('presetconv-picture-drawn', { start: drawn.startTime });
            performance.measure('presetconv-explained', { start: asked.startTime });
        }));
    });
}

function outputLine(preset, output) {
    const line = element('li', `output ${output.status}`);
    if (output.bytes) {
        output.url ??= linkAddress(output.bytes);
        const link = pathElement('a', 'download', output.path);
        link.href = output.url;
        link.download = output.path.slice(folderOf(output.path).length);
        // Over the tool's own output of a source changed since, as the tool says it.
        line.append(link, `: ${output.updated ? 'updated' : 'written'}, ${output.text} `);
        const opener = button('Explain', 'explain', `Explain the conversion to ${output.path}`);
        opener.setAttribute('aria-expanded', 'false');
        opener.addEventListener('click', () => explain(preset, output, opener));
        line.append(opener);
    } else {
        line.append(pathElement('span', 'path', output.path), `: ${output.status}: ${output.text}`);
    }
    return line;
}

function productText(id) {
    const own = products.find((product) => product.id === id);
    return own ? own.text : `0x${id.toString(16).toUpperCase().padStart(2, '0')}`;
}

// The products ticked for a preset: its own choice, or the one for all.
function tickedFor(preset) {
    const targets = preset.targets ?? chosenForAll();
    return targets === 'all'
        ? products.filter((p) => p.id !== preset.summary.product).map((p) => p.extension)
        : targets.split(',');
}

function buildRow(preset) {
    const item = element('li', 'preset');
    item.id = `preset-${++rowCount}`;
    item.classList.toggle('damaged', preset.error !== undefined);
    const remove = button('Remove', 'remove', `Remove ${preset.path}`);
    remove.addEventListener('click', () => {
        // The focus goes on to the next preset (the one before, at the end), or to the drop zone.
        const beside = item.nextElementSibling ?? item.previousElementSibling;
        post({ type: 'remove', paths: [preset.path] });
        (beside?.querySelector('button.remove') ?? dropZone).focus();
    });
    const heading = element('div', 'heading');
    heading.append(pathElement('h2', 'path', preset.path), remove);
    item.append(heading);
    if (preset.error !== undefined) {
        // Told in the list; the status counts it.
        item.append(element('p', 'error', `${preset.path}: ${preset.error}`));
        return item;
    }
    const s = preset.summary;
    item.append(
        element(
            'p',
            'summary',
            `“${s.name}”, ${productText(s.product)}: ` +
                `${plural(s.modules, 'module')}, ${plural(s.modifiers, 'modifier')}`,
        ),
    );
    if (s.warning) {
        item.append(element('p', 'warning', `${preset.path}: WARNING: ${s.warning}`));
    }
    const details = element('details');
    const holds = element('pre', 'holds');
    holds.tabIndex = 0; // it scrolls sideways, by the keyboard too
    details.append(element('summary', '', 'What it holds'), holds);
    // The whole description, which takes longer to make, when it is opened.
    details.addEventListener('toggle', () => {
        if (details.open && !holds.textContent) {
            ask({ what: 'describe', path: preset.path }).then((answer) => {
                holds.textContent = answer.error ?? answer.text;
            });
        }
    });
    const targets = element('fieldset', 'targets');
    targets.append(element('legend', '', 'Convert to'));
    const ticked = tickedFor(preset);
    for (const product of products) {
        const label = element('label');
        const box = element('input');
        box.type = 'checkbox';
        box.value = product.extension;
        // Among hundreds of presets' boxes, each names its own.
        box.setAttribute('aria-label', `${product.text} for ${preset.path}`);
        box.checked = ticked.includes(product.extension);
        box.addEventListener('change', () => {
            const boxes = targets.querySelectorAll('input:checked');
            const own = [...boxes].map((checked) => checked.value).join(',');
            presets.get(preset.path).targets = own;
            post({ type: 'targets', own: { [preset.path]: own } });
        });
        label.append(box, ` ${product.text}`);
        targets.append(label);
    }
    const outputs = element('ul', 'outputs');
    outputs.append(...preset.outputs.map((output) => outputLine(preset, output)));
    item.append(details, targets, outputs);
    return item;
}

// A row changed keeps its place, its open details and the focus within it.
function rowOf(preset) {
    const row = rows.get(preset.path);
    if (row?.version === preset.version) {
        return row.element;
    }
    const fresh = buildRow(preset);
    if (row) {
        const focused = document.activeElement;
        const old = row.element;
        fresh.id = old.id;
        const openDetails = old.querySelector('details')?.open;
        const holds = old.querySelector('pre.holds')?.textContent;
        if (openDetails && fresh.querySelector('details')) {
            fresh.querySelector('pre.holds').textContent = holds;
            fresh.querySelector('details').open = true;
        }
        old.replaceWith(fresh);
        if (old.contains(focused) && focused.matches('input[type=checkbox]')) {
            fresh.querySelector(`input[value="${focused.value}"]`)?.focus();
        }
    }
    rows.set(preset.path, { element: fresh, version: preset.version });
    return fresh;
}

let renderPending = false;
function render() {
    renderPending = false;
    const matching = [...presets.values()].filter(matches).sort((a, b) => a.run - b.run || comparePaths(a.parts, b.parts));
    const shown = matching.slice(0, shownCount);
    // Rows are made a few at a time, the rest in the frames after, so that the page's thread is
    // never held long; rows made already are shown at once.
    const until = performance.now() + kRowsBudgetMs;
    let unmade = false;
    const elements = [];
    for (const preset of shown) {
        if (rows.get(preset.path)?.version === preset.version || performance.now() < until) {
            elements.push(rowOf(preset));
        } else {
            unmade = true;
        }
    }
    if (unmade) {
        renderPending = true;
        requestAnimationFrame(render);
    }
    const children = list.children;
    if (elements.length !== children.length || elements.some((e, i) => children[i] !== e)) {
        // The rows put in again keep the focus that was in one of them.
        const focused = document.activeElement;
        list.replaceChildren(...elements);
        if (focused !== document.activeElement && focused?.isConnected) {
            focused.focus();
        }
    }
    const visible = new Set(shown.map((preset) => preset.path));
    for (const path of rows.keys()) {
        if (!visible.has(path)) {
            rows.delete(path);
        }
    }
    const hidden = matching.length - shown.length;
    moreButton.hidden = hidden === 0;
    moreButton.textContent = `Show ${Math.min(hidden, kRowsShown)} more (${hidden.toLocaleString('en')} not shown)`;
    clearButton.disabled = presets.size === 0;
}

// While a run goes on the list is drawn again a few times a second, not at every frame: each
// drawing orders every preset.
let lastRender = 0;
function scheduleRender() {
    if (!renderPending) {
        renderPending = true;
        const wait = busy ? Math.max(0, lastRender + kRenderEveryMs - performance.now()) : 0;
        setTimeout(() => requestAnimationFrame(() => {
            lastRender = performance.now();
            render();
        }), wait);
    }
}

function summarise() {
    let written = 0;
    let skipped = 0;
    let failed = 0;
    let damaged = 0;
    for (const preset of presets.values()) {
        damaged += preset.error !== undefined ? 1 : 0;
        for (const output of preset.outputs) {
            written += output.status === 'written' ? 1 : 0;
            skipped += output.status === 'skipped' ? 1 : 0;
            failed += output.status === 'failed' ? 1 : 0;
        }
    }
    if (zipUrl) {
        URL.revokeObjectURL(zipUrl);
        zipUrl = null;
        zipLink.href = '#'; // a link still, for the keyboard, until it is followed
    }
    if (zipMaking) {
        zipMaking.stopped = true;
        zipMaking = null;
    }
    zipLink.closest(".all").hidden = written === 0;
    $('report').hidden = presets.size === 0;
    zipLink.textContent = `Download all ${plural(written, 'output')} as one zip`;
    return (
        `${plural(presets.size, 'preset')}` +
        (damaged ? ` (${damaged.toLocaleString('en')} not readable)` : '') +
        `: ${written.toLocaleString('en')} written, ${skipped.toLocaleString('en')} skipped, ` +
        `${failed.toLocaleString('en')} failed`
    );
}

// The run's report: what the tool prints of each preset and output, in the order it takes them,
// as text; or as CSV, a row for each output (path, output, decision, reason) and each preset not
// readable.
function report(form) {
    const ordered = [...presets.values()].sort(toolOrder);
    if (form === 'text') {
        return ordered.flatMap((preset) => (preset.error !== undefined ? [preset.line] : preset.outputs.map((o) => o.line)))
            .map((line) => `${line}\n`).join('');
    }
    const rows = [['path', 'output', 'decision', 'reason']];
    for (const preset of ordered) {
        if (preset.error !== undefined) {
            rows.push([preset.path, '', 'not readable', preset.error]);
        }
        for (const output of preset.outputs) {
            const decision = output.status === 'written' && output.updated ? 'updated' : output.status;
            rows.push([preset.path, output.path, decision, output.status === 'written' ? '' : output.text]);
        }
    }
    return rows.map((row) => row.map(csvField).join(',')).map((line) => `${line}\r\n`).join('');
}

// A field of CSV, quoted; one that a spreadsheet would take for a formula is kept as text.
function csvField(text) {
    const kept = /^[=+\-@\t\r]/.test(text) ? `'${text}` : text;
    return `"${kept.replaceAll('"', '""')}"`;
}

for (const form of ['text', 'csv']) {
    $(`report-${form}`).addEventListener('click', (event) => {
        const link = event.currentTarget;
        URL.revokeObjectURL(link.href);
        const type = form === 'text' ? 'text/plain;charset=utf-8' : 'text/csv;charset=utf-8';
        link.href = URL.createObjectURL(new Blob([report(form)], { type }));
    });
}

function written() {
    const entries = [];
    for (const preset of presets.values()) {
        for (const output of preset.outputs) {
            if (output.bytes) {
                entries.push({ name: output.path, bytes: output.bytes, crc: output.crc });
            }
        }
    }
    return entries;
}

// --- What the workers tell ------------------------------------------------------------------

function received(preset) {
    const old = presets.get(preset.path);
    // An output kept from before comes without its bytes.
    const before = new Map((old?.outputs ?? []).map((output) => [output.path, output]));
    for (const output of preset.outputs ?? []) {
        if (output.status === 'written' && !output.bytes) {
            output.bytes = before.get(output.path)?.bytes;
            output.crc = before.get(output.path)?.crc;
            output.url = before.get(output.path)?.url;
            before.delete(output.path);
        }
    }
    forgetLinks({ outputs: [...before.values()] });
    presets.delete(preset.path); // a preset given again goes to the end, as it came
    presets.set(preset.path, {
        path: preset.path,
        error: preset.error,
        line: preset.line,
        summary: preset.summary,
        outputs: preset.outputs ?? [],
        targets: old?.targets,
        run: givenIn.get(preset.path) ?? 0,
        parts: preset.path.split('/'),
        version: (old?.version ?? 0) + 1,
    });
    fresh.delete(preset.path);
}

// One count drives the bar and the status's text; the live region follows it at most once a
// second.
function progressed(phase, done, total) {
    if (progress.max !== Math.max(total, 1) || !progress.hasAttribute('value')) {
        performance.mark('presetconv-first-progress');
    }
    progress.max = Math.max(total, 1);
    progress.value = done;
    const what = phase === 'reading' ? 'files' : 'presets';
    tell(`${phase === 'reading' ? 'Reading' : 'Converting'} ${done.toLocaleString('en')} of ` +
        `${total.toLocaleString('en')} ${what}…`, 'busy');
}

// While the outputs are saved, what would change them waits: Save, the zip and Clear all.
function saving(on) {
    saveButton.disabled = on;
    clearButton.disabled = on || presets.size === 0;
    zipLink.toggleAttribute('aria-disabled', on);
    zipLink.classList.toggle('disabled', on);
}

function finished({ repeated, listed, moved, said }) {
    if (repeated > 0) {
        notes.push(`${plural(repeated, 'file')} given twice under one name: the last one is kept`);
    }
    if (moved.length > 0) {
        notes.push(`${plural(moved.length, 'file')} listed already ${moved.length === 1 ? 'is' : 'are'} ` +
            `now in the folder given: ${someOf(moved)}`);
    }
    if (listed.length > 0) {
        notes.push(`${plural(listed.length, 'file')} listed already under another name ` +
            `${listed.length === 1 ? 'is' : 'are'} not listed again: ` +
            `${someOf(listed.map(([path, as]) => `${path} is listed already, as ${as}`))}`);
    }
    const ended = performance.mark('presetconv-files-converted').startTime;
    const seconds = ((ended - started) / 1000).toFixed(2);
    setBusy(false);
    render();
    const extra = notes.length ? `; ${notes.join('; ')}` : '';
    const what = said ? `${said[0].toUpperCase()}${said.slice(1)}` : summarise();
    tell(`${what} (in ${seconds} s)${extra}.`, 'done');
    if (!zipUrl && !zipMaking && !zipLink.closest('.all').hidden) {
        makeZipSoon();
    }
}

function heard(shard, event) {
    const message = event.data;
    switch (message.type) {
    case 'ready':
        shard.ready = true;
        products = message.products;
        recordName = message.recordName;
        if (shards.every((one) => one.ready)) {
            ready(message.version);
        }
        break;
    case 'progress':
        if (running?.id === message.id) {
            running.counts[shards.indexOf(shard)] = [message.done, message.total];
            const [done, total] = running.counts.reduce(([d, t], [x, y]) => [d + x, t + y], [0, 0]);
            progressed('converting', done, total);
        }
        break;
    case 'presets':
        message.presets.forEach(received);
        scheduleRender();
        break;
    case 'settled':
        settled(shard, message);
        break;
    case 'unpacked':
        unpacks.get(message.id)(message);
        unpacks.delete(message.id);
        break;
    case 'passed':
        if (current) {
            passedOver(current, message.passed);
        }
        break;
    case 'notes':
        // Each worker plans with every record, and says alike of one it cannot use.
        notes.push(...message.notes.filter((note) => !notes.includes(note)));
        break;
    case 'answer':
        questions.get(message.id)(message.answer);
        questions.delete(message.id);
        break;
    default:
        fail(message.text);
        break;
    }
}

// --- What the user does -----------------------------------------------------------------------

function ready(version) {
    endings = products.map((product) => product.extension.toLowerCase());
    $('version').textContent = `PresetConverter ${version}`;
    showTargetsForAll();
    picker.disabled = false;
    folderPicker.disabled = false;
    tell('Ready: choose presets or a folder, or drop files, folders or zip packs on the page.', 'ready');
    performance.mark('presetconv-ready');
}

function showTargetsForAll() {
    let kept = null;
    try {
        kept = JSON.parse(localStorage.getItem(kTargetsKey) ?? 'null');
    } catch {
        kept = null; // storage refused (a private window): every product, as at first
    }
    for (const product of products) {
        const label = element('label');
        const box = element('input');
        box.type = 'checkbox';
        box.value = product.extension;
        box.checked = !Array.isArray(kept) || kept.includes(product.extension);
        box.addEventListener('change', () => {
            const ticked = [...targetsForAll.querySelectorAll('input:checked')];
            try {
                localStorage.setItem(kTargetsKey, JSON.stringify(ticked.map((b) => b.value)));
            } catch {
                // kept for this visit only
            }
            // Every preset takes the new choice but those with one of their own.
            for (const preset of presets.values()) {
                preset.version += preset.targets === undefined ? 1 : 0;
            }
            post({ type: 'targets', own: {} });
        });
        label.append(box, ` ${product.text}`);
        targetsForAll.append(label);
    }
}

function addFiles(files) {
    if (files.length > 0) {
        post({ type: 'add', files });
    } else if (!busy) {
        started = null;
        progress.parentElement.hidden = true;
        tell('No preset files or zip packs were given.', 'done');
    }
}

// Whether a folder's file of that name is taken: a preset's ending, a zip pack's, or the record
// of the tool's outputs, by which the folder is planned as the tool plans it; a file chosen or
// dropped by itself is taken whatever its name.
function taken(name) {
    const lower = name.toLowerCase();
    return kZipEnding.test(lower) || endings.some((ending) => lower.endsWith(ending)) || name === recordName;
}

function isRecord(path) {
    return path.slice(path.lastIndexOf('/') + 1) === recordName;
}

// A dropped folder is searched, with the folders inside it, for preset files, every file and
// folder at once rather than one after another; found counts them as they come. The file
// system handles serve pages opened from the disk too, where the older entries cannot read a
// folder; browsers without them give entries.
async function filesOfHandle(handle, path, found) {
    if (handle.kind === 'file') {
        found.push({ path, file: await handle.getFile() });
        return;
    }
    const inside = [];
    for await (const child of handle.values()) {
        if (child.kind === 'directory' || taken(child.name)) {
            inside.push(filesOfHandle(child, `${path}/${child.name}`, found));
        }
    }
    await Promise.all(inside);
}

async function filesOfEntry(entry, found) {
    if (entry.isFile) {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        found.push({ path: entry.fullPath.replace(/^\/+/, ''), file });
        return;
    }
    const reader = entry.createReader();
    const inside = [];
    for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) {
            break;
        }
        for (const child of batch) {
            if (child.isDirectory || taken(child.name)) {
                inside.push(filesOfEntry(child, found));
            }
        }
    }
    await Promise.all(inside);
}

// Each item is taken while the drop lasts; its contents are read after.
function dropped(item, found) {
    if (item.getAsFileSystemHandle) {
        return item.getAsFileSystemHandle().then((handle) => {
            if (handle.kind === 'directory') {
                droppedFolders.set(handle.name, handle);
            }
            return filesOfHandle(handle, handle.name, found);
        });
    }
    return filesOfEntry(item.webkitGetAsEntry(), found);
}

const byPath = (a, b) => a.path.localeCompare(b.path);

picker.addEventListener('change', () => {
    waitBegins();
    addFiles([...picker.files].map((file) => ({ path: file.name, file })).sort(byPath));
    picker.value = '';
});

// A folder chosen gives its presets below its own name, as a folder dropped does.
folderPicker.addEventListener('change', () => {
    waitBegins();
    const files = [...folderPicker.files]
        .filter((file) => taken(file.name))
        .map((file) => ({ path: file.webkitRelativePath || file.name, file }));
    addFiles(files.sort(byPath));
    folderPicker.value = '';
});

// A drop anywhere on the page is taken, and shown at once, with a count of the files found as
// they are found.
let dragDepth = 0;
window.addEventListener('dragenter', (event) => {
    event.preventDefault();
    dragDepth += 1;
    document.body.classList.add('over');
});
window.addEventListener('dragleave', () => {
    dragDepth = Math.max(dragDepth - 1, 0);
    document.body.classList.toggle('over', dragDepth > 0);
});
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', async (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove('over');
    if (picker.disabled) {
        return;
    }
    waitBegins();
    const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
    const found = [];
    const looking = !busy;
    const count = () => {
        if (looking && !busy) {
            tell(`Looking through what was dropped: ${plural(found.length, 'file')} found…`, 'busy');
        }
    };
    const counting = looking ? setInterval(count, 100) : 0;
    const pending = items.map((item) => dropped(item, found));
    if (looking) {
        progress.parentElement.hidden = false;
        progress.removeAttribute('value');
        count();
    }
    try {
        await Promise.all(pending);
        clearInterval(counting);
        addFiles(found.sort(byPath));
    } catch (error) {
        clearInterval(counting);
        fail(`The dropped files could not be read: ${error.message ?? error}`);
    }
});

cancelButton.addEventListener('click', () => {
    readingCancelled = true;
    cancelButton.disabled = true;
    if (running) {
        toAll({ type: 'cancel', id: running.id });
    }
});
filter.addEventListener('change', () => {
    shownCount = kRowsShown;
    render();
});
moreButton.addEventListener('click', () => {
    shownCount += kRowsShown;
    render();
});
clearButton.addEventListener('click', () => {
    post({ type: 'clear' });
    dropZone.focus(); // the list the focus was in is gone
});

// The zip is made when asked for: its link gets its address before the browser follows it.
// The zip of every output is made once a run ends, in slices of the page's thread, so that a
// click on its link holds it no longer than a click; a click before it is made waits for it.
function makeZipSoon() {
    const making = { stopped: false };
    const pause = () => new Promise((resolve) => setTimeout(resolve, 0));
    making.made = makeZip(written(), { pause, stop: () => making.stopped }).then((blob) => {
        if (blob && !making.stopped) {
            zipUrl = URL.createObjectURL(blob);
            zipLink.href = zipUrl;
        }
        return zipUrl;
    });
    zipMaking = making;
}

zipLink.addEventListener('click', (event) => {
    if (zipLink.hasAttribute('aria-disabled') || !zipUrl) {
        event.preventDefault();
    }
    if (!zipLink.hasAttribute('aria-disabled') && !zipUrl) {
        if (!zipMaking) {
            makeZipSoon();
        }
        zipMaking.made.then((url) => url && zipLink.click());
    }
});

// Where the browser lets the page write into a folder, every output goes there, below the
// folders it has in the zip; but a library's own folder chosen gets each copy beside its
// original, as presetconv's run in place puts it. A file already there is never replaced: the
// output is left out, and told.
if (typeof window.showDirectoryPicker === 'function') {
    saveButton.hidden = false;
    $('save-rule').hidden = false;
    saveButton.addEventListener('click', async () => {
        let folder;
        try {
            folder = await window.showDirectoryPicker({ mode: 'readwrite' });
        } catch {
            return; // not chosen
        }
        waitBegins();
        post({ type: 'save', folder });
    });
}

// Whether the folder chosen is the library whose top folder is top: the folder dropped itself,
// or one of that name that holds the library's presets where the page lists them.
async function isLibrary(folder, top, paths) {
    if (await droppedFolders.get(top)?.isSameEntry(folder)) {
        return true;
    }
    if (folder.name !== top) {
        return false;
    }
    const [inside] = [...paths].sort((a, b) => toolOrder({ path: a }, { path: b }));
    try {
        let into = folder;
        const parts = inside.split('/').slice(1);
        for (const part of parts.slice(0, -1)) {
            into = await into.getDirectoryHandle(part);
        }
        await into.getFileHandle(parts.at(-1));
        return true;
    } catch {
        return false;
    }
}

// Writes every output into the folder, many at a time, with its progress; a Cancel stops it
// between files.
async function save(folder) {
    const entries = written();
    const tops = new Map(); // a top folder: the presets' paths below it
    for (const path of presets.keys()) {
        const slash = path.indexOf('/');
        if (slash > 0) {
            tops.set(path.slice(0, slash), [...(tops.get(path.slice(0, slash)) ?? []), path]);
        }
    }
    const beside = new Set();
    for (const [top, paths] of tops) {
        if (await isLibrary(folder, top, paths)) {
            beside.add(top);
        }
    }
    const folders = new Map(); // a folder's path below the one chosen: its handle, once
    const folderAt = (path) => {
        if (path === '') {
            return Promise.resolve(folder);
        }
        if (!folders.has(path)) {
            const slash = path.lastIndexOf('/');
            folders.set(path, folderAt(slash < 0 ? '' : path.slice(0, slash))
                .then((parent) => parent.getDirectoryHandle(path.slice(slash + 1), { create: true })));
        }
        return folders.get(path);
    };
    const there = [];
    let done = 0;
    let next = 0;
    let last = 0;
    const writeOne = async ({ name, bytes }) => {
        const slash = name.indexOf('/');
        const path = slash > 0 && beside.has(name.slice(0, slash)) ? name.slice(slash + 1) : name;
        const into = await folderAt(path.includes('/') ? path.slice(0, path.lastIndexOf('/')) : '');
        const fileName = path.slice(path.lastIndexOf('/') + 1);
        try {
            await into.getFileHandle(fileName);
            there.push(path);
            return; // a file of the user's is there: never replaced
        } catch (error) {
            if (error.name !== 'NotFoundError') {
                throw error;
            }
        }
        const writable = await (await into.getFileHandle(fileName, { create: true })).createWritable();
        await writable.write(bytes);
        await writable.close();
    };
    const worker = async () => {
        while (next < entries.length && !readingCancelled) {
            await writeOne(entries[next++]);
            ++done;
            if (performance.now() - last >= kBunchMs) {
                last = performance.now();
                progressedSaving(done, entries.length, folder.name);
            }
        }
    };
    progressedSaving(0, entries.length, folder.name);
    try {
        await Promise.all(Array.from({ length: kWritesAtOnce }, worker));
    } catch (error) {
        notes.push(`the outputs could not all be saved into ${folder.name}: ${error.message ?? error}`);
    }
    const saved = done - there.length;
    if (there.length > 0) {
        notes.push(`${plural(there.length, 'output')} left out, as a file of ${there.length === 1 ? 'its' : 'their'} ` +
            `name is there already: ${someOf(there)}`);
    }
    if (readingCancelled) {
        notes.push(`cancelled: ${plural(entries.length - done, 'output')} not saved`);
    }
    return `saved ${plural(saved, 'output')} into ${folder.name}` +
        (beside.size > 0 ? `, the library's copies beside their originals` : '');
}

function progressedSaving(done, total, name) {
    progress.max = Math.max(total, 1);
    progress.value = done;
    tell(`Saving ${done.toLocaleString('en')} of ${total.toLocaleString('en')} outputs into ${name}…`, 'busy');
}

window.addEventListener('error', (event) => fail(`Something went wrong: ${event.message}`));

// The served page's workers are modules on the npm package's module, and the page keeps itself
// for use offline; the self-contained page holds the same modules made one script, the
// WebAssembly in it, as a page from the disk may start no module worker.
const inline = document.getElementById('presetconv-worker');
const code = inline && URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' }));
const workers = Math.min(kMostWorkers, Math.max(1, navigator.hardwareConcurrency || 1));
for (let i = 0; i < workers; i++) {
    const shard = { worker: code ? new Worker(code) : new Worker('worker.js', { type: 'module' }), ready: false };
    shard.worker.addEventListener('message', (event) => heard(shard, event));
    shard.worker.addEventListener('error', (event) => fail(`The converter could not be loaded: ${event.message}`));
    shards.push(shard);
}
if (!inline && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js');
}
