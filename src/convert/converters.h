// The four converters (unhex, wordjoin, wordsplit, mkhex): one table row each.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/file_run.h"
#include "common/print_surface.h"

namespace tavik {

/// One converter program: what its window shows, what the command line says of it,
/// and its run.
struct Converter {
    std::string_view name;           // the program, and the command line's subcommand
    std::string_view summary;        // the command line's help line
    std::string_view inputCaption;   // the window's Label1
    std::string_view outputCaption;  // the window's Label2
    std::string_view note;           // the window's Label3; empty where it has none
    DefaultPaths paths;              // the window's path boxes, the command line's default paths
    std::string_view echoHelp;       // the command line's help of --echo; empty: the run prints nothing
    /// The run of one START or one command-line call: input path, output path,
    /// the surface it echoes on.
    void (*run)(const std::string& input, const std::string& output, PrintSurface& surface);
};

extern const Converter kUnhexConverter;
extern const Converter kWordjoinConverter;
extern const Converter kWordsplitConverter;
extern const Converter kMkhexConverter;

/// The converters in the order the command line lists them.
inline constexpr std::array<const Converter*, 4> kConverters{
    &kUnhexConverter, &kWordjoinConverter, &kWordsplitConverter, &kMkhexConverter};

}  // namespace tavik
