/*
 * Lays out a folder with a source and its destinations, runs one conversion there and judges what
 * it left behind. CleanOutputs does this in a scene of its own and keeps the written files as the
 * reference, which LeftIntact of another scene with the same destinations compares against.
 * OpenDescriptorCount stands apart and gives a figure to compare before and after a run.
 */
#include "reliability/ConversionScene.h"

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"

namespace {
const char kSourceName[] = "source.vxa";
const char kDescriptorFolder[] = "/proc/self/fd";
} // namespace

// LeftIntact knows an untouched destination by these bytes, so they must differ from what a
// conversion writes.
const Bytes kFormerContent = {'f', 'o', 'r', 'm', 'e', 'r'};

CConversionScene::CConversionScene(const Bytes& source,
                                   const std::vector<tagDESTINATION>& destinations)
    : m_source(source), m_destinations(destinations), m_strSource(m_dir.Path(kSourceName)) {
    WriteFileBytes(m_strSource, m_source);
    for (const tagDESTINATION& d : m_destinations) {
        m_paths.push_back(m_dir.Path(d.lpszName));
        if (d.bExists) {
            WriteFileBytes(m_paths.back(), kFormerContent);
        }
    }
    // The pointers are taken only once m_paths is complete: a push_back can move the strings, and
    // c_str() of a moved string may no longer hold.
    for (const std::string& strPath : m_paths) {
        m_pointers.push_back(strPath.c_str());
    }
}

int CConversionScene::Run(int nReport) const {
    return ConvertPreset(m_strSource.c_str(), m_pointers.data(),
                         static_cast<int32_t>(m_pointers.size()), nReport);
}

CConversionScene::Outputs
CConversionScene::CleanOutputs(const Bytes& source, const std::vector<tagDESTINATION>& destinations,
                               int nExpected) {
    const CConversionScene scene(source, destinations);
    EXPECT_EQ(scene.Run(0), nExpected);
    Outputs outputs;
    // A destination that was not written gets no entry, so LeftIntact will not accept any content
    // as its clean copy.
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        if (PathExists(scene.DestinationPath(i))) {
            outputs[destinations[i].lpszName] = ReadFileBytes(scene.DestinationPath(i));
        }
    }
    return outputs;
}

std::string CConversionScene::SourcePath() const {
    return m_strSource;
}

std::string CConversionScene::DestinationPath(std::size_t nIndex) const {
    return m_paths.at(nIndex);
}

::testing::AssertionResult CConversionScene::LeftIntact(const Outputs& clean,
                                                        std::size_t& nWritten) const {
    std::set<std::string> expected{kSourceName};
    if (ReadFileBytes(SourcePath()) != m_source) {
        return ::testing::AssertionFailure() << "the source changed";
    }
    // Set only from here on; a changed source returns before this and leaves the caller's value
    // alone.
    nWritten = 0;
    bool bWriting = true;
    for (std::size_t i = 0; i < m_destinations.size(); ++i) {
        const tagDESTINATION& d = m_destinations[i];
        const bool bThere = PathExists(DestinationPath(i));
        const Bytes content = bThere ? ReadFileBytes(DestinationPath(i)) : Bytes{};
        // A destination that existed must still hold the former content; one that did not must
        // still be missing.
        const bool bAsBefore = d.bExists ? bThere && content == kFormerContent : !bThere;
        const auto written = clean.find(d.lpszName);
        const bool bConverted = bThere && written != clean.end() && content == written->second;
        if (bThere) {
            expected.insert(d.lpszName);
        }
        // Converted destinations count only as an unbroken run from the first. If the first of
        // three is converted, the second is as before and the third is converted, the third fails
        // the check and nWritten stays 1.
        if (bWriting && bConverted) {
            ++nWritten;
            continue;
        }
        bWriting = false;
        if (!bAsBefore) {
            return ::testing::AssertionFailure()
                   << d.lpszName << " is neither as it was nor the clean copy, after " << nWritten
                   << " destinations written:\n"
                   << HexDump(content);
        }
    }
    const std::set<std::string> entries = FolderEntries(m_dir.Path());
    // Every destination found is in the expected set, so a difference means an extra entry, such
    // as a temporary file left behind.
    if (entries != expected) {
        auto failure = ::testing::AssertionFailure() << "the folder holds";
        for (const std::string& strName : entries) {
            failure << " " << strName;
        }
        return failure;
    }
    return ::testing::AssertionSuccess();
}

std::size_t OpenDescriptorCount() {
    // Listing the folder takes a descriptor itself, which may be counted, so use the figure only
    // to compare one call with another.
    return FolderEntries(kDescriptorFolder).size();
}
