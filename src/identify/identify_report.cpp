// Writing what identification finds, and choosing the part for list and check.
#include "identify/identify_report.h"

#include <cstdio>
#include <filesystem>

#include "common/atomic_output.h"
#include "common/byte_source.h"
#include "common/json_text.h"
#include "common/run_error.h"
#include "identify/part_misfit.h"

namespace tavik {

namespace {

// Turns ranked part classes into text or JSON, and settles which part a command works with. A
// file's facts go through identify(), which ranks the catalogue against them; the writers then
// format the resulting classes, while choosePart takes the winner or checks the part it was given.
// The catalogue sits behind PartCatalogueOnce, so choosePart loads it only when a ranking is
// needed. Choosing and warning ask readableTwice first, because the command reads the same file
// again.
constexpr std::size_t kEvidenceShown = 3;   // on a text line: the heaviest
constexpr std::size_t kBetterNamed = 3;     // classes a warning names

std::string shown(const std::string& file) { return file == "-" ? "standard input" : file; }

std::string coreName(CoreKind core) { return core == CoreKind::Enhanced ? "enhanced" : "classic"; }

// Two decimals, rounded: 0.996 reads "1.00", so a printed 1.00 does not mean that the other
// classes have no share.
std::string scoreText(double score) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", score);
    return text;
}

// The sign gives only the direction of the weight, not its size; a weight of exactly 0 reads as
// "+".
std::string evidenceText(const Evidence& e) { return std::string(e.weight < 0 ? "-" : "+") + e.text; }

// "PIC16F628A (identified; give --device to choose)" or why not.
std::string verdictLine(const std::string& file, const Identification& identification) {
    if (identification.decided) {
        return quotedName(file) + ": " + identification.chosen()->name + " " + std::string(kIdentifiedNote) + "\n";
    }
    return quotedName(file) + ": not decided (" + identification.undecidedWhy + "); give --device\n";
}

// A RunError passes through, and each caller treats it differently: writeIdentification reports it
// and goes on, givenPartWarnings drops it, choosePart lets it out.
FileFacts factsOf(const std::string& file) {
    ByteSource input(file);
    return readFileFacts(input);
}

}  // namespace

const PartCatalogue& PartCatalogueOnce::get() {
    // The optional is filled only after loading returns, so a load that throws leaves it empty and
    // the next call tries again. The reference handed out lives as long as this object.
    if (!catalogue_) {
        catalogue_ = loadPartCatalogue(gputilsFolders(), [this](const std::string& fault) {
            if (errors_ != nullptr) errors_->write(fault + "\n");
        });
    }
    return *catalogue_;
}

std::string candidateLines(const Identification& identification) {
    std::string text;
    for (std::size_t i = 0; i < identification.classes.size() && i < kMaxCandidates; ++i) {
        const PartClass& c = identification.classes[i];
        text += "  " + std::to_string(i + 1) + ". " + c.partList() + "  " + coreName(c.core) + "  " + scoreText(c.score) + "  ";
        // Relies on the evidence being sorted heaviest first: of five items, 0 to 2 are shown and
        // the two lightest dropped. The JSON form writes them all.
        for (std::size_t e = 0; e < c.evidence.size() && e < kEvidenceShown; ++e) {
            text += (e > 0 ? "; " : "") + evidenceText(c.evidence[e]);
        }
        text += "\n";
    }
    return text;
}

std::string candidatesJson(const Identification& identification) {
    std::string text = "[";
    for (std::size_t i = 0; i < identification.classes.size() && i < kMaxCandidates; ++i) {
        const PartClass& c = identification.classes[i];
        text += std::string(i > 0 ? "," : "") + "\n    {\"parts\": [";
        for (std::size_t p = 0; p < c.parts.size(); ++p) text += (p > 0 ? ", " : "") + jsonQuoted(c.parts[p]->key);
        text += "], \"core\": \"" + coreName(c.core) + "\", \"score\": " + scoreText(c.score) + ", \"evidence\": [";
        for (std::size_t e = 0; e < c.evidence.size(); ++e) text += (e > 0 ? ", " : "") + jsonQuoted(evidenceText(c.evidence[e]));
        text += "]}";
    }
    // No classes gives "[]"; otherwise the bracket closes on a line of its own.
    return text + (identification.classes.empty() ? "]" : "\n  ]");
}

int writeIdentification(const std::vector<std::string>& files, bool json, const PartCatalogue& catalogue, ByteSink& out,
                        ByteSink& errors) {
    int status = 0;
    // Cleared only once a file has been written, not once one was tried: if the first of two files
    // cannot be read, the second still opens the array without a leading comma.
    bool first = true;
    if (json) out.write("[");
    for (const std::string& file : files) {
        Identification identification;
        try {
            identification = identify(factsOf(file), catalogue);
        } catch (const RunError& error) {
            errors.write(std::string(error.what()) + "\n");
            // Stays 1 even when later files succeed.
            status = 1;
            continue;
        }
        if (json) {
            out.write(std::string(first ? "\n" : ",\n") + "  {\"file\": " + jsonQuoted(shown(file)) + ", \"identified\": " +
                      (identification.decided ? jsonQuoted(identification.chosen()->key) : std::string("null")) +
                      ", \"candidates\": " + candidatesJson(identification) + "}");
        } else {
            out.write(verdictLine(shown(file), identification) + candidateLines(identification));
        }
        first = false;
    }
    if (json) out.write(first ? "]\n" : "\n]\n");
    return status;
}

namespace {

// Only a regular file can be read twice, once to identify and once to read.
bool readableTwice(const std::string& file) {
    // With an error_code, status() reports failure through the type instead of throwing, so a path
    // that cannot be examined counts as not readable twice. Links are followed: one to a regular
    // file passes.
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(file, error).type();
    return file != "-" && (type == std::filesystem::file_type::regular ||
                           type == std::filesystem::file_type::not_found);  // reading it says it is missing
}

// The warning that `part` does not fit the file `facts` describe, if it does
// not. The other parts are read only then, to name the better ones.
std::vector<std::string> warningsFor(const FileFacts& facts, const std::string& file, const Part& part,
                                     const std::string& command, PartCatalogueOnce& catalogue) {
    // The return type must be spelled out: without it the lambda would return a copy, and the
    // reference misfitOf receives would dangle.
    const PartMisfit misfit = misfitOf(facts, part, [&catalogue]() -> const PartCatalogue& { return catalogue.get(); }, kBetterNamed);
    if (misfit.fits()) return {};
    std::string better;
    for (const BetterPart& c : misfit.better) better += (better.empty() ? "" : ", ") + c.partList;
    // The hint keeps only the program's name: "prog list" gives "prog identify". Without a space,
    // find returns npos and the whole command is kept.
    return {command + ": " + quotedName(shown(file)) + ": warning: the file does not fit the " + std::string(part.name) +
            ": " + misfit.reasons + (better.empty() ? std::string() : "; better: " + better) + " (" +
            command.substr(0, command.find(' ')) + " identify tells more); going on with the " + std::string(part.name)};
}

}  // namespace

std::vector<std::string> givenPartWarnings(const std::string& file, const Part& part, const std::string& command,
                                           PartCatalogueOnce& catalogue, const LoadedFirmware* loaded,
                                           const Analysis* analysis) {
    if (!readableTwice(file)) return {};
    FileFacts facts;
    // A reading that reported anything is set aside along with `analysis`, and the file is read
    // afresh.
    if (loaded != nullptr && loaded->total() == 0) {
        facts = fileFactsOf(*loaded, part, analysis);
    } else {
        try {
            facts = factsOf(file);
        } catch (const RunError&) {
            return {};  // the command's own reading says what is wrong with the file
        }
    }
    return warningsFor(facts, file, part, command, catalogue);
}

PartChoice choosePart(const std::string& file, const PartHandle& given, const std::string& command,
                      PartCatalogueOnce& catalogue) {
    PartChoice choice;
    // A given part is kept even when warnings arise, and `identification` stays empty.
    if (given != nullptr) {
        choice.part = given;
        choice.warnings = givenPartWarnings(file, *given, command, catalogue);
        return choice;
    }
    if (!readableTwice(file)) return choice;
    choice.identification = identify(factsOf(file), catalogue.get());
    if (const PartSummary* chosen = choice.identification->chosen()) {
        choice.part = lookupPart(chosen->key);
        // The lookup can come back null, so a decided ranking alone does not set this;
        // `identified` implies a usable part.
        choice.identified = choice.part != nullptr;
    }
    return choice;
}

}  // namespace tavik
