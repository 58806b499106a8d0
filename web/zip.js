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

// entries: [{name: "folder/file.vxb", bytes: Uint8Array, crc (its crc32, when reckoned
// already)}]. Returns a Blob.
export function makeZip(entries, date = new Date()) {
    if (entries.length > kMaxEntries) {
        throw new Error(`a zip holds at most ${kMaxEntries} files, not ${entries.length}`);
    }
    const encoder = new TextEncoder();
    const { time, day } = dosDateTime(date);
    const parts = [];
    const central = [];
    let offset = 0;
    for (const entry of entries) {
        const name = encoder.encode(entry.name);
        const crc = entry.crc ?? crc32(entry.bytes);
        const size = entry.bytes.length;
        const local = new DataView(new ArrayBuffer(kLocalHeaderSize));
        local.setUint32(0, kLocalHeader, true);
        local.setUint16(4, kVersion, true);
        local.setUint16(6, kUtf8Names, true);
        local.setUint16(8, kStored, true);
        local.setUint16(10, time, true);
        local.setUint16(12, day, true);
        local.setUint32(14, crc, true);
        local.setUint32(18, size, true);
        local.setUint32(22, size, true);
        local.setUint16(26, name.length, true);
        local.setUint16(28, 0, true);
        parts.push(local, name, entry.bytes);

        const record = new DataView(new ArrayBuffer(kCentralHeaderSize));
        record.setUint32(0, kCentralHeader, true);
        record.setUint16(4, kVersion, true);
        record.setUint16(6, kVersion, true);
        record.setUint16(8, kUtf8Names, true);
        record.setUint16(10, kStored, true);
        record.setUint16(12, time, true);
        record.setUint16(14, day, true);
        record.setUint32(16, crc, true);
        record.setUint32(20, size, true);
        record.setUint32(24, size, true);
        record.setUint16(28, name.length, true);
        // Extra field, comment, disk number, attributes: none.
        record.setUint32(42, offset, true);
        central.push(record, name);
        offset += kLocalHeaderSize + name.length + size;
    }
    const centralSize = central.reduce((sum, part) => sum + part.byteLength, 0);
    const end = new DataView(new ArrayBuffer(kEndSize));
    end.setUint32(0, kEndOfCentral, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end], { type: 'application/zip' });
}

