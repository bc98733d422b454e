#pragma once

#include <functional>
#include <string>

#include "common/default_paths.h"
#include "ui/form.h"

namespace tavik {

/// What sets one converter's window apart: its texts and its run.
struct ConverterForm {
    const char* inputCaption;   // Label1
    const char* outputCaption;  // Label2
    DefaultPaths paths;         // Text1 and Text2
    const char* note = nullptr; // Label3, where the window has one
    /// The run of one START: input path, output path, the window's surface.
    std::function<void(const std::string&, const std::string&, PrintSurface&)> run;
};

/// The window of unhex, wordjoin, wordsplit and mkhex: two paths and START.
class ConverterWindow : public Form {
    Q_OBJECT
public:
    explicit ConverterWindow(ConverterForm form, QWidget* parent = nullptr);

    /// The run of a press of START.
    void start();

private:
    ConverterForm form_;
    QLineEdit* inputPathEdit_;
    QLineEdit* outputPathEdit_;
};

/// The four converters' forms.
ConverterForm wordjoinForm();
ConverterForm wordsplitForm();
ConverterForm unhexForm();
ConverterForm mkhexForm();

}  // namespace tavik
