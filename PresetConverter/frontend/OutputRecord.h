#pragma once
#include "Digest.h"

#include "platform/FileIdentity.h"
#include "platform/PathStatus.h"

#include <set>
#include <string>

// What the tool wrote into one folder: for each output it made there, which source it was made
// from, the digest of that source's bytes and what its file's status said as it was read, and
// the digest of the bytes it wrote with the output's size, time and identity then. A file is the
// tool's own output while its bytes are those recorded; what else is there (an original, a copy
// another program made, an output changed since) the tool never takes for its own. The record names
// its sources relative to its folder, so that a library moved or copied whole keeps it meaningful,
// and where the folder is copied without its sources the digests still tell a source again.
//
// Its text, in a file of the folder (kFileName), is a line naming the format and its version, a
// line for each output, tab-separated, and a last line with the digest of all before it, so that
// a record cut short or changed by hand is known for damaged:
//
//   presetconv output record, format 2
//   output NAME SIZE TIME VOLUME INDEX DIGEST SOURCE SOURCE-DIGEST [S-SIZE S-TIME S-VOLUME
//          S-INDEX S-PRODUCT]
//   end DIGEST
//
// the source's stamp and product last, where they are known: a record of format 1, which the
// tool still reads, has none.
//
// A backslash, tab, line feed or carriage return in a name is written \\, \t, \n or \r.
class COutputRecord {
public:
    static const char* const kFileName;

    // What a file's status said of it when it was recorded.
    struct tagSTAMP {
        ULONGLONG nSize = 0;
        LONGLONG nModified = 0;
        CFileIdentity identity;

        static tagSTAMP Of(const CPathStatus& status);
        friend bool operator==(const tagSTAMP& a, const tagSTAMP& b) {
            return a.nSize == b.nSize && a.nModified == b.nModified && a.identity == b.identity;
        }
    };
    struct tagENTRY {
        std::string strOutput; // its name in the folder
        tagSTAMP stamp;
        CDigest output;        // of the bytes written
        std::string strSource; // relative to the folder, '/' between names
        CDigest source;        // of the source's bytes it was made from
        // The source's file as its status said before it was read, and its product; none where
        // that is not known.
        tagSTAMP sourceStamp;
        int nSourceProduct = 0;
        bool HasSourceStamp() const { return nSourceProduct != 0; }
    };

    // What reading a record's text found. A record that is not read is taken as absent.
    enum State {
        kRead,
        kDamaged, // the tool's, but cut short or changed: rewritten by the next run that writes
        kForeign, // another program's file of that name: left alone
        kNewer    // of a format this tool does not know: left alone
    };

    // Takes the text of a record, written (its file last changed) at nWritten in the system's
    // own ticks; on anything but kRead the record holds no entry.
    State Read(const std::string& strText, LONGLONG nWritten);
    // The text that Read takes.
    std::string Text() const;
    // Why the text last given to Read was not read, as the tool says it: "is damaged (...)",
    // "is not presetconv's", "was written by a newer presetconv (format 3)".
    std::string Problem() const;
    // What the tool says of the record in strFile that it did not read, and of what it does
    // with it: "FILE: is damaged (...), so it is taken for none and written anew; its outputs
    // count as files presetconv did not make". Another program's file and a newer tool's record
    // are left as they are.
    std::string Warning(const std::string& strFile) const;
    bool IsLeftAlone() const { return m_nState == kForeign || m_nState == kNewer; }

    const tagENTRY* Find(const std::string& strOutput) const;
    // Whether the entry names a file that holds those bytes as the tool's own output, which no
    // command takes for the source of another.
    static bool Holds(const tagENTRY* pEntry, const CDigest& bytes) {
        return pEntry != nullptr && pEntry->output == bytes;
    }
    void Set(tagENTRY entry);
    // Takes over each entry of other that this record does not hold: what another run wrote
    // meanwhile.
    void Merge(const COutputRecord& other);

    // Whether a file that the status describes still holds the entry's bytes, by its stamp
    // alone: its size, time and identity are the entry's, and it was last changed before the
    // record was written (a change made in the same tick of the clock, which cannot show in its
    // time, is told only by its bytes).
    bool Vouches(const tagENTRY& entry, const CPathStatus& status) const;
    // The same of the entry's source, by the stamp it had when it was read: its bytes are those
    // the entry was made from.
    bool VouchesSource(const tagENTRY& entry, const CPathStatus& status) const;

private:
    // Whether the status is that stamp's, of a time before the record was written.
    bool VouchesFor(const tagSTAMP& stamp, const CPathStatus& status) const;
    // By output name, which each entry holds once: a folder's record may name 300,000 outputs.
    struct tagBY_OUTPUT {
        using is_transparent = void;
        bool operator()(const tagENTRY& a, const tagENTRY& b) const {
            return a.strOutput < b.strOutput;
        }
        bool operator()(const tagENTRY& a, const std::string& b) const { return a.strOutput < b; }
        bool operator()(const std::string& a, const tagENTRY& b) const { return a < b.strOutput; }
    };
    std::set<tagENTRY, tagBY_OUTPUT> m_entries;
    LONGLONG m_nWritten = 0;
    State m_nState = kRead;
    std::string m_strFormat; // the format a record not read names
    std::string m_strDamage; // where it is damaged
};
