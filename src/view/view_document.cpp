// ViewDocument: one firmware file as the viewer shows it (loaded, analysed, its rows), and the searches over it.
#include "view/view_document.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomic_output.h"
#include "common/byte_source.h"
#include "common/line_ends.h"
#include "common/run_error.h"
#include "common/utf8.h"
#include "firmware/load_firmware.h"
#include "image/word_text.h"
#include "listing/list_writers.h"
#include "listing/names_read.h"
#include "view/part_check.h"

namespace tavik {

namespace {

// Thrown through the loader when the window asks a load to stop.
struct Cancelled {};

const char* kindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

void refuseIfNotRegular(const std::string& path, mode_t mode) {
    if (S_ISREG(mode)) return;
    if (S_ISDIR(mode)) throw RunError::fromErrno(path, "cannot open the input file", EISDIR);
    throw RunError::content(path, std::string("cannot open the input file: it is ") + kindOfFile(mode) +
                                      ", not a regular file");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A sink that stops the writing when the window asks.
class StoppableSink final : public ByteSink {
public:
    StoppableSink(ByteSink& to, WorkControl* control) : to_(to), control_(control) {}
    void write(std::string_view bytes) override {
        if (control_ != nullptr) {
            if (control_->cancelled) throw Cancelled{};
            control_->done += bytes.size();
        }
        to_.write(bytes);
    }
    using ByteSink::write;

private:
    ByteSink& to_;
    WorkControl* control_;
};

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool containsAnyCase(std::string_view haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return lower(a) == lower(b); }) != haystack.end();
}

}  // namespace

int ViewDocument::rowOf(int address) const {
    if (rows.empty()) return -1;
    const auto found = std::lower_bound(rows.begin(), rows.end(), address);
    if (found == rows.end()) return static_cast<int>(rows.size()) - 1;
    return static_cast<int>(found - rows.begin());
}

int ViewDocument::exactRowOf(int address) const {
    const int row = rowOf(address);
    return row >= 0 && rows[static_cast<std::size_t>(row)] == address ? row : -1;
}

int openRegularFile(const std::string& path, std::uint64_t& size) {
    // Looked at before opening, so that no device is opened at all; and again
    // once open, for a file swapped in between. The open itself never waits.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) refuseIfNotRegular(path, info.st_mode);
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) throw RunError::fromErrno(path, "cannot open the input file", errno);
    if (::fstat(fd.get(), &info) != 0) throw RunError::fromErrno(path, "cannot read the input file", errno);
    refuseIfNotRegular(path, info.st_mode);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<std::uint64_t>(info.st_size);
    return fd.release();
}

LoadResult loadDocument(const std::string& path, const Part& part, WorkControl* control) {
    auto document = std::make_shared<ViewDocument>();
    document->path = path;
    document->part = &part;
    bool nothingRead = false;
    try {
        std::uint64_t size = 0;
        const int fd = openRegularFile(path, size);
        std::function<void(std::uint64_t)> onRead;
        if (control != nullptr) {
            control->total = size;
            onRead = [control](std::uint64_t read) {
                control->done = read;
                if (control->cancelled) throw Cancelled{};
            };
        }
        ByteSource source = ByteSource::fromDescriptor(fd, path, std::move(onRead));
        LoadedFirmware loaded = loadFirmware(source, &part);
        document->firmware = std::move(loaded.firmware);
        document->diagnostics = std::move(loaded.diagnostics);
        document->diagnosticCount = loaded.total();
        document->hasErrors = loaded.hasErrors();
        nothingRead = loaded.nothingRead;
    } catch (const RunError& error) {
        return {nullptr, error.what()};
    } catch (const Cancelled&) {
        return {nullptr, {}, true};
    }
    if (control != nullptr && control->cancelled) return {nullptr, {}, true};
    if (nothingRead) {
        std::string why = document->diagnostics.empty() ? "no record could be read" : document->diagnostics.front().message;
        return {nullptr, path + ": nothing could be read (" + why + ")"};
    }
    // Names and comments kept beside the file: read as `tavik-cli list` reads them.
    const std::string namesPath = namesPathFor(path);
    const std::optional<ProgramNames> names = readNamesFile(namesPath, false, document->namesProblems);
    document->analysis = names ? analyse(document->firmware, part, false, analysisHints(*names, part, document->namesProblems))
                               : analyse(document->firmware, part);
    if (names) {
        document->names = checkNames(*names, document->analysis, document->namesProblems);
        document->names->file = namesPath;
    }
    document->xrefs = crossReferences(document->analysis);
    for (int a = 0; a < document->analysis.size(); ++a) {
        if (document->analysis.at(a).set) document->rows.push_back(a);
    }
    document->misfit = checkPartFit(path, part, control);
    if (control != nullptr && control->cancelled) return {nullptr, {}, true};
    return {std::move(document), {}};
}

void writeDocument(const ViewDocument& document, std::string_view format, ByteSink& output, ByteSink* report) {
    const ListingFormat* writer = findListingFormat(format);
    if (writer == nullptr) throw RunError::content(document.path, "no listing format named " + std::string(format));
    writer->write(ListingInput{document.path, document.firmware, document.analysis, document.diagnostics, report, 0,
                               document.names ? &*document.names : nullptr},
                  output);
}

ExportResult exportDocument(const ViewDocument& document, std::string_view format, const std::string& path,
                            WorkControl* control) {
    ExportResult result;
    try {
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0) {
            if (!S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
                throw RunError::content(path, std::string("cannot write the output file: it is ") +
                                                  kindOfFile(target.st_mode) + ", not a regular file");
            }
            struct stat input {};
            if (S_ISREG(target.st_mode) && ::stat(document.path.c_str(), &input) == 0 &&
                input.st_dev == target.st_dev && input.st_ino == target.st_ino) {
                throw RunError::content(path, "cannot write the output file: it is the open firmware file");
            }
        }
        if (findListingFormat(format) == nullptr) {
            throw RunError::content(path, "no listing format named " + std::string(format));
        }
        StringSink report;
        AtomicOutput out(path);
        StoppableSink sink(out, control);
        writeDocument(document, format, sink, &report);
        if (control != nullptr && control->cancelled) throw Cancelled{};
        out.commit();
        result.report = std::move(report.text);
    } catch (const RunError& error) {
        result.error = error.what();
    } catch (const Cancelled&) {
        result.cancelled = true;
    }
    return result;
}

std::string printableName(std::string_view name) { return quotedName(name, ForeignBytes::Escaped); }

std::string printableText(std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8Length(text, i);
        if (length == 0 || (isControl(byte) && byte != '\t')) {
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            ++i;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
    }
    return shown;
}

std::optional<int> parseAddress(std::string_view text, const ViewDocument& document) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const int size = document.analysis.size();
    // A label names its address: spelled exactly, else in any case.
    std::optional<int> anyCase;
    const ListingNames* names = document.names ? &*document.names : nullptr;
    for (const int address : document.rows) {
        const std::string name = shownLabel(names, document.analysis, address);
        if (name.empty()) continue;
        if (name == text) return address;
        if (!anyCase && name.size() == text.size() && containsAnyCase(name, text)) anyCase = address;
    }
    if (anyCase) return anyCase;
    const std::optional<int> value = parseHexNumber(text);
    if (!value || *value >= size) return std::nullopt;
    return value;
}

std::optional<int> parseHexNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && lower(digits[1]) == 'x') digits.remove_prefix(2);
    else if (digits.size() > 1 && lower(digits.back()) == 'h') digits.remove_suffix(1);
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::string searchTextOf(const ListingRow& row) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = row.label;
    text += '\n';
    text += row.mnemonic;
    text += ' ';
    text += row.operands;
    text += '\n';
    text += row.comment;
    text += '\n';
    for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(row.word >> shift) & 15];
    return text;
}

namespace {

// One word of a hex pattern: the bits it fixes and their values.
struct PatternWord {
    std::uint16_t mask = 0;
    std::uint16_t value = 0;
};

// "30?? 0086": words of four hex digits or '?', apart by blanks; empty when
// the text is not such a pattern.
std::vector<PatternWord> wordPattern(std::string_view text) {
    std::vector<PatternWord> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (i + 4 > text.size()) return {};
        PatternWord word;
        for (std::size_t d = 0; d < 4; ++d) {
            const char c = text[i + d];
            word.mask = static_cast<std::uint16_t>(word.mask << 4);
            word.value = static_cast<std::uint16_t>(word.value << 4);
            if (c == '?') continue;
            const int digit = hexDigitValue(c);
            if (digit < 0) return {};
            word.mask |= 0xF;
            word.value |= static_cast<std::uint16_t>(digit);
        }
        i += 4;
        if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) return {};
        words.push_back(word);
    }
    return words;
}

class RowMatcher {
public:
    RowMatcher(const ViewDocument& document, std::string_view text)
        : document_(document), text_(text), pattern_(wordPattern(text)) {}

    bool matches(int row) {
        const std::size_t r = static_cast<std::size_t>(row);
        fillListingRow(document_.analysis, document_.rows[r], row_);
        if (document_.names) applyNames(*document_.names, document_.analysis, row_);
        if (containsAnyCase(searchTextOf(row_), text_)) return true;
        if (pattern_.empty() || r + pattern_.size() > document_.rows.size()) return false;
        for (std::size_t k = 0; k < pattern_.size(); ++k) {
            const int address = document_.rows[r + k];
            if (address != document_.rows[r] + static_cast<int>(k)) return false;
            const std::uint16_t word = document_.analysis.at(address).word;
            if ((word & pattern_[k].mask) != pattern_[k].value) return false;
        }
        return true;
    }

private:
    const ViewDocument& document_;
    std::string_view text_;
    std::vector<PatternWord> pattern_;
    ListingRow row_;
};

}  // namespace

int findRow(const ViewDocument& document, std::string_view text, int fromRow, bool forward) {
    const int count = static_cast<int>(document.rows.size());
    if (text.empty() || count == 0) return -1;
    RowMatcher matcher(document, text);
    const int start = std::clamp(fromRow, -1, count);
    for (int step = 1; step <= count; ++step) {
        const int r = ((forward ? start + step : start - step) % count + count) % count;
        if (matcher.matches(r)) return r;
    }
    return -1;
}

std::vector<int> matchingRows(const ViewDocument& document, std::string_view text) {
    std::vector<int> rows;
    if (text.empty()) return rows;
    RowMatcher matcher(document, text);
    for (int r = 0; r < static_cast<int>(document.rows.size()); ++r) {
        if (matcher.matches(r)) rows.push_back(r);
    }
    return rows;
}

LineExcerpt readFileLine(const std::string& path, std::uint64_t line, std::uint64_t column, std::size_t maxBytes,
                         WorkControl* control) {
    LineExcerpt excerpt;
    if (line == 0) return excerpt;
    std::uint64_t size = 0;
    int opened = -1;
    try {
        opened = openRegularFile(path, size);
    } catch (const RunError&) {
        return excerpt;
    }
    const Descriptor fd(opened);
    if (control != nullptr) control->total = size;
    // The bytes kept: a window of the line around the column.
    const std::uint64_t wanted = column > 0 ? column - 1 : 0;
    const std::uint64_t first = wanted > maxBytes / 2 ? wanted - maxBytes / 2 : 0;
    const std::uint64_t last = first + maxBytes;  // one past
    std::vector<char> buffer(64 * 1024);
    std::uint64_t current = 1;
    std::uint64_t inLine = 0;  // bytes of the line seen
    std::uint64_t read = 0;
    LineEnds lineEnds;
    bool ended = false;
    while (!ended) {
        if (control != nullptr && control->cancelled) return {};
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        read += static_cast<std::uint64_t>(got);
        if (control != nullptr) control->done = read;
        for (ssize_t i = 0; i < got && !ended; ++i) {
            const char c = buffer[static_cast<std::size_t>(i)];
            const LineByte kind = lineEnds.take(c);
            if (kind == LineByte::RestOfCrLf) continue;
            if (current < line) {
                if (kind == LineByte::End) ++current;
                continue;
            }
            if (kind == LineByte::End) {
                ended = true;
            } else if (inLine >= last) {
                excerpt.cutAfter = true;
                ended = true;
            } else {
                if (inLine >= first) excerpt.text += c;
                ++inLine;
            }
        }
    }
    if (current != line) return {};
    excerpt.found = true;
    excerpt.cutBefore = first > 0;
    excerpt.caret = static_cast<std::size_t>(wanted - first);
    return excerpt;
}

}  // namespace tavik
