// ConverterWindow: the window of unhex, wordjoin, wordsplit and mkhex.
#pragma once

#include "convert/converters.h"
#include "ui/form.h"

namespace tavik {

/// The window of a converter: two paths and START; the converter's row gives
/// its captions, its note, its start paths and its run.
class ConverterWindow : public Form {
    Q_OBJECT
public:
    explicit ConverterWindow(const Converter& converter, QWidget* parent = nullptr);

protected:
    void runJob(const std::string& inputPath, const std::string& outputPath, PrintSurface& surface) override;

private:
    const Converter& converter_;
};

}  // namespace tavik
