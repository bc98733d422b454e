#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/form.h"

namespace tavik::test {

/// The lines printed on a window that lie on it, as UTF-8.
inline std::vector<std::string> lines(const Form& window) {
    std::vector<std::string> result;
    for (const QString& line : window.visibleLines()) result.push_back(line.toStdString());
    return result;
}

/// The window's control of that form name (a failed expectation if it has none).
template <typename T>
T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace tavik::test
