// tavik-cli: every job of the toolkit's windows, for scripts and batch use.
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "common/print_surface.h"
#include "common/process_edge.h"
#include "common/run_error.h"
#include "convert/converters.h"
#include "disasm/disassemble.h"
#include "disasm/profiles/disassembler_programs.h"
#include "firmware/check_report.h"
#include "parts/parts.h"

namespace {

using namespace tavik;

// The lines a window would print on its surface, as UTF-8 on standard output.
// An echo that cannot be written fails the run before its output is put in
// place.
class EchoSurface final : public TextSurface {
public:
    void flush() override {
        if (std::fflush(stdout) != 0) fail(errno);
    }

protected:
    void lineDone(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        if (std::ferror(stdout)) fail(errno);
    }

private:
    [[noreturn]] static void fail(int errorNumber) {
        throw RunError::fromErrno("standard output", "cannot write the echo", errorNumber);
    }
};

struct Paths {
    std::string input;
    std::string output;
};

void addPaths(CLI::App& command, Paths& paths) {
    command.add_option("INPUT", paths.input, "input file, - for standard input")->capture_default_str();
    command.add_option("OUTPUT", paths.output, "output file, - for standard output")->capture_default_str();
}

// One subcommand: its run once its options are parsed (returning the exit
// status, or throwing a RunError), and whether --echo was given (never, where
// it has no --echo).
struct Command {
    CLI::App* app;
    std::function<int(PrintSurface& surface)> run;
    std::shared_ptr<const bool> echo = std::make_shared<bool>(false);
};

// "text, csv (csv file) or asm (forASSEMBLER)": each layout's name, and its
// caption in the window where that differs.
std::string layoutHelp() {
    std::string help;
    for (std::size_t i = 0; i < kListingLayouts.size(); ++i) {
        const ListingLayout& layout = kListingLayouts[i];
        if (i > 0) help += i + 1 == kListingLayouts.size() ? " or " : ", ";
        help += layout.cliName;
        if (layout.caption != layout.cliName) help += " (" + std::string(layout.caption) + ")";
    }
    return help;
}

Command addDisasm(CLI::App& app) {
    struct Options {
        Paths paths{kDisasmPaths.input, kDisasmPaths.output};
        std::string program{kDisassemblerConfigs.front()->programName};
        std::string layout{kListingLayouts.front().cliName};
        std::string encoding{kListingEncodings.front().first};
        bool echo = false;
    };
    auto options = std::make_shared<Options>();
    std::vector<std::string> programNames;
    for (const DisassemblerConfig* config : kDisassemblerConfigs) programNames.emplace_back(config->programName);
    auto layouts = std::make_shared<std::map<std::string, const ListingSettings*>>();
    for (const ListingLayout& layout : kListingLayouts) layouts->emplace(layout.cliName, &layout.settings);
    auto encodings = std::make_shared<std::map<std::string, ListingEncoding>>();
    for (const auto& [name, encoding] : kListingEncodings) encodings->emplace(name, encoding);

    CLI::App* disasm = app.add_subcommand("disasm", "INHX8M file to an annotated listing");
    disasm->add_option("--program", options->program, "the disassembler program: its device and label set")
        ->check(CLI::IsMember(programNames))
        ->capture_default_str();
    disasm->add_option("--layout", options->layout, layoutHelp())->check(CLI::IsMember(*layouts))->capture_default_str();
    disasm->add_option("--encoding", options->encoding, "the listing's character set: sjis (code page 932) or utf8")
        ->check(CLI::IsMember(*encodings))
        ->capture_default_str();
    disasm->add_flag("--echo", options->echo, "print the record and listing echo the window shows");
    addPaths(*disasm, options->paths);
    return {disasm,
            [=](PrintSurface& surface) {
                disassemble(options->paths.input, options->paths.output, *findConfiguration(options->program),
                            *layouts->at(options->layout), encodings->at(options->encoding), surface);
                return 0;
            },
            {options, &options->echo}};
}

Command addConverter(CLI::App& app, const Converter& converter) {
    struct Options {
        Paths paths;
        bool echo = false;
    };
    auto options = std::make_shared<Options>(Options{{converter.paths.input, converter.paths.output}});
    CLI::App* command = app.add_subcommand(std::string(converter.name), std::string(converter.summary));
    if (!converter.echoHelp.empty()) command->add_flag("--echo", options->echo, std::string(converter.echoHelp));
    addPaths(*command, options->paths);
    return {command,
            [=, &converter](PrintSurface& surface) {
                converter.run(options->paths.input, options->paths.output, surface);
                return 0;
            },
            {options, &options->echo}};
}

// Whole firmware files and the parts they are for.
Command addCheck(CLI::App& app) {
    struct Options {
        std::vector<std::string> files;
        std::string device;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* check = app.add_subcommand("check", "read whole Intel HEX files and say what is wrong with them");
    check->add_option("--device", options->device, "the part: 16f877a, pic16f877a or PIC16F877A")
        ->check(CLI::Validator([](std::string& name) { return partNameProblem(name); }, "PART"));
    check->add_flag("--json", options->json, "one JSON array, an object per file");
    check->add_option("FILE", options->files, "Intel HEX files (INHX8M or INHX32), - for standard input")->required();
    return {check, [=](PrintSurface&) { return runCheck(options->files, options->device, options->json); }};
}

Command addDevices(CLI::App& app) {
    return {app.add_subcommand("devices", "the parts known, with their memory sizes"),
            [](PrintSurface&) { return runDevices(); }};
}

}  // namespace

int main(int argc, char** argv) {
    prepareProcess();

    CLI::App app{"tavik-cli: PIC16 mid-range disassembler and word-list converters"};
    app.set_version_flag("--version", std::string("tavik-cli ") + TAVIK_VERSION);
    app.require_subcommand(1);

    std::vector<Command> commands{addDisasm(app)};
    for (const Converter* converter : kConverters) commands.push_back(addConverter(app, *converter));
    commands.push_back(addDevices(app));
    commands.push_back(addCheck(app));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }

    EchoSurface echo;
    NullSurface quiet;
    int status = 0;
    const std::optional<std::string> failure = failureOf([&] {
        for (const Command& command : commands) {
            if (command.app->parsed()) status = command.run(*command.echo ? static_cast<PrintSurface&>(echo) : quiet);
        }
    });
    if (failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "tavik-cli: %s\n", failure->c_str());
        return 1;
    }
    return std::fflush(stdout) == 0 ? status : 1;
}
