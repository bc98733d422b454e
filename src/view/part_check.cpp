// Weighing the document's part against the file, on the loading thread.
#include "view/part_check.h"

#include <functional>
#include <optional>

#include "common/byte_source.h"
#include "common/run_error.h"
#include "parts/gputils_catalogue.h"
#include "view/view_document.h"

namespace tavik {

namespace {

// Thrown through the reading when the window asks it to stop.
struct Stopped {};

}  // namespace

PartMisfit checkPartFit(const std::string& path, const Part& part, WorkControl* control) {
    FileFacts facts;
    try {
        std::uint64_t size = 0;
        const int fd = openRegularFile(path, size);
        std::function<void(std::uint64_t)> onRead;
        if (control != nullptr) {
            onRead = [control](std::uint64_t) {
                if (control->cancelled) throw Stopped{};
            };
        }
        ByteSource source = ByteSource::fromDescriptor(fd, path, std::move(onRead));
        facts = readFileFacts(source);
    } catch (const RunError&) {
        return {};
    } catch (const Stopped&) {
        return {};
    }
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
