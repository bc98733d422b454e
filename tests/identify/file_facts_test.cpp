// What a file says of its part, gathered from a reading for a part given
// (as list does it, with its own analysis) or from a reading of its own:
// the same facts either way, whenever the reading for the part found nothing to say.
#include "identify/file_facts.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "firmware/load_firmware.h"
#include "parts/gputils_part.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

void expectSameFacts(const FileFacts& read, const FileFacts& fromLoad, const std::string& what) {
    EXPECT_EQ(read.core, fromLoad.core) << what;
    EXPECT_EQ(read.coreReason, fromLoad.coreReason) << what;
    EXPECT_EQ(read.coreSure, fromLoad.coreSure) << what;
    EXPECT_EQ(read.enhancedOnlyWords, fromLoad.enhancedOnlyWords) << what;
    EXPECT_EQ(read.classicBankWords, fromLoad.classicBankWords) << what;
    EXPECT_EQ(read.program, fromLoad.program) << what;
    EXPECT_EQ(read.lastProgramWord, fromLoad.lastProgramWord) << what;
    EXPECT_EQ(read.programCount, fromLoad.programCount) << what;
    EXPECT_EQ(read.lastKnownTarget, fromLoad.lastKnownTarget) << what;
    EXPECT_EQ(read.lastEepromByte, fromLoad.lastEepromByte) << what;
    EXPECT_EQ(read.config, fromLoad.config) << what;
    EXPECT_EQ(read.hasId, fromLoad.hasId) << what;
    EXPECT_EQ(read.builtFor, fromLoad.builtFor) << what;
    EXPECT_EQ(read.accesses, fromLoad.accesses) << what;
    EXPECT_EQ(read.damaged, fromLoad.damaged) << what;
}

// The hex files of the test data, and its programs as gpasm builds them.
std::vector<std::string> firmwareFiles(const test::TempDir& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(TAVIK_TEST_DATA)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".hex") files.push_back(path.string());
        if (path.extension() != ".asm" || std::string(TAVIK_GPASM).empty()) continue;
        const std::string hex = dir.file(path.stem().string() + ".hex");
        const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' -q -a inhx32 -o '" + hex +
                                    "' '" + path.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) files.push_back(hex);
    }
    return files;
}

TEST(FileFacts, AReadingForThePartGivesWhatAReadingOfItsOwnGives) {
    test::TempDir dir;
    std::vector<PartHandle> parts;
    for (const Part* part : kParts) parts.emplace_back(PartHandle(), part);
    for (const char* key : {"16f1938", "16lf18323", "16f1939", "16f73"}) {
        try {
            if (PartHandle part = lookupPart(key)) parts.push_back(std::move(part));
        } catch (const PartDataError&) {
            // without gputils' files, the built-in parts only
        }
    }
    int compared = 0;
    for (const std::string& file : firmwareFiles(dir)) {
        ByteSource own(file);
        const FileFacts read = readFileFacts(own);
        for (const PartHandle& part : parts) {
            ByteSource input(file);
            const LoadedFirmware loaded = loadFirmware(input, part.get());
            if (loaded.total() > 0) continue;  // the facts are read again then
            const std::string what = file + " for the " + std::string(part->name);
            expectSameFacts(read, fileFactsOf(loaded, *part, nullptr), what);
            const Analysis analysis = analyse(loaded.firmware, *part, false);
            expectSameFacts(read, fileFactsOf(loaded, *part, &analysis), what + ", with its analysis");
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace tavik
