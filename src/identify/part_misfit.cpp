// Weighing a given part alone first: the whole catalogue is ranked only for a part that does not fit.
#include "identify/part_misfit.h"

#include <optional>

namespace tavik {

namespace {

constexpr std::size_t kReasonsShown = 3;  // the heaviest strong items

}  // namespace

PartMisfit misfitOf(const FileFacts& facts, const Part& given, const std::function<const PartCatalogue&()>& catalogue,
                    std::size_t limit, std::optional<CoreKind> core) {
    PartMisfit misfit;
    PartCatalogue alone;
    alone.parts.push_back(summarisePart(given));
    alone.count();
    const std::vector<Evidence> against = strongEvidenceAgainst(facts, alone, alone.parts.front());
    if (against.empty()) return misfit;
    for (std::size_t i = 0; i < against.size() && i < kReasonsShown; ++i) misfit.reasons += (i > 0 ? "; " : "") + against[i].text;
    const Identification identification = identify(facts, catalogue());
    for (const PartClass* c : betterClasses(identification, alone.parts.front().key, identification.classes.size())) {
        if (misfit.better.size() >= limit) break;
        if (core && c->core != *core) continue;
        const PartSummary& first = *c->parts.front();
        misfit.better.push_back({first.key, first.name, c->partList()});
    }
    return misfit;
}

}  // namespace tavik
