// checkDisplay: whether a window program has somewhere to show its window.
#include "ui/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tavik {

bool checkDisplay(int argc, char** argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as not set.
        if (value != nullptr && *value != '\0') return true;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform") return true;  // Qt takes either
    }
    const std::string_view path = argc > 0 ? argv[0] : "tavik";
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name stays;
    // "/usr/bin/tool" becomes "tool".
    const std::string_view name = path.substr(path.rfind('/') + 1);
    std::fprintf(stderr, "%.*s: no display to show the window on; " TAVIK_CLI_NAME " runs the same job without one\n",
                 static_cast<int>(name.size()), name.data());
    return false;
}

}  // namespace tavik
