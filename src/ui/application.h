#pragma once

#include <QApplication>

namespace tavik {

/// What every windowed program sets up before it opens its form: the font
/// substitutes for the forms' faces and the forms' default font.
void setUpApplication(QApplication& app);

}  // namespace tavik
