// What the evidence says against a part the user gave for a firmware file,
// and the parts that fit better: what the viewer's warning bar shows.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "identify/file_facts.h"
#include "identify/identify.h"
#include "parts/part.h"

namespace tavik {

/// The first part of a class that fits the file better than the one given.
struct BetterPart {
    std::string key;        // "16f628a": the part a listing of that class takes
    std::string name;       // "PIC16F628A"
    std::string partList;   // the whole class: "16f627a/16f628a/16f648a"
};

/// The strong evidence against a given part; `reasons` is empty when it fits.
struct PartMisfit {
    std::string reasons;              // "configuration word 2007h 3F61h: CP does not decode; ..."
    std::vector<BetterPart> better;   // best first

    bool fits() const { return reasons.empty(); }
};

/// Weighs `given` alone for the file `facts` describes; only when strong
/// evidence stands against it are all parts ranked (`catalogue` is asked for
/// then) to name at most `limit` better classes, without strong evidence
/// against them and of `core` when that is given (the viewer shows classic
/// parts only).
PartMisfit misfitOf(const FileFacts& facts, const Part& given, const std::function<const PartCatalogue&()>& catalogue,
                    std::size_t limit, std::optional<CoreKind> core = std::nullopt);

}  // namespace tavik
