// The main of every windowed program: the application's set-up and its one window.
#include "ui/application.h"

#include <QFont>
#include <QString>

#include "common/process_edge.h"
#include "ui/converter_window.h"
#include "ui/disassembler_window.h"
#include "ui/display_check.h"

namespace tavik {

void setUpApplication(QApplication& app) {
    prepareProcess();
    const QString family = QString::fromUtf8(kFormFontFamily);
    QFont::insertSubstitutions(family, {"IPAPGothic", "IPA Pゴシック", "VL PGothic", "Noto Sans CJK JP"});
    QFont defaultFont(family);
    defaultFont.setPointSizeF(9);
    app.setFont(defaultFont);
}

namespace {

template <typename Window, typename Row>
int runWindow(int& argc, char** argv, const Row& row) {
    if (!checkDisplay(argc, argv)) return 1;
    QApplication app(argc, argv);
    setUpApplication(app);
    Window window(row);
    QStringList paths;  // what is left once Qt has taken its own options
    for (int i = 1; i < argc; ++i) paths.append(QString::fromLocal8Bit(argv[i]));
    window.setPaths(paths);
    window.show();
    return app.exec();
}

}  // namespace

int runDisassemblerProgram(int& argc, char** argv, const DisassemblerConfig& config) {
    return runWindow<DisassemblerWindow>(argc, argv, config);
}

int runConverterProgram(int& argc, char** argv, const Converter& converter) {
    return runWindow<ConverterWindow>(argc, argv, converter);
}

}  // namespace tavik
