// Reaching into a window from a test: its controls, its paths, its printed lines.
#pragma once

#include <string>
#include <vector>

#include <QLineEdit>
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

/// Types a path into the window's box of that name ("Text1", "Text2").
inline void setPath(QWidget& window, const char* box, const std::string& path) {
    child<QLineEdit>(window, box)->setText(QString::fromStdString(path));
}

/// Points the window's paths at `input` and `output`, collects its failure
/// reports in `reports` instead of showing message boxes, and shows it.
inline void prepare(Form& window, const std::string& input, const std::string& output,
                    std::vector<std::string>& reports) {
    window.setErrorReporter([&reports](const QString& message) { reports.push_back(message.toStdString()); });
    setPath(window, "Text1", input);
    setPath(window, "Text2", output);
    window.show();
}

}  // namespace tavik::test
