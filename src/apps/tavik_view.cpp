// tavik-view: the firmware viewer window, `tavik-view [--device PART] [FILE]`.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QCommandLineParser>

#include "common/process_edge.h"
#include "parts/parts.h"
#include "ui/display_check.h"
#include "view/viewer_window.h"

namespace {

// The bytes of the command-line argument Qt decoded as `decoded`: a file name
// that is not UTF-8 cannot pass through QString unchanged.
std::string rawArgument(int argc, char** argv, const QString& decoded) {
    for (int i = argc - 1; i >= 1; --i) {
        if (QString::fromLocal8Bit(argv[i]) == decoded) return argv[i];
    }
    return decoded.toLocal8Bit().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    tavik::prepareProcess();
    if (!tavik::checkDisplay(argc, argv)) return 1;
    QApplication app(argc, argv);
    QApplication::setOrganizationName("tavik");
    QApplication::setApplicationName("tavik-view");
    QApplication::setApplicationVersion(TAVIK_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Shows the analysed listing of a PIC16 firmware file (Intel HEX), "
                                     "with a map of the part's memories.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption device("device", "The part the file is for (tavik-cli devices lists them).", "PART");
    parser.addOption(device);
    parser.addPositionalArgument("FILE", "The Intel HEX file to open.", "[FILE]");
    if (!parser.parse(QApplication::arguments())) {
        std::fprintf(stderr, "tavik-view: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet("help")) parser.showHelp(0);
    if (parser.isSet("version")) parser.showVersion();
    const tavik::Part* part = nullptr;
    if (parser.isSet(device)) {
        const std::string name = parser.value(device).toStdString();
        part = tavik::findPart(name);
        if (part == nullptr) {
            std::fprintf(stderr, "tavik-view: %s\n", tavik::partNameProblem(name).c_str());
            return 2;
        }
    }
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "tavik-view: one file at a time\n");
        return 2;
    }

    tavik::ViewerWindow window;
    window.show();
    // Read on a thread of its own while the window shows: a large file, or
    // one that is no regular file, never holds the window.
    if (!parser.positionalArguments().isEmpty()) window.openFile(rawArgument(argc, argv, parser.positionalArguments().front()), part);
    return app.exec();
}
