// checkDisplay: whether a window program has somewhere to show its window.
#pragma once

namespace tavik {

/// True when a display is set (DISPLAY or WAYLAND_DISPLAY) or a Qt platform
/// is chosen (QT_QPA_PLATFORM or "-platform", offscreen say). Otherwise
/// prints "NAME: no display ..." on standard error, NAME being the program's
/// file name, and returns false; the caller then exits 1 before it makes the
/// QApplication, which would abort.
bool checkDisplay(int argc, char** argv);

}  // namespace tavik
