// Diagnostic: one fault found in an input file, with its line, column, severity and kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

enum class Severity { Note, Warning, Error };

/// What is wrong; the names (kindName) are a public interface of `check --json`.
enum class DiagnosticKind {
    Checksum,   // error: the record's sum is not zero
    Length,     // error: the byte count does not match the data
    Syntax,     // error: a character that is not hex; no record at all
    Text,       // warning: text between records
    Truncated,  // error: a record cut short
    Type,       // warning: a record type that is ignored or unknown
    HalfWord,   // error: odd byte count or address in a data record
    AfterEnd,   // warning: anything after the end record
    NoEnd,      // warning: no end record
    Address,    // error: outside the part's memories
    Overlap,    // warning: a word set twice (the later wins)
    Range,      // error: a program or ID word above 3FFFh, an EEPROM word above 00FFh
    Bom,        // warning: a UTF-8 byte order mark before the first line (skipped)
    UnusedBits, // warning: a configuration word with bits 14-15 set (its 14 bits are kept)
    OtherPart,  // warning: the file's own trailer names another part than the one asked for
    NoReset,    // note: program memory without a word at 0000h
    Count,      // not a kind: how many there are (a new kind goes above this line)
};

/// The kind's name as `check --json` writes it ("half-word", "no-end" ...).
std::string_view kindName(DiagnosticKind kind);

/// The severity every diagnostic of this kind has.
Severity kindSeverity(DiagnosticKind kind);

/// "error", "warning" or "note".
std::string_view severityName(Severity severity);

struct Diagnostic {
    std::uint64_t line;   // from 1
    std::uint64_t column; // from 1, counted in bytes
    DiagnosticKind kind;
    std::string message;

    Severity severity() const { return kindSeverity(kind); }
};

/// "LINE:COLUMN: error: MESSAGE" (or "warning:", "note:"): the diagnostic
/// after the file's name, as compilers print theirs.
std::string diagnosticText(const Diagnostic& diagnostic);

/// The diagnostic as compilers print theirs, so that editors can jump to it:
/// "FILE:LINE:COLUMN: error: MESSAGE" (or "warning:", "note:"), with its line
/// end; the file's name quoted as messages quote names (quotedName).
std::string diagnosticLine(std::string_view file, const Diagnostic& diagnostic);

/// Where a reader reports what it finds, as it finds it, so that a file with
/// a fault on every line needs no memory for them.
class DiagnosticSink {
public:
    virtual ~DiagnosticSink() = default;
    virtual void report(Diagnostic diagnostic) = 0;
};

/// Keeps every diagnostic (tests, and callers that know their input is small).
class DiagnosticList final : public DiagnosticSink {
public:
    void report(Diagnostic diagnostic) override { items.push_back(std::move(diagnostic)); }
    std::vector<Diagnostic> items;
};

}  // namespace tavik
