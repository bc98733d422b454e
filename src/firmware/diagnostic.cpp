// Names and severities of the diagnostic kinds.
#include "firmware/diagnostic.h"

#include <array>
#include <string>

#include "common/run_error.h"

namespace tavik {

namespace {

// Ties each diagnostic kind to its name and severity in one table, and builds the text of a
// diagnostic from it. The lookups use the enum value as an index, which works because a
// compile-time check ties the order of the rows to the order of the enum. The text with a file
// name wraps the text without one, and the severity shown there comes from the kind, so a row is
// the single place to change it.
struct KindRow {
    DiagnosticKind kind;
    std::string_view name;
    Severity severity;
};

constexpr auto kKinds = std::to_array<KindRow>({
    {DiagnosticKind::Checksum, "checksum", Severity::Error},
    {DiagnosticKind::Length, "length", Severity::Error},
    {DiagnosticKind::Syntax, "syntax", Severity::Error},
    {DiagnosticKind::Text, "text", Severity::Warning},
    {DiagnosticKind::Truncated, "truncated", Severity::Error},
    {DiagnosticKind::Type, "type", Severity::Warning},
    {DiagnosticKind::HalfWord, "half-word", Severity::Error},
    {DiagnosticKind::AfterEnd, "after-end", Severity::Warning},
    {DiagnosticKind::NoEnd, "no-end", Severity::Warning},
    {DiagnosticKind::Address, "address", Severity::Error},
    {DiagnosticKind::Overlap, "overlap", Severity::Warning},
    {DiagnosticKind::Range, "range", Severity::Error},
    {DiagnosticKind::Bom, "bom", Severity::Warning},
    {DiagnosticKind::UnusedBits, "unused-bits", Severity::Warning},
    {DiagnosticKind::OtherPart, "other-part", Severity::Warning},
    {DiagnosticKind::NoReset, "no-reset", Severity::Note},
});

// Row n is kind n, and there are as many rows as kinds: every kind has
// exactly one row.
constexpr bool oneRowForEveryKind() {
    // The size is compared first: a new kind added without a row would pass the loop, which walks
    // only the rows that exist.
    if (kKinds.size() != static_cast<std::size_t>(DiagnosticKind::Count)) return false;
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
    }
    return true;
}
static_assert(oneRowForEveryKind());

}  // namespace

std::string_view kindName(DiagnosticKind kind) {
    // The kind must be below Count, since it is used as the index without a test.
    return kKinds[static_cast<std::size_t>(kind)].name;
}

Severity kindSeverity(DiagnosticKind kind) {
    return kKinds[static_cast<std::size_t>(kind)].severity;
}

std::string_view severityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    // Note leaves the switch for the return at the end, so the function gives a value on every
    // path.
    case Severity::Note: break;
    }
    return "note";
}

std::string diagnosticText(const Diagnostic& diagnostic) {
    return std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) + ": " +
           std::string(severityName(diagnostic.severity())) + ": " + diagnostic.message;
}

std::string diagnosticLine(std::string_view file, const Diagnostic& diagnostic) {
    return quotedName(file) + ":" + diagnosticText(diagnostic) + "\n";
}

}  // namespace tavik
