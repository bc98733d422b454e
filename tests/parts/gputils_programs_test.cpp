// For every classic part gputils knows, a program made at test time from the
// part's own header: every special function register touched by name through
// BANKSEL, every named bit set or cleared, a configuration word of named
// settings. gpasm assembles it; the analysed listing must give every name back
// (one of the header's names for that register or bit), and decode the
// configuration. Skipped without gpasm or gputils' part files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "firmware/read_firmware.h"
#include "listing/listing_row.h"
#include "listing/source_writer.h"
#include "parts/gputils_catalogue.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

// The program: a register or bit instruction a line, and what each names.
struct Expected {
    int home;     // the register's home address
    int bit;      // -1 for a register instruction
    std::string registerName;
    std::string source;
};
// Every register instruction, then every bit instruction, of the part.
std::vector<Expected> instructions(const LoadedPart& loaded) {
    std::vector<Expected> out;
    for (const auto& [home, name] : loaded.registerAliases) out.push_back({home, -1, std::string(name), "movf " + std::string(name) + ", W"});
    bool set = true;
    for (const LoadedPart::BitAlias& bit : loaded.bitAliases) {
        const std::string reg(findRegister(loaded.part, bit.address)->name);
        out.push_back({bit.address, bit.bit, reg, std::string(set ? "bsf " : "bcf ") + reg + ", " + std::string(bit.name)});
        set = !set;
    }
    return out;
}

// gpasm's output format: INHX8M on the classic core; the enhanced core's
// memories lie beyond what INHX8M reaches, so INHX32 there.
std::string hexFormat(const Part& part) { return part.enhanced() ? "" : "-a inhx8m"; }

// A program of instructions [first, last): BANKSEL before each, the
// interrupt vector left to RETFIE, the configuration of each word's first
// settings, the calibration RETLW where the part keeps one.
std::string program(const LoadedPart& loaded, const std::vector<Expected>& all, std::size_t first, std::size_t last) {
    const Part& part = loaded.part;
    std::string text = "        processor " + std::string(part.key) + "\n        #include <" + std::string(part.header) +
                       ">\n        errorlevel -302\n";
    for (int word = 0; word < part.configWords; ++word) {
        std::string symbols;
        for (const ConfigField& field : part.configFields) {
            if (field.word != word) continue;
            symbols += (symbols.empty() ? "" : " & ") + std::string(field.settings.front().symbol);
        }
        if (symbols.empty()) continue;
        const bool address = part.configWords > 1 || part.enhanced();
        char which[16];
        std::snprintf(which, sizeof which, "0x%04X, ", part.configAddress() + word);
        text += "        __CONFIG " + (address ? std::string(which) : std::string()) + symbols + "\n";
    }
    text += "        org 0\n        goto start\n        org 4\n        retfie\nstart:\n";
    for (std::size_t i = first; i < last; ++i) {
        text += "        banksel " + all[i].registerName + "\n        " + all[i].source + "\n";
    }
    text += part.enhanced() ? "        bra $\n" : "        goto $\n";  // BRA needs no page, wherever the program ends
    if (part.calibrationWord >= 0) text += "        org D'" + std::to_string(part.calibrationWord) + "'\n        retlw 0x5C\n";
    return text + "        end\n";
}

// gpasm's listing: the address of each source line that made one word,
// keyed by the source text.
std::map<std::string, std::vector<int>> addressesBySource(const std::string& path) {
    static const std::regex code(R"(^([0-9A-F]{4})   ([0-9A-F]{4}) +\d{5} +(\S.*?)\s*$)");
    std::map<std::string, std::vector<int>> out;
    std::ifstream in(path);
    std::string raw;
    while (std::getline(in, raw)) {
        std::smatch m;
        if (std::regex_match(raw, m, code)) out[m[3].str()].push_back(std::stoi(m[1].str(), nullptr, 16));
    }
    return out;
}

// Why one part's programs fail; "" when they pass. The instructions are
// spread over as many programs as the part's memory needs.
std::string proveOnePart(const std::string& key, const GputilsFolders& folders, const test::TempDir& dir, int& names) {
    const std::shared_ptr<const LoadedPart> loaded = loadGputilsPart(key, folders);
    if (loaded == nullptr) return "not found";
    const Part& part = loaded->part;
    const std::vector<Expected> all = instructions(*loaded);
    // The classic programs stay in the first page; the enhanced core's BANKSEL
    // is one word and its programs may run on across pages, so fewer programs
    // (each a gpasm run) cover a part.
    const int room = std::min(part.programWords, part.enhanced() ? 8192 : 2048);
    const std::size_t perProgram = static_cast<std::size_t>(std::max(1, (room - 16) / 3));
    for (std::size_t first = 0; first < all.size(); first += perProgram) {
        const std::size_t last = std::min(all.size(), first + perProgram);
        test::writeFile(dir.file(key + ".asm"), program(*loaded, all, first, last));
        const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' " + hexFormat(part) + " -o " +
                                    key + ".hex " + key + ".asm >" + key + ".log 2>&1";
        if (std::system(command.c_str()) != 0) {
            const std::string log = test::readFile(dir.file(key + ".log"));
            const std::size_t error = log.find("Error");
            return "gpasm: " + log.substr(error == std::string::npos ? 0 : error, 160);
        }
        ByteSource input(dir.file(key + ".hex"));
        DiagnosticList diagnostics;
        const Firmware firmware = readFirmware(input, &part, diagnostics);
        if (!diagnostics.items.empty()) return "check: " + diagnostics.items.front().message;
        for (int word = 0; word < part.configWords; ++word) {
            const std::vector<DecodedField> fields = decodeConfig(part, 0, word);
            if (fields.empty()) continue;  // a word the header gives no options for
            const FirmwareCell& cell = firmware.configWord(word);
            if (!cell.isSet()) return "configuration word " + std::to_string(word + 1) + " not read";
            for (const DecodedField& field : decodeConfig(part, cell.value, word)) {
                if (field.match == nullptr) return "configuration field " + std::string(field.field) + " not decoded";
            }
        }
        const Analysis analysis = analyse(firmware, part);
        const std::map<std::string, std::vector<int>> addresses = addressesBySource(dir.file(key + ".lst"));
        std::map<std::string, std::size_t> used;
        ListingRow row;
        for (std::size_t i = first; i < last; ++i) {
            const Expected& e = all[i];
            const auto found = addresses.find(e.source);
            const std::size_t n = used[e.source]++;
            if (found == addresses.end() || n >= found->second.size()) return "no word for '" + e.source + "' in gpasm's listing";
            fillListingRow(analysis, found->second[n], row);
            std::set<std::string> allowed;
            if (e.bit < 0) {
                for (const auto& [home, name] : loaded->registerAliases) {
                    if (home == e.home) allowed.insert(std::string(name));
                }
                if (allowed.count(row.registerName) == 0) {
                    return "'" + e.source + "' listed as " + (row.registerName.empty() ? "no register" : row.registerName);
                }
            } else {
                for (const LoadedPart::BitAlias& alias : loaded->bitAliases) {
                    if (alias.address == e.home && alias.bit == e.bit) {
                        allowed.insert(std::string(alias.name));
                        if (std::string(alias.name).rfind("NOT_", 0) == 0) allowed.insert(std::string(alias.name).substr(4));
                    }
                }
                if (allowed.count(row.bit) == 0) return "'" + e.source + "' listed with bit " + (row.bit.empty() ? "unnamed" : row.bit);
            }
            ++names;
        }
        if (part.calibrationWord >= 0) {
            fillListingRow(analysis, part.calibrationWord, row);
            if (row.comment.find("oscillator calibration value 5Ch") == std::string::npos) return "calibration word not shown: " + row.comment;
        }
    }
    return "";
}

// The words a firmware holds, in every memory.
std::vector<std::pair<int, int>> words(const Firmware& f, const Part& part) {
    std::vector<std::pair<int, int>> all;
    for (std::size_t a = 0; a < f.program.size(); ++a) {
        if (f.program[a].isSet()) all.emplace_back(static_cast<int>(a), f.program[a].value);
    }
    for (int i = 0; i < kIdWords; ++i) {
        if (f.id[static_cast<std::size_t>(i)].isSet()) all.emplace_back(part.idFirstAddress() + i, f.id[static_cast<std::size_t>(i)].value);
    }
    for (int i = 0; i < std::max(part.configWords, 2); ++i) {
        if (f.configWord(i).isSet()) all.emplace_back(part.configAddress() + i, f.configWord(i).value);
    }
    return all;
}

// `list --format source` of the part's gpasm-built program assembles back to
// the same words; "" when it does, else why not.
std::string roundTrip(const std::string& key, const test::TempDir& dir) {
    const PartHandle part = lookupPart(key);
    ByteSource input(dir.file(key + ".hex"));
    DiagnosticList diagnostics;
    const Firmware firmware = readFirmware(input, part.get(), diagnostics);
    const Analysis analysis = analyse(firmware, *part);
    StringSink source;
    StringSink report;
    writeSourceListing(ListingInput{key + ".hex", firmware, analysis, diagnostics.items, &report}, source);
    if (!report.text.empty()) return "source: " + report.text;
    if (source.text.find("#include <p" + key + ".inc>") == std::string::npos) return "no #include of the part's header";
    test::writeFile(dir.file(key + "-back.asm"), source.text);
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' " + hexFormat(*part) + " -o " +
                                key + "-back.hex " + key + "-back.asm >" + key + "-back.log 2>&1";
    if (std::system(command.c_str()) != 0) return "gpasm: " + test::readFile(dir.file(key + "-back.log"));
    ByteSource back(dir.file(key + "-back.hex"));
    DiagnosticList backDiagnostics;
    if (words(readFirmware(back, part.get(), backDiagnostics), *part) != words(firmware, *part)) return "different words";
    return "";
}

TEST(GputilsPrograms, EveryClassicPartGivesEveryNameBack) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const GputilsFolders folders = gputilsFolders();
    const std::vector<std::string> keys = gputilsPartKeys(folders);
    if (keys.empty()) GTEST_SKIP() << "gputils' part files are not installed";
    test::TempDir dir;
    int passed = 0;
    int names = 0;
    std::vector<std::string> failed;
    for (const std::string& key : keys) {
        const std::string why = proveOnePart(key, folders, dir, names);
        if (why.empty()) {
            ++passed;
        } else {
            failed.push_back(key + ": " + why);
        }
    }
    std::cout << passed << " of " << keys.size() << " classic parts give every name back (" << names << " names)\n";
    for (const std::string& failure : failed) ADD_FAILURE() << failure;

    // The source listing rebuilds the same words, for parts of every family:
    // two and four banks, one bank, OSCCAL, two configuration words, 16C OTP.
    const std::vector<std::string> families{"16f887", "16f886", "16f690", "16f88",  "12f675", "12f629", "16f630",
                                            "16f676", "12f683", "16c74",  "16c622a", "16f72", "16f946", "10f320",
                                            "16f716", "16f819"};
    int rebuilt = 0;
    for (const std::string& key : families) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        const std::string why = roundTrip(key, dir);
        EXPECT_EQ(why, "") << key;
        rebuilt += why.empty() ? 1 : 0;
    }
    std::cout << rebuilt << " parts rebuilt word for word from their source listing\n";
    EXPECT_GE(rebuilt, 10);
}

// The same for every enhanced part: BANKSEL is MOVLB there, so the listing
// names each register only when it follows the BSR; and every part's
// program rebuilds word for word from its source listing.
TEST(GputilsPrograms, EveryEnhancedPartGivesEveryNameBackAndRebuilds) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const GputilsFolders folders = gputilsFolders();
    const std::vector<std::string> classic = gputilsPartKeys(folders);
    std::vector<std::string> keys;
    for (const std::string& key : gputilsPartKeys(folders, true)) {
        if (std::find(classic.begin(), classic.end(), key) == classic.end()) keys.push_back(key);
    }
    if (keys.empty()) GTEST_SKIP() << "gputils' part files are not installed";
    test::TempDir dir;
    int passed = 0;
    int names = 0;
    int rebuilt = 0;
    for (const std::string& key : keys) {
        const std::string why = proveOnePart(key, folders, dir, names);
        EXPECT_EQ(why, "") << key;
        passed += why.empty() ? 1 : 0;
        const std::string back = why.empty() ? roundTrip(key, dir) : "";
        EXPECT_EQ(back, "") << key;
        rebuilt += why.empty() && back.empty() ? 1 : 0;
    }
    std::cout << passed << " of " << keys.size() << " enhanced parts give every name back (" << names << " names); "
              << rebuilt << " rebuilt word for word\n";
}

}  // namespace
}  // namespace tavik
