// Weighing the document's part against the file, on the loading thread.
#include "view/part_check.h"

#include <optional>

#include "common/byte_source.h"
#include "common/run_error.h"
#include "parts/gputils_catalogue.h"
#include "view/view_document.h"

namespace tavik {

PartMisfit checkPartFit(const std::string& path, const Part& part, WorkControl* control) {
    FileFacts facts;
    try {
        std::uint64_t size = 0;
        const int fd = openRegularFile(path, size);
        ByteSource source = ByteSource::fromDescriptor(fd, path);
        facts = readFileFacts(source);
    } catch (const RunError&) {
        return {};
    }
    if (control != nullptr && control->cancelled) return {};
    std::optional<PartCatalogue> catalogue;  // read only when the part does not fit
    return misfitOf(
        facts, part,
        [&catalogue]() -> const PartCatalogue& {
            if (!catalogue) catalogue = loadPartCatalogue(gputilsFolders(), nullptr);
            return *catalogue;
        },
        kPartSwitches, CoreKind::Classic);
}

}  // namespace tavik
