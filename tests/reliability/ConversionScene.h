#pragma once
// One conversion, set up in a folder of its own so that it can be run again and again under
// failures: a source, and destinations of which some exist already with content of their own.
// What a run may leave: the source as it was, the first destinations written exactly as a clean
// run writes them and the rest as they were (or absent), and no other file.
//
//   CConversionScene scene(ReadFileBytes(ExamplePath("studio-hall.vxa")), {{"a.vxb", false}});
//   const CConversionScene::Outputs clean = scene.CleanOutputs();
//   CConversionScene faulty(...);  ... faulty.Run(1) ...;  EXPECT_TRUE(faulty.LeftIntact(clean));

#include "support/PresetBuilder.h"

#include <map>
#include <string>
#include <vector>

class CConversionScene {
public:
    struct tagDESTINATION {
        const char* lpszName;
        bool bExists; // made beforehand, with content no conversion writes
    };
    // The copies a run without failures writes, by destination name.
    using Outputs = std::map<std::string, Bytes>;

    CConversionScene(const Bytes& source, const std::vector<tagDESTINATION>& destinations);
    CConversionScene(const CConversionScene&) = delete;
    CConversionScene& operator=(const CConversionScene&) = delete;

    // ConvertPreset on the scene. The argument list is made beforehand, so the call allocates
    // nothing but what the library does.
    int Run(int nReport) const;
    // A run in a fresh folder with no failure of the disk or of memory: its result must be
    // nExpected.
    static Outputs CleanOutputs(const Bytes& source,
                                const std::vector<tagDESTINATION>& destinations, int nExpected);

    std::string SourcePath() const;
    std::string DestinationPath(std::size_t nIndex) const;
    std::size_t DestinationCount() const { return m_destinations.size(); }

    // The number of destinations written, which must be the first ones, each exactly as in
    // clean; every other file as it was, and nothing else in the folder.
    ::testing::AssertionResult LeftIntact(const Outputs& clean, std::size_t& nWritten) const;

private:
    CTempDir m_dir;
    Bytes m_source;
    std::vector<tagDESTINATION> m_destinations;
    std::string m_strSource;
    std::vector<std::string> m_paths;
    std::vector<const char*> m_pointers;
};

// Content that an existing destination holds before a conversion.
extern const Bytes kFormerContent;

// The descriptors this process has open.
std::size_t OpenDescriptorCount();
