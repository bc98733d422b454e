// Ranking the known parts by how well a firmware file fits them, in classes
// of parts that the evidence cannot tell apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "identify/file_facts.h"
#include "identify/part_summary.h"

namespace tavik {

/// One piece of evidence as it weighs for a part: positive for, negative
/// against; `strong` when it alone shows the part is wrong.
struct Evidence {
    double weight = 0;
    bool strong = false;
    std::string text;  // "uses CMCON (01Fh), VRCON (09Fh)"
};

/// Parts the evidence cannot tell apart, with what it says of them: parts
/// whose evidence reads and weighs the same, and those within kClassTie of the
/// heaviest (fitting only a little less well).
struct PartClass {
    std::vector<const PartSummary*> parts;  // the first is the one a listing takes
    CoreKind core = CoreKind::Classic;
    double weight = 0;     // the heaviest part's: the sum of its evidence's weights, less 8 for any strong item
    double score = 0;      // 0 to 1: this class's share of the classes' exp(weight)
    bool contradicted = false;  // some strong evidence stands against it
    std::vector<Evidence> evidence;  // heaviest first

    /// "16f627a/16f628a/16f648a".
    std::string partList() const;
    /// How many parts, twins for another supply range counted once.
    int distinctParts() const;
};

/// The classes of every known part, best first, and whether the evidence
/// decides: the first class has no strong evidence against it, leads the
/// second by kDecidingLead in weight (its score at least e^1.5, about 4.5
/// times the second's), and holds at most kDecidedParts parts (twins for
/// another supply range counted once).
struct Identification {
    std::vector<PartClass> classes;
    bool decided = false;
    std::string undecidedWhy;  // why the evidence does not decide, when it does not

    /// The part a listing takes when the evidence decides; null otherwise.
    const PartSummary* chosen() const { return decided ? classes.front().parts.front() : nullptr; }
};

inline constexpr double kDecidingLead = 1.5;
/// Parts whose weights lie within this of the heaviest of a class are not
/// told apart by the evidence (the weights are log-likelihoods: e^1.1 is 3).
inline constexpr double kClassTie = 1.1;
inline constexpr int kDecidedParts = 6;

/// Ranks every part of `catalogue` for the file `facts` describes.
Identification identify(const FileFacts& facts, const PartCatalogue& catalogue);

/// The evidence against `part` that alone shows it is wrong for the file
/// (memory outside it, a configuration word it cannot decode, cells it does
/// not have, another core, a trailer naming another part); empty when none.
std::vector<Evidence> strongEvidenceAgainst(const FileFacts& facts, const PartCatalogue& catalogue, const PartSummary& part);

/// The classes better than the one holding `key`: those before it, without
/// strong evidence against them, at most `limit`.
std::vector<const PartClass*> betterClasses(const Identification& identification, std::string_view key, std::size_t limit);

}  // namespace tavik
