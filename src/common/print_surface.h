// PrintSurface: where runs echo their lines; the plain-text and silent surfaces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

/// The window's own surface, where runs print their echo lines. Lines follow
/// one another from where the last print left off and are never cleared.
/// Texts are UTF-8.
class PrintSurface {
public:
    /// Width of a print zone, in character columns.
    static constexpr int kZoneColumns = 14;

    virtual ~PrintSurface() = default;
    /// Continues the current line with `text`.
    virtual void printItem(std::string_view text) = 0;
    /// Moves the print position to the start of the next print zone.
    virtual void nextZone() = 0;
    /// Ends the current line; the next item starts at the left edge below.
    virtual void endLine() = 0;
    /// False for a surface that shows nothing, so callers need not lay out
    /// the lines they would print on it.
    virtual bool shows() const { return true; }
    /// Makes sure that what was printed has reached where the surface shows
    /// it; throws RunError when it cannot. A run calls it before it puts its
    /// output in place, so that an echo that failed fails the run.
    virtual void flush() {}
};

/// A surface that shows nothing, at no cost: where the echo goes when nobody
/// looks (the command line without --echo, benchmarks).
class NullSurface final : public PrintSurface {
public:
    void printItem(std::string_view) override {}
    void nextZone() override {}
    void endLine() override {}
    bool shows() const override { return false; }
};

/// Prints a number the way the surface shows numbers: one blank before its
/// digits (the place of a sign) and one after.
void printNumber(PrintSurface& surface, long number);

/// One line of printed items as plain text, print zones padded with blanks.
class ZoneLine {
public:
    void append(std::string_view text);
    void nextZone();
    /// Hands over the line and starts an empty one.
    std::string take();

private:
    std::string text_;
    int columns_ = 0;  // characters on the line, not bytes
};

/// Lays the printed items out as plain text lines, zones padded with blanks.
/// Each finished line is handed to `lineDone`; the tests keep them all, the
/// command line prints them as they come.
class TextSurface : public PrintSurface {
public:
    void printItem(std::string_view text) override;
    void nextZone() override;
    void endLine() override;

protected:
    virtual void lineDone(const std::string& line) = 0;

private:
    ZoneLine line_;
};

/// A TextSurface that keeps every line (tests, and the window's model).
class MemorySurface final : public TextSurface {
public:
    std::vector<std::string> lines;

protected:
    void lineDone(const std::string& line) override { lines.push_back(line); }
};

}  // namespace tavik
