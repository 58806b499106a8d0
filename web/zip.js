// A zip archive of files stored as they are: presets are small and gain little from
// compression, and a stored archive needs nothing but a checksum. Names are UTF-8.
const kLocalHeader = 0x04034b50;
const kCentralHeader = 0x02014b50;
const kEndOfCentral = 0x06054b50;
const kVersion = 20; // 2.0: folders, stored files
const kUtf8Names = 0x0800;
const kStored = 0;
const kMaxEntries = 0xffff;
const kLocalHeaderSize = 30;
const kCentralHeaderSize = 46;
const kEndSize = 22;

const crcTable = new Uint32Array(256);
for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    crcTable[n] = c >>> 0;
}

// The checksum zip keeps of each file; the page's workers reckon it of each output as they make
// it, so that making the zip on the page's thread is quick.
export function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) {
        c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

// The date and time in MS-DOS form, which zip keeps: two-second steps, years from 1980.
function dosDateTime(date) {
    const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
    const day =
        ((Math.max(date.getFullYear(), 1980) - 1980) << 9) |
        ((date.getMonth() + 1) << 5) |
        date.getDate();
    return { time, day };
}

const kEntriesAtOnce = 2000; // entries written between two turns of the page's thread

// entries: [{name: "folder/file.vxb", bytes: Uint8Array, crc (its crc32, when reckoned
// already)}]. Resolves to a Blob, of one buffer written whole (a blob of many small parts takes
// the browser far longer to make), its names measured and its entries written a few thousand at
// a time with pause() awaited before each slice, the first too (the caller's own task may be
// long already); to null once stop() says so.
export async function makeZip(entries, { date = new Date(), pause = async () => {}, stop = () => false } = {}) {
    if (entries.length > kMaxEntries) {
        throw new Error(`a zip holds at most ${kMaxEntries} files, not ${entries.length}`);
    }
    const encoder = new TextEncoder();
    const { time, day } = dosDateTime(date);
    const names = [];
    let dataSize = 0;
    let centralSize = 0;
    for (let i = 0; i < entries.length; i++) {
        if (i % kEntriesAtOnce === 0) {
            await pause();
            if (stop()) {
                return null;
            }
        }
        names.push(encoder.encode(entries[i].name));
        dataSize += kLocalHeaderSize + names[i].length + entries[i].bytes.length;
        centralSize += kCentralHeaderSize + names[i].length;
    }
    const zip = new Uint8Array(dataSize + centralSize + kEndSize);
    const view = new DataView(zip.buffer);
    let offset = 0;
    let at = dataSize; // where the central directory's next record goes
    for (let i = 0; i < entries.length; i++) {
        if (i % kEntriesAtOnce === 0) {
            await pause();
            if (stop()) {
                return null;
            }
        }
        const entry = entries[i];
        const name = names[i];
        const crc = entry.crc ?? crc32(entry.bytes);
        const size = entry.bytes.length;
        view.setUint32(offset, kLocalHeader, true);
        view.setUint16(offset + 4, kVersion, true);
        view.setUint16(offset + 6, kUtf8Names, true);
        view.setUint16(offset + 8, kStored, true);
        view.setUint16(offset + 10, time, true);
        view.setUint16(offset + 12, day, true);
        view.setUint32(offset + 14, crc, true);
        view.setUint32(offset + 18, size, true);
        view.setUint32(offset + 22, size, true);
        view.setUint16(offset + 26, name.length, true);
        // No extra field.
        zip.set(name, offset + kLocalHeaderSize);
        zip.set(entry.bytes, offset + kLocalHeaderSize + name.length);

        view.setUint32(at, kCentralHeader, true);
        view.setUint16(at + 4, kVersion, true);
        view.setUint16(at + 6, kVersion, true);
        view.setUint16(at + 8, kUtf8Names, true);
        view.setUint16(at + 10, kStored, true);
        view.setUint16(at + 12, time, true);
        view.setUint16(at + 14, day, true);
        view.setUint32(at + 16, crc, true);
        view.setUint32(at + 20, size, true);
        view.setUint32(at + 24, size, true);
        view.setUint16(at + 28, name.length, true);
        // Extra field, comment, disk number, attributes: none.
        view.setUint32(at + 42, offset, true);
        zip.set(name, at + kCentralHeaderSize);
        at += kCentralHeaderSize + name.length;
        offset += kLocalHeaderSize + name.length + size;
    }
    view.setUint32(at, kEndOfCentral, true);
    view.setUint16(at + 8, entries.length, true);
    view.setUint16(at + 10, entries.length, true);
    view.setUint32(at + 12, centralSize, true);
    view.setUint32(at + 16, dataSize, true);
    return new Blob([zip], { type: 'application/zip' });
}
