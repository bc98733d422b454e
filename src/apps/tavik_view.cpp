// tavik-view: the firmware viewer window, `tavik-view [--device PART] [FILE]`.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QCommandLineParser>

#include "common/large_pages.h"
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

void describeArguments(QCommandLineParser& parser, const QCommandLineOption& device) {
    parser.setApplicationDescription("Shows the analysed listing of a PIC16 firmware file (Intel HEX), "
                                     "with a map of the part's memories.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(device);
    parser.addPositionalArgument("FILE", "The Intel HEX file to open.", "[FILE]");
}

}  // namespace

int main(int argc, char** argv) {
    tavik::useLargePagesForHeap();
    tavik::prepareProcess();
    QCoreApplication::setOrganizationName("tavik");
    QCoreApplication::setApplicationName("tavik-view");
    QCoreApplication::setApplicationVersion(TAVIK_VERSION);
    const QCommandLineOption device("device", "The part the file is for (tavik-cli devices lists them).", "PART");
    {
        // --help and --version are answered without a display: a plain
        // QCoreApplication prints them. Arguments this first look cannot
        // read (Qt's own, say) are left to the parse below.
        QStringList arguments;
        for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
        QCommandLineParser parser;
        describeArguments(parser, device);
        const bool parsed = parser.parse(arguments);
        const bool help = parsed && (parser.isSet("help") || parser.isSet("help-all"));
        if (help || (parsed && parser.isSet("version"))) {
            QCoreApplication app(argc, argv);
            if (help) parser.showHelp(0);
            parser.showVersion();
        }
    }
    if (!tavik::checkDisplay(argc, argv)) return 1;
    QApplication app(argc, argv);

    QCommandLineParser parser;
    describeArguments(parser, device);
    if (!parser.parse(QApplication::arguments())) {
        std::fprintf(stderr, "tavik-view: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet("help")) parser.showHelp(0);
    if (parser.isSet("version")) parser.showVersion();
    tavik::PartHandle part;  // built in, or read from gputils' files and kept for the run
    if (parser.isSet(device)) {
        const std::string name = parser.value(device).toStdString();
        try {
            part = tavik::lookupPart(name);
        } catch (const tavik::PartDataError& error) {
            std::fprintf(stderr, "tavik-view: %s\n", error.what());
            return 1;
        }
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
    if (!parser.positionalArguments().isEmpty()) {
        window.openFile(rawArgument(argc, argv, parser.positionalArguments().front()), part.get());
    }
    return app.exec();
}
