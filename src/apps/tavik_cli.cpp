// tavik-cli: every job of the toolkit's windows, for scripts and batch use.
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "common/default_paths.h"
#include "common/print_surface.h"
#include "common/run_error.h"
#include "convert/mkhex.h"
#include "convert/wordjoin.h"
#include "convert/wordsplit.h"
#include "disasm/disassemble.h"
#include "firmware/check_report.h"
#include "image/load_hex_image.h"
#include "listing/list_command.h"
#include "parts/parts.h"

namespace {

using namespace tavik;

// The lines a window would print on its surface, as UTF-8 on standard output.
class EchoSurface final : public TextSurface {
protected:
    void lineDone(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

// Where the echo goes without --echo: nowhere, at no cost.
class QuietSurface final : public PrintSurface {
public:
    void printItem(std::string_view) override {}
    void nextZone() override {}
    void endLine() override {}
    bool shows() const override { return false; }
};

struct Paths {
    std::string input;
    std::string output;
};

void addPaths(CLI::App& command, Paths& paths) {
    command.add_option("INPUT", paths.input, "input file, - for standard input")->capture_default_str();
    command.add_option("OUTPUT", paths.output, "output file, - for standard output")->capture_default_str();
}

// A converter that reads one file and writes one, and prints nothing.
struct PlainConverter {
    const char* name;
    const char* description;
    Paths paths;
    void (*run)(const std::string& input, const std::string& output);
    CLI::App* command = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    // A write beyond the file-size limit fails with EFBIG and is reported like
    // any other failed write, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);

    CLI::App app{"tavik-cli: PIC16 mid-range disassembler and word-list converters"};
    app.set_version_flag("--version", std::string("tavik-cli ") + TAVIK_VERSION);
    app.require_subcommand(1);

    Paths unhexPaths{kUnhexPaths.input, kUnhexPaths.output};
    bool unhexEcho = false;
    CLI::App* unhex = app.add_subcommand("unhex", "INHX8M file to a 1024-line HexHLo word list");
    unhex->add_flag("--echo", unhexEcho, "print the record echo the window shows");
    addPaths(*unhex, unhexPaths);

    Paths disasmPaths{kDisasmPaths.input, kDisasmPaths.output};
    std::string program = "tavik";
    std::string layout = "text";
    std::string encoding = "sjis";
    bool disasmEcho = false;
    std::vector<std::string> programNames;
    for (const DisassemblerConfig& config : kDisassemblerConfigs) programNames.emplace_back(config.programName);
    const std::map<std::string, const ListingSettings*> layouts{
        {"text", &kTextLayout}, {"csv", &kCsvLayout}, {"asm", &kAssemblerLayout}};
    const std::map<std::string, ListingEncoding> encodings{
        {"sjis", ListingEncoding::ShiftJis}, {"utf8", ListingEncoding::Utf8}};
    CLI::App* disasm = app.add_subcommand("disasm", "INHX8M file to an annotated listing");
    disasm->add_option("--program", program, "the disassembler program: its device and label set")
        ->check(CLI::IsMember(programNames))
        ->capture_default_str();
    disasm->add_option("--layout", layout, "text, csv (csv file) or asm (forASSEMBLER)")
        ->check(CLI::IsMember(layouts))
        ->capture_default_str();
    disasm->add_option("--encoding", encoding, "the listing's character set: sjis (code page 932) or utf8")
        ->check(CLI::IsMember(encodings))
        ->capture_default_str();
    disasm->add_flag("--echo", disasmEcho, "print the record and listing echo the window shows");
    addPaths(*disasm, disasmPaths);

    PlainConverter converters[] = {
        {"wordjoin", "HexHLo word list to a HexHLr run (line ends and spaces dropped)",
         {kWordjoinPaths.input, kWordjoinPaths.output}, wordjoin},
        {"wordsplit", "HexHLr run to a HexHLo word list (four characters a line)",
         {kWordsplitPaths.input, kWordsplitPaths.output}, wordsplit},
        {"mkhex", "word list to the 128 INHX8M data records of words 0 to 1023 (needs 1024 words)",
         {kMkhexPaths.input, kMkhexPaths.output}, mkhex},
    };
    for (PlainConverter& converter : converters) {
        converter.command = app.add_subcommand(converter.name, converter.description);
        addPaths(*converter.command, converter.paths);
    }

    // Whole firmware files and the parts they are for.
    std::vector<std::string> checkFiles;
    std::string checkDevice;
    bool checkJson = false;
    CLI::App* devices = app.add_subcommand("devices", "the parts known, with their memory sizes");
    CLI::App* check = app.add_subcommand("check", "read whole Intel HEX files and say what is wrong with them");
    check->add_option("--device", checkDevice, "the part: 16f877a, pic16f877a or PIC16F877A")
        ->check(CLI::Validator([](std::string& name) { return partNameProblem(name); }, "PART"));
    check->add_flag("--json", checkJson, "one JSON array, an object per file");
    check->add_option("FILE", checkFiles, "Intel HEX files (INHX8M or INHX32), - for standard input")->required();

    // The analysed listing of a whole firmware file.
    std::string listDevice;
    std::string listFormat = "text";
    Paths listPaths{"", "-"};
    CLI::App* list = app.add_subcommand("list", "the analysed listing of a whole Intel HEX file: registers, bits and "
                                                "branch targets named for the part");
    list->add_option("--device", listDevice, "the part (required): 16f877a, pic16f877a or PIC16F877A")
        ->check(CLI::Validator([](std::string& name) { return partNameProblem(name); }, "PART"));
    list->add_option("--format", listFormat, "text, json, csv or source")
        ->check(CLI::IsMember({"text", "json", "csv", "source"}))
        ->capture_default_str();
    list->add_option("INPUT", listPaths.input, "Intel HEX file (INHX8M or INHX32), - for standard input")->required();
    list->add_option("OUTPUT", listPaths.output, "output file, - for standard output")->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }

    if (devices->parsed()) return runDevices();
    if (check->parsed()) return runCheck(checkFiles, checkDevice, checkJson);
    if (list->parsed()) return runList(listDevice, listFormat, listPaths.input, listPaths.output);

    EchoSurface echo;
    QuietSurface quiet;
    try {
        if (unhex->parsed()) {
            PrintSurface& surface = unhexEcho ? static_cast<PrintSurface&>(echo) : quiet;
            loadHexImage(unhexPaths.input, unhexPaths.output, surface);
        }
        if (disasm->parsed()) {
            PrintSurface& surface = disasmEcho ? static_cast<PrintSurface&>(echo) : quiet;
            disassemble(disasmPaths.input, disasmPaths.output, *findConfiguration(program), *layouts.at(layout),
                        encodings.at(encoding), surface);
        }
        for (const PlainConverter& converter : converters) {
            if (converter.command->parsed()) converter.run(converter.paths.input, converter.paths.output);
        }
    } catch (const RunError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "tavik-cli: %s\n", error.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
