// tavik-cli: every job of the toolkit's windows, for scripts and batch use.
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "common/atomic_output.h"
#include "common/json_text.h"
#include "common/large_pages.h"
#include "common/print_surface.h"
#include "common/process_edge.h"
#include "common/run_error.h"
#include "convert/converters.h"
#include "disasm/disassemble.h"
#include "disasm/profiles/device_profile.h"
#include "disasm/profiles/disassembler_programs.h"
#include "image/load_hex_image.h"
#include "listing/check_report.h"
#include "listing/list_command.h"
#include "listing/list_writers.h"
#include "parts/gputils_part.h"
#include "listing/names_command.h"
#include "identify/identify_report.h"
#include "parts/parts.h"

namespace {

using namespace tavik;

// The lines a window would print on its surface, as UTF-8 on standard output.
// An echo that cannot be written fails the run before its output is put in
// place.
class EchoSurface final : public TextSurface {
public:
    // Stdio buffers what lineDone writes, so a full disk or a closed pipe may show up only here.
    // errno is handed to fail at once, before another library call can change it.
    void flush() override {
        if (std::fflush(stdout) != 0) fail(errno);
    }

protected:
    void lineDone(const std::string& line) override {
        // Neither call's result is looked at: the stream's error indicator stays set once a write
        // has failed, so the one ferror below covers both the text and the line end.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        if (std::ferror(stdout)) fail(errno);
    }

private:
    // The RunError leaves the command's run as an exception. A commit that would have followed is
    // skipped, and main's failureOf turns the exception into the message and exit status 1.
    [[noreturn]] static void fail(int errorNumber) {
        throw RunError::fromErrno("standard output", "cannot write the echo", errorNumber);
    }
};

// Standard error, each line after `prefix`: "tavik-cli: " before a failure,
// "tavik-cli list: " before what a command did otherwise than asked, nothing
// before a diagnostic (editors read those as compilers print them).
class StandardError final : public ByteSink {
public:
    explicit StandardError(std::string prefix = {}) : prefix_(std::move(prefix)) {}

    // Cuts the bytes into pieces that each end at a newline or at the end of the input, and writes
    // the prefix only where a line begins. With the prefix "tavik-cli list: ", write("a") and then
    // write("b\nc\n") give "tavik-cli list: ab" and "tavik-cli list: c". An empty write prints
    // nothing, not even the prefix.
    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            if (atLineStart_) std::fwrite(prefix_.data(), 1, prefix_.size(), stderr);
            const std::size_t end = bytes.find('\n');
            // The newline belongs to the piece it ends. Without one the rest of the bytes is the
            // piece, and the line stays open for the next call.
            const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
            std::fwrite(bytes.data(), 1, length, stderr);
            atLineStart_ = end != std::string_view::npos;
            bytes.remove_prefix(length);
        }
    }
    using ByteSink::write;

private:
    std::string prefix_;
    // Kept between calls, so a line may be written in several parts. Each object knows only its
    // own lines: a message has to end with a newline before another StandardError writes, or the
    // two run together on one line.
    bool atLineStart_ = true;
};

constexpr std::string_view kProgram = "tavik-cli";

// "tavik-cli: " or "tavik-cli list: ".
std::string prefixOf(std::string_view command = {}) {
    return std::string(kProgram) + (command.empty() ? "" : " ") + std::string(command) + ": ";
}

// Runs a command that writes to standard output, all of it or, when it
// throws (main says what went wrong), nothing.
int withStandardOutput(const std::function<int(ByteSink& out)>& run) {
    // The commit depends on run returning, not on the status it returns: a report that ends in
    // status 1 is still put out whole. Only an exception passes the commit by.
    AtomicOutput out("-");
    const int status = run(out);
    out.commit();
    return status;
}

struct Paths {
    std::string input;
    std::string output;
};

// The options are bound to the strings in `paths` by reference, so these must live until parsing
// is over; the callers keep them in a shared Options. They must also hold their defaults already,
// since capture_default_str copies the present values into the help.
void addPaths(CLI::App& command, Paths& paths) {
    command.add_option("INPUT", paths.input, "input file, - for standard input")->capture_default_str();
    command.add_option("OUTPUT", paths.output, "output file, - for standard output")->capture_default_str();
}

// One subcommand: its run once its options are parsed (returning the exit
// status, or throwing a RunError), and whether --echo was given (never, where
// it has no --echo).
struct Command {
    // Not owned: the CLI::App given to the add functions owns its subcommands, so a Command may be
    // used only while that App lives.
    CLI::App* app;
    std::function<int(PrintSurface& surface)> run;
    // Shared rather than copied, because the flag is set only when the command line is parsed,
    // after the Command was made. Where nothing is given here the Command has a false of its own.
    std::shared_ptr<const bool> echo = std::make_shared<bool>(false);
};

// "text, csv (csv file) or asm (forASSEMBLER)": each layout's name, and its
// caption in the window where that differs.
std::string layoutHelp() {
    std::string help;
    for (std::size_t i = 0; i < kListingLayouts.size(); ++i) {
        const ListingLayout& layout = kListingLayouts[i];
        // The separator goes before every name but the first. Of three names the second gets ", "
        // and the third " or ", which reads "a, b or c".
        if (i > 0) help += i + 1 == kListingLayouts.size() ? " or " : ", ";
        help += layout.cliName;
        if (layout.caption != layout.cliName) help += " (" + std::string(layout.caption) + ")";
    }
    return help;
}

// "the disassembler program: tavik, tavik-r1, tavik-r2 for the PIC16F84; ...":
// the programs of each part, in the table's order.
std::string programHelp() {
    std::string help = "the disassembler program: its device and label set (";
    std::string_view part;
    // `part` is the part of the program before, empty at the start. A change of part closes the
    // group with " for the PIC16...; ", the same part again only adds a comma, and the last group
    // is closed by the return. This needs the programs of one part to stand next to each other in
    // the table: a part that came back later would get a second group.
    for (const DisassemblerConfig* config : kDisassemblerConfigs) {
        if (config->profile->name != part && !part.empty()) help += " for the PIC16" + std::string(part) + "; ";
        if (config->profile->name == part) help += ", ";
        part = config->profile->name;
        help += config->programName;
    }
    return help + " for the PIC16" + std::string(part) + "; the -r programs name the robot firmware's RAM cells)";
}

// The listing is what the windows write; where the input meant more than
// that, say so on standard error and where to look instead.
void tellWhatTheListingLeavesOut(const std::string& input, const HexImageNotes& notes) {
    const std::string name = input == "-" ? "standard input" : quotedName(input);
    // The number with its noun: 1 gives "1 word", 3 gives "3 words".
    const auto count = [](long number, const char* one, const char* many) {
        return std::to_string(number) + " " + (number == 1 ? one : many);
    };
    // Standard output is buffered and standard error usually is not. Emptying the buffer first
    // keeps the warnings after the echo when both go to one terminal.
    std::fflush(stdout);
    if (notes.records == 0) {
        std::fprintf(stderr,
                     "tavik-cli: %s: warning: no Intel HEX record in the file, so every word is 3FFF "
                     "(tavik-cli check tells what the file holds)\n",
                     name.c_str());
    }
    // Warnings only: the function returns nothing and addDisasm's run still ends in status 0, so a
    // script has to read standard error to learn of words left out.
    if (notes.wordsBeyondImage > 0) {
        std::fprintf(stderr,
                     "tavik-cli: %s: warning: %s of program memory after word 1023 not listed "
                     "(tavik-cli list --device PART lists the whole program)\n",
                     name.c_str(), count(notes.wordsBeyondImage, "word", "words").c_str());
    }
    if (notes.otherTypeRecords > 0) {
        std::fprintf(stderr,
                     "tavik-cli: %s: warning: %s of a type other than 00 and 01 read as data, the first on line %ld "
                     "(INHX32's address records are type 04; tavik-cli check and tavik-cli list read them as "
                     "they are)\n",
                     name.c_str(), count(notes.otherTypeRecords, "record", "records").c_str(),
                     notes.firstOtherTypeLine);
    }
}

Command addDisasm(CLI::App& app) {
    struct Options {
        Paths paths{kDisasmPaths.input, kDisasmPaths.output};
        std::string program{kDisassemblerConfigs.front()->programName};
        std::string layout{kListingLayouts.front().cliName};
        std::string encoding{kListingEncodings.front().first};
        bool echo = false;
    };
    // On the heap and shared, because parsing fills these in after addDisasm has returned and the
    // run reads them later still. The options hold references into the object and the closure
    // holds a share of it; a local Options would be gone by then.
    auto options = std::make_shared<Options>();
    std::vector<std::string> programNames;
    for (const DisassemblerConfig* config : kDisassemblerConfigs) programNames.emplace_back(config->programName);
    // The keys serve IsMember as the names allowed, and the run looks the parsed name up in the
    // same map. Name and settings therefore cannot drift apart when a layout is added to the
    // table.
    auto layouts = std::make_shared<std::map<std::string, const ListingSettings*>>();
    for (const ListingLayout& layout : kListingLayouts) layouts->emplace(layout.cliName, &layout.settings);
    auto encodings = std::make_shared<std::map<std::string, ListingEncoding>>();
    for (const auto& [name, encoding] : kListingEncodings) encodings->emplace(name, encoding);

    CLI::App* disasm = app.add_subcommand("disasm", "INHX8M file to an annotated listing");
    disasm->add_option("--program", options->program, programHelp())
        ->check(CLI::IsMember(programNames))
        ->capture_default_str();
    disasm->add_option("--layout", options->layout, layoutHelp())->check(CLI::IsMember(*layouts))->capture_default_str();
    disasm->add_option("--encoding", options->encoding, "the listing's character set: sjis (code page 932) or utf8")
        ->check(CLI::IsMember(*encodings))
        ->capture_default_str();
    disasm->add_flag("--echo", options->echo, "print the record and listing echo the window shows");
    addPaths(*disasm, options->paths);
    // The last member shares ownership of the whole Options while it points at its echo field, so
    // main can read the flag after parsing without knowing the Options type.
    return {disasm,
            [=](PrintSurface& surface) {
                HexImageNotes notes;
                // The look-ups rely on the IsMember checks above: at() would throw for a name
                // outside its map, and the result of findConfiguration is dereferenced unchecked.
                // The defaults come from the first rows of the same tables, so they pass as well.
                disassemble(options->paths.input, options->paths.output, *findConfiguration(options->program),
                            *layouts->at(options->layout), encodings->at(options->encoding), surface, &notes);
                // Reached only when disassemble has returned: a failed run throws past it and
                // prints its failure without these warnings.
                tellWhatTheListingLeavesOut(options->paths.input, notes);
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
    // A converter without echo help gets no --echo at all. Its flag then stays false, and main
    // runs it with the quiet surface.
    if (!converter.echoHelp.empty()) command->add_flag("--echo", options->echo, std::string(converter.echoHelp));
    addPaths(*command, options->paths);
    // `converter` is captured by reference while the options are shared, so the converter has to
    // outlive the Command. main passes the entries kConverters points to, not copies of its own.
    return {command,
            [=, &converter](PrintSurface& surface) {
                converter.run(options->paths.input, options->paths.output, surface);
                return 0;
            },
            {options, &options->echo}};
}

// --device: a built-in part or one in gputils' files, looked up once, here,
// and kept in `part`. A part name without data is reported as "--device
// NAME: no gputils data for ...".
CLI::Validator partValidator(PartHandle& part) {
    // CLI11 takes an empty string for a valid value and any other string for the reason it is
    // refused. `part` is captured by reference and written during parsing, so it must belong to an
    // object that lives as long as the option; the callers pass a member of their shared Options.
    // Without --device the validator stores nothing and the handle stays null, which the commands
    // read as "no part given".
    return CLI::Validator(
        [&part](std::string& name) {
            try {
                part = lookupPart(name);
            } catch (const PartDataError& error) {
                // Part data that is there but cannot be used becomes a refused option value, so it
                // ends as a usage error with status 2 and not as a failed run.
                return std::string(error.what());
            }
            if (part != nullptr) return std::string();
            const std::string problem = partNameProblem(name);
            // Matches the beginning of partNameProblem's own text, so the two wordings have to
            // change together. Throwing, where the other problems are returned, lets the message
            // carry the name that was typed; main then takes off the extra "--device: " put before
            // it.
            if (problem.rfind("no gputils data", 0) == 0) throw CLI::ValidationError("--device " + name, problem);
            return problem;
        },
        "PART");
}

constexpr const char* kDeviceHelp =
    "16f887, pic16f887, PIC16F887 or p16f887 (built in, or read from gputils' part files)";

// Whole firmware files and the parts they are for.
Command addCheck(CLI::App& app) {
    struct Options {
        std::vector<std::string> files;
        std::string device;
        PartHandle part;  // keeps a part read from gputils' files alive
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* check = app.add_subcommand("check", "read whole Intel HEX files and say what is wrong with them");
    check->add_option("--device", options->device, "the part (identified from each file when not given): " +
                                                       std::string(kDeviceHelp))
        ->check(partValidator(options->part));
    check->add_flag("--json", options->json, "one JSON array, an object per file");
    check->add_option("FILE", options->files, "Intel HEX files (INHX8M or INHX32), - for standard input")->required();
    // The run keeps two channels to standard error: failures begin with the program's name,
    // warnings have no prefix. The sinks, the catalogue and the chooser are locals captured by
    // reference, which holds because the report is finished before this closure returns.
    return {check, [=](PrintSurface&) {
                StandardError failures(prefixOf());
                StandardError warnings;
                PartCatalogueOnce catalogue(&failures);
                const std::string command = std::string(kProgram) + " check";
                const CheckPartChooser choose = [&](const std::string& file) {
                    return checkPartFor(file, options->part, command, catalogue);
                };
                return withStandardOutput([&](ByteSink& out) {
                    // A null part here means that --device was not given; `choose` is there to
                    // find a part file by file. The status returned passes through
                    // withStandardOutput and becomes the exit status.
                    return writeCheckReport(options->files, options->part.get(),
                                            options->json ? CheckFormat::Json : CheckFormat::Text, out, failures, choose,
                                            &warnings);
                });
            }};
}

// "16f84, 16f84a, ...": the built-in parts, in the table's order.
std::string builtInPartKeys() {
    std::string keys;
    for (const Part* part : kParts) keys += (keys.empty() ? "" : ", ") + std::string(part->key);
    return keys;
}

// The analysed listing of a whole firmware file. Every positional argument is
// an input, so that a second one (`list fw.hex out.txt`, or a glob of two
// files) is a usage error rather than a file written over; the listing goes
// to standard output or to -o FILE.
Command addList(CLI::App& app) {
    struct Options {
        std::string device;
        PartHandle part;  // keeps a part read from gputils' files alive
        // The name is what the parser stores and the help shows, `format` is what the run uses.
        // Both start at the first row, so they agree when --format is not given; when it is, the
        // each() callback moves `format` along with the name.
        std::string formatName{kListingFormats.front().name};
        const ListingFormat* format = &kListingFormats.front();
        std::vector<std::string> inputs;
        std::string output{"-"};
        NamesChoice names;
        bool noNames = false;
    };
    auto options = std::make_shared<Options>();
    std::vector<std::string> formats;
    std::string formatHelp;
    for (const ListingFormat& format : kListingFormats) {
        formats.emplace_back(format.name);
        formatHelp += (formatHelp.empty() ? "" : "; ") + std::string(format.name) + ": " + std::string(format.description);
    }
    CLI::App* list = app.add_subcommand("list", "the analysed listing of a whole Intel HEX file: registers, bits and "
                                                "branch targets named for the part");
    list->add_option("--device", options->device, "the part (identified from the file when not given): " +
                                                      std::string(kDeviceHelp))
        ->check(partValidator(options->part));
    list->add_option("--format", options->formatName, formatHelp)
        ->check(CLI::IsMember(formats))
        ->each([options](const std::string& name) { options->format = findListingFormat(name); })
        ->capture_default_str();
    list->add_option("-o,--output", options->output,
                     "the file to write the listing to (put in place only when complete; never one of the inputs); "
                     "- for standard output")
        ->capture_default_str();
    CLI::Option* namesFile = list->add_option("--names", options->names.path,
                                              "read names and comments from this file instead of FILE.tavik.json");
    // Asking for a names file and for no names at once is a usage error, so neither option
    // silently wins over the other.
    list->add_flag("--no-names", options->noNames, "ignore FILE.tavik.json")->excludes(namesFile);
    list->add_option("FILE", options->inputs, "the one Intel HEX file (INHX8M or INHX32), - for standard input; the listing goes to -o FILE")
        ->required();
    // Runs while the command line is still being parsed. The exception is a CLI::ParseError, so
    // main reports it as wrong usage with status 2 before any input is read or output written.
    // `required` has already seen to at least one input, which is why the run may take front().
    list->final_callback([options] {
        if (options->inputs.size() > 1) {
            throw CLI::ValidationError("list reads one FILE and writes the listing to standard output; " +
                                       quotedName(options->inputs[1]) +
                                       " would be a second input: name an output file with -o FILE (--output FILE)");
        }
    });
    return {list, [=](PrintSurface&) {
                StandardError refusal(prefixOf("list"));
                StandardError diagnostics;
                const std::string& input = options->inputs.front();
                PartCatalogueOnce catalogue(&refusal);
                const std::string command = std::string(kProgram) + " list";
                // A part given is weighed against the file from the listing's own reading.
                PartChoice choice;
                // A part given is taken as it is, without identification. Only without one does
                // choosePart look at the input, and it may come back with no part at all.
                if (options->part != nullptr) {
                    choice.part = options->part;
                } else {
                    choice = choosePart(input, nullptr, command, catalogue);
                }
                // Left empty when the part was identified from the file, since there is then no
                // choice of the user's to weigh. The callback set below refers to locals of this
                // run, so it must not be kept beyond the listFirmware call.
                BeforeDiagnostics warnGiven;
                if (options->part != nullptr) {
                    warnGiven = [&](const LoadedFirmware* loaded, const Analysis* analysis) {
                        for (const std::string& warning : givenPartWarnings(input, *options->part, command, catalogue, loaded, analysis)) {
                            diagnostics.write(warning + "\n");
                        }
                    };
                }
                // Two ways to have no part. With an identification the evidence did not settle on
                // one, so the candidates are printed; without one the input could not be
                // identified and the user gets the part names and the usage. Both return 2 and
                // leave the output untouched.
                if (choice.part == nullptr) {
                    if (choice.identification) {
                        refusal.write(quotedName(input) + ": which part the file is for is not decided (" +
                                      choice.identification->undecidedWhy + "); the candidates, best first:\n");
                        diagnostics.write(candidateLines(*choice.identification) + "give --device PART to choose\n");
                        return 2;
                    }
                    refusal.write("--device PART is required for " + quotedName(input == "-" ? "standard input" : input) +
                                  " (a regular file can be identified; this input cannot be read twice); parts: " +
                                  builtInPartKeys() + "\n");
                    std::string usage = "usage: " + std::string(kProgram) + " list [--device PART] [--format ";
                    for (const ListingFormat& format : kListingFormats) {
                        // The first format is recognised by its address, so that it gets no "|"
                        // before it. The loop variable has to stay a reference: a copy would have
                        // another address and the list would begin with "|".
                        usage += std::string(&format == &kListingFormats.front() ? "" : "|") + std::string(format.name);
                    }
                    diagnostics.write(usage + "] [-o FILE] FILE\n");
                    return 2;
                }
                std::fflush(stdout);
                // The order matters: --no-names comes first, then an empty path stands for "not
                // given" and means the names file beside the input, and only a path that was typed
                // selects File.
                options->names.mode = options->noNames                ? NamesChoice::Mode::None
                                      : options->names.path.empty() ? NamesChoice::Mode::Automatic
                                                                    : NamesChoice::Mode::File;
                listFirmware(*choice.part, *options->format, input, options->output, diagnostics, refusal, options->names,
                             choice.identified, warnGiven);
                return 0;
            }};
}

// The parts known, built in and in gputils' files, a line each (or a JSON
// array of objects): name, program words and pages, EEPROM bytes, RAM banks,
// general-purpose RAM bytes, gpasm header and where the data comes from. A
// part file that cannot be read is said on standard error and left out.
int writeDeviceList(ByteSink& out, bool json) {
    std::vector<PartHandle> parts;
    // A handle made from an empty one and a plain pointer owns nothing. Built-in parts can so
    // stand in one list with those read from files without ever being deleted.
    for (const Part* part : kParts) parts.emplace_back(PartHandle(), part);
    const GputilsFolders folders = gputilsFolders();
    StandardError unreadable(prefixOf("devices"));
    for (const std::string& key : gputilsPartKeys(folders, true)) {
        // A part in both places is listed once, with the built-in data.
        if (findPart(key) != nullptr) continue;
        // The try is inside the loop, so a file that cannot be read costs only its own row and the
        // rest of the list is still written.
        try {
            if (PartHandle part = lookupPart(key, folders)) parts.push_back(std::move(part));
        } catch (const PartDataError& error) {
            unreadable.write(std::string(error.what()) + "\n");
        }
    }
    // Every row is formatted in here, and snprintf cuts what goes beyond 319 characters. A cut
    // JSON row would lose its closing brace, so a field added to the row must be weighed against
    // this size.
    char line[320];
    if (json) {
        out.write("[");
    } else {
        // The column widths are those of the row format further down; change both together or the
        // headings no longer stand over their columns.
        std::snprintf(line, sizeof line, "%-12s %14s %6s %8s %6s %5s  %-14s %-9s %s\n", "part", "program words", "pages",
                      "EEPROM", "banks", "RAM", "gpasm header", "source", "core");
        out.write(line);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = *parts[i];
        int ram = 0;
        // Both ends of a range belong to it, hence the + 1: a range from 20h to 7Fh counts 127 -
        // 32 + 1 = 96 bytes.
        for (const RamRange& range : part.generalRam) ram += range.last - range.first + 1;
        // The table's spelling only. The JSON row writes "built-in" with a hyphen, so a change
        // here does not reach the scripts that read the JSON.
        const char* source = isBuiltIn(part) ? "built in" : "gputils";
        const char* core = part.enhanced() ? "enhanced" : "classic";
        if (json) {
            // Each object brings its own line break, with a comma before it on all but the first,
            // so no comma is left before the closing bracket. The quoted strings are temporaries
            // that live until the call ends, long enough for their c_str().
            std::snprintf(line, sizeof line,
                          "%s\n  {\"part\": %s, \"key\": %s, \"programWords\": %d, \"pages\": %d, \"eepromBytes\": %d, "
                          "\"banks\": %d, \"ram\": %d, \"configWords\": %d, \"header\": %s, \"source\": \"%s\", \"core\": \"%s\"}",
                          i == 0 ? "" : ",", jsonQuoted(part.name).c_str(), jsonQuoted(part.key).c_str(), part.programWords,
                          part.pages(), part.eepromBytes, part.banks, ram, part.configWords, jsonQuoted(part.header).c_str(),
                          isBuiltIn(part) ? "built-in" : "gputils", core);
        } else {
            // The names are printed by length, since a string_view need not end in a zero byte;
            // the precision has to be an int, hence the casts.
            std::snprintf(line, sizeof line, "%-12.*s %14d %6d %8d %6d %5d  %-14.*s %-9s %s\n", static_cast<int>(part.name.size()),
                          part.name.data(), part.programWords, part.pages(), part.eepromBytes, part.banks, ram,
                          static_cast<int>(part.header.size()), part.header.data(), source, core);
        }
        out.write(line);
    }
    if (json) out.write("\n]\n");
    return 0;
}

// Which parts a firmware file may be for, best first.
Command addIdentify(CLI::App& app) {
    struct Options {
        std::vector<std::string> files;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* identify = app.add_subcommand("identify", "which parts whole Intel HEX files may be for: classes of parts "
                                                        "the evidence cannot tell apart, best first, with the evidence");
    identify->add_flag("--json", options->json, "one JSON array, an object per file");
    identify->add_option("FILE", options->files, "Intel HEX files (INHX8M or INHX32), - for standard input")->required();
    return {identify, [=](PrintSurface&) {
                StandardError failures(prefixOf());
                PartCatalogueOnce catalogue(&failures);
                // Fetched before standard output is opened, so trouble with the catalogue comes up
                // before any report is begun. The reference stays good because `catalogue` lives
                // until this run returns.
                const PartCatalogue& parts = catalogue.get();
                return withStandardOutput([&](ByteSink& out) {
                    return writeIdentification(options->files, options->json, parts, out, failures);
                });
            }};
}

// Names an assembler or disassembler knows, into FILE.tavik.json.
Command addNames(CLI::App& app) {
    struct Options {
        std::string from;
        std::string device;
        PartHandle part;  // keeps a part read from gputils' files alive
        std::string file;
    };
    auto options = std::make_shared<Options>();
    CLI::App* names = app.add_subcommand("names", "take labels and RAM names from a gpasm/MPASM listing (.lst), a "
                                                  "gpasm .cod file or a gpdasm label file into FILE.tavik.json");
    names->add_option("--from", options->from, "the symbols file: .lst, .cod or gpdasm -k label file")->required();
    names->add_option("--device", options->device, "the part (else the names file's, else the one the symbols name)")
        ->check(partValidator(options->part));
    names->add_option("FILE", options->file, "the Intel HEX file the names are for")->required();
    return {names, [=](PrintSurface&) {
                StandardError warnings;
                StandardError refusal(prefixOf("names"));
                // `out` carries only what the command says on standard output. A null part means
                // that --device was not given and leaves the choice to importNames.
                return withStandardOutput([&](ByteSink& out) {
                    return importNames(options->from, options->part.get(), options->file, out, warnings, refusal);
                });
            }};
}

Command addDevices(CLI::App& app) {
    // Shared for the same reason as the Options of the other commands: the parser writes it after
    // this function has returned.
    auto json = std::make_shared<bool>(false);
    CLI::App* devices = app.add_subcommand("devices", "the parts known, built in and from gputils' part files, with "
                                                      "their memory sizes");
    devices->add_flag("--json", *json, "one JSON array, an object per part");
    return {devices, [=](PrintSurface&) { return withStandardOutput([&](ByteSink& out) { return writeDeviceList(out, *json); }); }};
}

constexpr const char* kExitStatus =
    "Exit status: 0 success, 1 a failed run (no file changed; for check, a file with an error), 2 wrong usage.";

// "disasm, unhex, ... and help"
std::string subcommandList(const std::vector<Command>& commands) {
    std::string list;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0) list += i + 1 == commands.size() ? " and " : ", ";
        list += commands[i].app->get_name();
    }
    return list;
}

// A usage error, as every message of the program starts: with its name; then
// where to read more (the subcommands, when none was recognised).
int usageError(const std::string& message, const std::vector<Command>& commands, bool listSubcommands = false) {
    std::fprintf(stderr, "tavik-cli: %s\n", message.c_str());
    // A subcommand counts as parsed once the parser has entered it, even if one of its options was
    // then refused, so the hint can name it. Before parsing none does, and the full list is
    // printed. `listSubcommands` is for 'help WORD' with an unknown word: there `help` itself was
    // parsed, and the hint would otherwise point to 'tavik-cli help help'.
    for (const Command& command : commands) {
        if (command.app->parsed() && !listSubcommands) {
            std::fprintf(stderr, "'tavik-cli help %s' tells more.\n", command.app->get_name().c_str());
            return 2;
        }
    }
    std::fprintf(stderr, "The subcommands are %s; 'tavik-cli help COMMAND' tells more.\n",
                 subcommandList(commands).c_str());
    return 2;
}

// `tavik-cli help [COMMAND]`: the help of the program or of one subcommand.
Command addHelp(CLI::App& app, const std::vector<Command>& commands) {
    auto topic = std::make_shared<std::string>();
    CLI::App* help = app.add_subcommand("help", "the help of tavik-cli, or of one subcommand");
    help->add_option("COMMAND", *topic, "the subcommand");
    // Holds a reference to the caller's vector and reads it only when run. It may therefore be
    // made while the vector is still being filled, and it finds every command there in the end,
    // `help` included; the vector must outlive it.
    return {help, [&app, &commands, topic](PrintSurface&) {
                // The help as --help prints it (app.help() would show this subcommand's).
                if (topic->empty()) {
                    std::fputs(app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal).c_str(),
                               stdout);
                    return 0;
                }
                for (const Command& command : commands) {
                    if (command.app->get_name() == *topic) {
                        // The program's name is passed along so that the usage line reads as the
                        // command is typed, with tavik-cli before the subcommand.
                        std::fputs(command.app->help(app.get_name()).c_str(), stdout);
                        return 0;
                    }
                }
                return usageError("'" + *topic + "' is not a subcommand", commands, true);
            }};
}

}  // namespace

int main(int argc, char** argv) {
    useLargePagesForHeap();
    prepareProcess();

    CLI::App app{"tavik-cli: PIC16 mid-range disassembler and word-list converters"};
    app.set_version_flag("--version", std::string("tavik-cli ") + TAVIK_VERSION);
    // Exactly one subcommand, so the loop at the end of main has a single command to run and
    // `status` is not overwritten by a second one.
    app.require_subcommand(1);

    // The order here is the order in which usageError names the subcommands.
    std::vector<Command> commands{addDisasm(app)};
    for (const Converter* converter : kConverters) commands.push_back(addConverter(app, *converter));
    commands.push_back(addDevices(app));
    commands.push_back(addCheck(app));
    commands.push_back(addList(app));
    commands.push_back(addIdentify(app));
    commands.push_back(addNames(app));
    commands.push_back(addHelp(app, commands));
    app.footer(kExitStatus);
    for (const Command& command : commands) command.app->footer(kExitStatus);

    // The first word that is no option names the subcommand.
    if (argc < 2) return usageError("a subcommand is required", commands);
    // Looked at before parsing, so that a mistyped subcommand is named as such in the program's
    // own words. A word that begins with "-" is left to the parser, which knows --help and
    // --version; an empty word is refused here too.
    if (argv[1][0] != '-' && std::none_of(commands.begin(), commands.end(), [&](const Command& command) {
            return command.app->get_name() == argv[1];
        })) {
        return usageError("'" + std::string(argv[1]) + "' is not a subcommand", commands);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version by exception as well, with exit code 0. They have to
        // be told apart first, or asking for help would end as wrong usage.
        if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
        std::string message = error.what();
        // partValidator's own "--device NAME: ..." comes wrapped in the option's name.
        if (message.rfind("--device: --device ", 0) == 0) message.erase(0, std::string_view("--device: ").size());
        return usageError(message, commands);
    }

    EchoSurface echo;
    NullSurface quiet;
    int status = 0;
    // Usage errors are dealt with by now; what is thrown from here on is a failed run. failureOf
    // hands back its text, or nothing when the command returned, in which case `status` holds the
    // command's own result.
    const std::optional<std::string> failure = failureOf([&] {
        for (const Command& command : commands) {
            // The two surfaces are different types, so one of them has to be cast to the common
            // base for the conditional to have a type.
            if (command.app->parsed()) status = command.run(*command.echo ? static_cast<PrintSurface&>(echo) : quiet);
        }
    });
    if (failure) {
        // Puts out the echo printed so far first, so that the failure follows it on a terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "%s%s\n", prefixOf().c_str(), failure->c_str());
        return 1;
    }
    // Help texts and echoes may still be in the buffer. If they cannot be written the run has
    // failed, whatever status the command returned.
    return std::fflush(stdout) == 0 ? status : 1;
}
