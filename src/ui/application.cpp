#include "ui/application.h"

#include <csignal>

#include <QFont>
#include <QString>

#include "ui/disassembler_window.h"
#include "ui/display_check.h"
#include "ui/form.h"

namespace tavik {

void setUpApplication(QApplication& app) {
    // A write beyond the file-size limit fails with EFBIG and is reported like
    // any other failed write, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    const QString family = QString::fromUtf8(kFormFontFamily);
    QFont::insertSubstitutions(family, {"IPAPGothic", "IPA Pゴシック", "VL PGothic", "Noto Sans CJK JP"});
    QFont defaultFont(family);
    defaultFont.setPointSizeF(9);
    app.setFont(defaultFont);
}

namespace {

int runWindow(QApplication& app, Form& window) {
    window.show();
    return app.exec();
}

}  // namespace

int runDisassemblerProgram(int& argc, char** argv, std::string_view programName) {
    if (!checkDisplay(argc, argv)) return 1;
    QApplication app(argc, argv);
    setUpApplication(app);
    DisassemblerWindow window(*findConfiguration(programName));
    return runWindow(app, window);
}

int runConverterProgram(int& argc, char** argv, ConverterForm form) {
    if (!checkDisplay(argc, argv)) return 1;
    QApplication app(argc, argv);
    setUpApplication(app);
    ConverterWindow window(std::move(form));
    return runWindow(app, window);
}

}  // namespace tavik
