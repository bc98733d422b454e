// The checked Intel HEX loader: a state machine over the bytes of the file, one record line at a time.
#include "firmware/read_firmware.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/hex_text.h"
#include "common/line_ends.h"
#include "image/word_text.h"

namespace tavik {

namespace {

// Turns the bytes of an Intel HEX file into a Firmware and reports faults to a sink as it goes.
// Each byte passes a line-end filter and then a state machine that gathers one line; at the line's
// end a record is checked for whole bytes, length, checksum and type, in that order, and its words
// are stored. The address base, a pending run of text lines and the end record seen outlive a
// line. A record or text after the end record stops the reading, and the closing checks are then
// skipped.
constexpr std::size_t kMaxRecordBytes = 1 + 2 + 1 + 255 + 1;  // count, address, type, data, checksum
constexpr std::size_t kMaxTrailerKept = 40;  // of a comment line after the end record: enough for a part name

std::string hex(std::uint64_t value, int digits = 4) { return hexSuffixed(value, digits); }

std::string shownChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Only printable ASCII is quoted as itself; control bytes and bytes from 7Fh up are shown by
    // value, so a NUL reads "byte 00h".
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
    char text[16];
    std::snprintf(text, sizeof text, "byte %02Xh", byte);
    return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A run of faults of one kind within one record, reported once.
struct FaultRun {
    int count = 0;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t column = 0;
    // Used for overlaps only: the line that had set the first overlapping word, even if other
    // words of the run were set by other lines.
    std::uint64_t earlierLine = 0;
    std::uint16_t value = 0;

    // The first fault fixes the start and the column, later ones move only the end. The words need
    // not be adjacent: faults at 0010h and 0013h give a count of 2 and the range 0010h-0013h.
    void add(std::uint64_t address, std::uint64_t atColumn) {
        if (count++ == 0) {
            first = address;
            column = atColumn;
        }
        last = address;
    }
};

class Reader {
public:
    Reader(const Part* part, DiagnosticSink& sink) : part_(part), sink_(sink), firmware_(emptyFirmware(part)) {}

    Firmware run(ByteSource& input) {
        LineEnds lineEnds;
        const auto feed = [&](char c) {
            // The second byte of a CR LF pair is dropped here; otherwise it would end an empty
            // line of its own and shift every later line number.
            switch (lineEnds.take(c)) {
            case LineByte::Text: take(c); break;
            case LineByte::End: endLine(true); break;
            case LineByte::RestOfCrLf: break;
            }
        };
        // A byte order mark that an editor put first (EF BB BF) is skipped
        // and said; anything else that starts the same way is read as it is.
        constexpr std::string_view kBom = "\xEF\xBB\xBF";
        std::string start;
        char c;
        // These bytes are gone from the input once read, so whatever turns out not to be the mark
        // has to be fed on below. The loop stops at the first byte that differs: a file that
        // starts with ':' leaves just that ':' in start.
        while (start.size() < kBom.size() && input.read(c)) {
            start += c;
            if (c != kBom[start.size() - 1]) break;
        }
        if (start == kBom) {
            report(1, 1, DiagnosticKind::Bom,
                   "the file starts with a UTF-8 byte order mark (EF BB BF), which is no part of Intel HEX; "
                   "it is skipped");
        } else {
            for (const char first : start) {
                if (!stopped_) feed(first);
            }
        }
        while (!stopped_) {
            // This takes digits only. The byte that ends the run still goes through feed(), which
            // deals with blanks, line ends and bad characters; with nothing buffered the reading
            // simply goes on byte by byte.
            if (state_ == State::Record) takeDigits(input, lineEnds);
            if (!input.read(c)) break;
            feed(c);
        }
        if (!stopped_) {
            // The last line may lack a line end. The false tells record() that the input ended
            // there, and the call must come before finish(), which relies on the last line's end
            // record or text being known.
            endLine(false);
            finish();
        }
        return std::move(firmware_);
    }

private:
    // A line begins in Start and endLine() brings it back there. Trailing means blanks after a
    // record's digits, and Skip passes over the rest of a line whose fault has been reported.
    enum class State { Start, Record, Trailing, Text, Trailer, Skip };

    // Nothing set yet, with room for the part's program memory: the
    // enhanced core's reaches four times as far as the classic core's.
    static Firmware emptyFirmware(const Part* part) {
        // The default size may exceed the memory of a classic part; data() therefore bounds
        // addresses by the part's own programWords, not by the size of the vector.
        if (part == nullptr || !part->enhanced()) return Firmware{};
        return Firmware(part->programWords);
    }

    void report(std::uint64_t line, std::uint64_t column, DiagnosticKind kind, std::string message) {
        sink_.report(Diagnostic{line, column, kind, std::move(message)});
    }

    // One hex digit of a record: half a byte (the bytes past the longest record are counted, not kept).
    void addDigit(int value) {
        if (digits_ / 2 < kMaxRecordBytes) {
            if (digits_ % 2 == 0) {
                // The first digit overwrites the whole byte, which clears what an earlier record
                // left there, and the second is merged in: "3A" gives 30h, then 3Ah.
                bytes_[digits_ / 2] = static_cast<std::uint8_t>(value << 4);
            } else {
                bytes_[digits_ / 2] = static_cast<std::uint8_t>(bytes_[digits_ / 2] | value);
            }
        }
        ++digits_;
    }

    // The hex digits of a record, a run of them straight from the input's
    // buffer: what take() does for each digit, without the byte by byte way.
    void takeDigits(ByteSource& input, LineEnds& lineEnds) {
        const std::string_view ahead = input.buffered();
        std::size_t n = 0;
        // Two digits at a time while they make whole bytes that are kept.
        while (digits_ % 2 == 0 && digits_ / 2 < kMaxRecordBytes && n + 1 < ahead.size()) {
            const int high = hexDigitValue(ahead[n]);
            const int low = hexDigitValue(ahead[n + 1]);
            // A character that is no hex digit has a negative value, and the OR keeps the sign, so
            // one test covers both. In "4G" neither is taken here; the loop below then takes the
            // 4.
            if ((high | low) < 0) break;
            bytes_[digits_ / 2] = static_cast<std::uint8_t>(high << 4 | low);
            digits_ += 2;
            n += 2;
        }
        // Covers what pairs cannot: a run that starts at the second half of a byte, a single digit
        // left over, and digits past the longest record.
        for (; n < ahead.size(); ++n) {
            const int value = hexDigitValue(ahead[n]);
            if (value < 0) break;
            addDigit(value);
        }
        if (n == 0) return;
        // This has to match what take() keeps for each digit, done once for the run: n digits move
        // the column by n, and the last digit stands at the new column.
        column_ += n;
        lastDigit_ = column_;
        lastContentLine_ = line_;
        lineEnds.take(ahead[n - 1]);  // a digit, the last byte taken: no line end after a CR pending
        input.skip(n);
    }

    void take(char c) {
        ++column_;
        // Lines of blanks do not count as content, so the report of a missing end record names the
        // last line that held something.
        if (!isBlank(c)) lastContentLine_ = line_;
        switch (state_) {
        case State::Start:
            if (isBlank(c)) {
                // Only remembered for now: the blanks are reported if a ':' follows, and a line of
                // nothing but blanks passes without a word.
                if (firstBlank_ == 0) firstBlank_ = column_;
                return;
            }
            if (c == ':') {
                if (afterEnd("a record")) return;
                // Pending text is reported before the record that ends its run, which keeps the
                // diagnostics in the order of the file.
                flushText();
                sawRecordLine_ = true;
                state_ = State::Record;
                colon_ = column_;
                if (firstBlank_ != 0) {
                    report(line_, firstBlank_, DiagnosticKind::Text, "blanks before ':'; the record is read");
                }
                return;
            }
            // The same line before the end record is ordinary text. After it, such a line must be
            // caught ahead of the afterEnd() test below, which would stop the reading.
            if (c == ';' && firmware_.sawEnd) {  // a compiler's trailer: ";PIC16F877", ";CRC=..."
                trailer_.assign(1, c);
                state_ = State::Trailer;
                return;
            }
            if (afterEnd("text")) return;
            state_ = State::Text;
            textColon_ = 0;
            return;
        case State::Record: {
            const int value = hexDigitValue(c);
            if (value >= 0) {
                addDigit(value);
                lastDigit_ = column_;
                return;
            }
            if (isBlank(c)) {
                state_ = State::Trailing;
                // Whether these blanks are a fault is not known yet: at the end of the line they
                // are accepted, but any other character after them spoils the record, and the
                // report then points to this column.
                firstTrailing_ = column_;
                return;
            }
            report(line_, column_, DiagnosticKind::Syntax, shownChar(c) + " is not a hex digit; the record is left out");
            state_ = State::Skip;
            return;
        }
        case State::Trailing:
            if (isBlank(c)) return;
            report(line_, firstTrailing_, DiagnosticKind::Syntax,
                   "blank inside the record; the record is left out");
            state_ = State::Skip;
            return;
        case State::Text:
            // A line of text may still hold a whole record after the text.
            if (textColon_ == 0) {
                if (c == ':') {
                    textColon_ = column_;
                    textDigits_ = 0;
                    textRecord_ = true;
                    textTrailing_ = false;
                }
                return;
            }
            if (!textRecord_) return;
            // Digits count only while no blank has come, so a digit after a blank falls through to
            // the last branch and rules the record out, as does a second ':'.
            if (hexDigitValue(c) >= 0 && !textTrailing_) {
                ++textDigits_;
            } else if (isBlank(c)) {
                textTrailing_ = true;
            } else {
                textRecord_ = false;
            }
            return;
        case State::Trailer:
            if (trailer_.size() < kMaxTrailerKept) trailer_ += c;
            return;
        case State::Skip:
            return;
        }
    }

    // A line of text ends: part of a run of text, or, when what follows a ':'
    // in it is a whole record (ten hex digits or more, an even count), a
    // record that the text before it keeps from being read: an error, since
    // the file means more than what is read.
    void textLineDone() {
        if (textColon_ != 0 && textRecord_ && textDigits_ >= 10 && textDigits_ % 2 == 0) {
            // Earlier text lines are reported first to keep file order; this line gets its own
            // error and joins no run.
            flushText();
            report(line_, textColon_, DiagnosticKind::Syntax,
                   "a record after other text on the line (the record starts at column " +
                       std::to_string(textColon_) + "); the record is left out");
            return;
        }
        if (textFirst_ == 0) textFirst_ = line_;
        textLast_ = line_;
    }

    // A compiler's comment line after the end record is no fault; one that
    // names a part (";PIC16F877") says what the file was built for.
    void trailerDone() {
        // The first comment line that names a part decides; later ones are neither stored nor
        // compared.
        if (!firmware_.builtFor.empty()) return;
        std::string name;
        for (std::size_t i = 1; i < trailer_.size(); ++i) {
            const char c = trailer_[i];
            if (!std::isalnum(static_cast<unsigned char>(c))) break;
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // The name ends at the first character that is not a letter or digit, so ";CRC=..." yields
        // CRC and is dropped here, as is a line with a blank right after the ';', whose name is
        // empty.
        if (name.size() < 5 || name.rfind("PIC", 0) != 0) return;
        // The name was put in upper case for comparing, so the file's own spelling is cut from the
        // trailer again, just past the ';' and equally long.
        firmware_.builtFor = trailer_.substr(1, name.size());
        firmware_.builtForLine = line_;
        if (part_ != nullptr && !samePart(name, part_->name)) {
            report(line_, 2, DiagnosticKind::OtherPart,
                   "the file says it was built for " + name + ", not for the " + std::string(part_->name) +
                       " it is read for");
        }
    }

    // PIC16LF877 is a PIC16F877 for a wider supply range: the same memories.
    static bool samePart(std::string a, std::string_view b) {
        std::string other(b);
        for (char& c : other) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Index 5 is the L, so PIC16LF877 becomes PIC16F877. Both names are reduced, so either
        // side may carry it; the first must already be in upper case, as trailerDone() makes it.
        for (std::string* name : {&a, &other}) {
            if (name->rfind("PIC16LF", 0) == 0) name->erase(5, 1);
        }
        return a == other;
    }

    // True (and reading stops) when something follows the end record.
    bool afterEnd(const char* what) {
        if (!firmware_.sawEnd) return false;
        report(line_, column_, DiagnosticKind::AfterEnd,
               std::string(what) + " after the end record (line " + std::to_string(endLine_) +
                   "); the rest of the file is not read");
        // Callers must return at once on true. run() then leaves its loop without endLine() or
        // finish(), so the current line is not processed further.
        stopped_ = true;
        return true;
    }

    void flushText() {
        // Lines count from 1, so 0 is free to mean that no text is pending.
        if (textFirst_ == 0) return;
        std::string message = textFirst_ == textLast_
                                  ? "text between records (line " + std::to_string(textFirst_) + ")"
                                  : "text between records (lines " + std::to_string(textFirst_) + "-" +
                                        std::to_string(textLast_) + ")";
        report(textFirst_, 1, DiagnosticKind::Text, message + "; it is not read");
        textFirst_ = textLast_ = 0;
    }

    void endLine(bool newline) {
        // The state still says what the line was, so it is consulted before the reset, and the
        // line number goes up last because the reports above use it. Start and Skip lines need
        // nothing done.
        if (state_ == State::Record || state_ == State::Trailing) record(newline);
        if (state_ == State::Text) textLineDone();
        if (state_ == State::Trailer) trailerDone();
        state_ = State::Start;
        column_ = 0;
        digits_ = 0;
        firstBlank_ = 0;
        ++line_;
    }

    // A byte takes two digits after the ':'. With the ':' in column 1, byte 0 stands at column 2
    // and the first data byte, index 4, at column 10.
    std::uint64_t byteColumn(std::size_t index) const { return colon_ + 1 + 2 * index; }

    void record(bool newline) {
        // The order of these checks matters: whole bytes first, then the five bytes each record
        // has, then the count. Only after them may the count be used as an index into bytes_.
        if (digits_ % 2 != 0) {
            report(line_, lastDigit_, DiagnosticKind::Truncated,
                   "record ends in half a byte (" + std::to_string(digits_) + " hex digits)");
            return;
        }
        if (digits_ < 10) {
            report(line_, digits_ == 0 ? colon_ : lastDigit_ + 1, DiagnosticKind::Truncated,
                   "record cut short: " + std::to_string(digits_) +
                       " hex digits, where count, address, type and checksum need 10");
            return;
        }
        // Five bytes are not data: the count, two of address, the type and the checksum. Ten
        // digits thus hold 0 data bytes, and the test above keeps this from going below zero.
        const std::uint64_t found = digits_ / 2 - 5;
        const std::size_t count = bytes_[0];
        if (found != count) {
            // Too few bytes on a last line without a line end mean that the file was cut off; in
            // all other cases the count contradicts a complete line.
            if (found < count && !newline) {
                report(line_, lastDigit_ + 1, DiagnosticKind::Truncated,
                       "the file ends inside a record: byte count " + hex(count, 2) + " (" + std::to_string(count) +
                           " data bytes), " + std::to_string(found) + " found");
            } else {
                report(line_, byteColumn(0), DiagnosticKind::Length,
                       "byte count " + hex(count, 2) + " says " + std::to_string(count) +
                           " data bytes, the record holds " + std::to_string(found));
            }
            return;
        }
        const std::size_t checksumIndex = count + 4;
        unsigned sum = 0;
        for (std::size_t i = 0; i < checksumIndex; ++i) sum += bytes_[i];
        // The checksum is what brings the sum to zero in its low byte. The end record's 00 00 00
        // 01 sums to 01h and expects FFh; a sum of 00h gives 100h, which the outer mask turns into
        // 00h.
        const unsigned expected = (0x100 - (sum & 0xFF)) & 0xFF;
        if (expected != bytes_[checksumIndex]) {
            report(line_, byteColumn(checksumIndex), DiagnosticKind::Checksum,
                   "checksum: expected " + hex(expected, 2) + ", found " + hex(bytes_[checksumIndex], 2) +
                       "; the record is left out");
            return;
        }
        const unsigned address = (bytes_[1] << 8) | bytes_[2];
        const unsigned type = bytes_[3];
        // Counts each record whose checksum holds, whatever its type and whatever data() then
        // makes of it.
        ++firmware_.records;
        switch (type) {
        case 0x00:
            data(address, count);
            return;
        case 0x01:
            // Reading goes on after this, so that comment lines can still name the part and
            // anything else can be reported.
            firmware_.sawEnd = true;
            endLine_ = line_;
            return;
        case 0x02:
        case 0x04:
            if (count != 2) {
                report(line_, byteColumn(0), DiagnosticKind::Length,
                       "an extended address record (type " + hex(type, 2) + ") holds 2 data bytes, not " +
                           std::to_string(count));
                return;
            }
            firmware_.format = HexFormat::Inhx32;
            // Type 02 holds a segment, counted in 16-byte steps, and type 04 the upper half of a
            // 32-bit address: 1000h in the first and 0001h in the second both give 10000h. The
            // base stays in force until the next such record.
            base_ = type == 0x02 ? static_cast<std::uint64_t>((bytes_[4] << 8) | bytes_[5]) << 4
                                 : static_cast<std::uint64_t>((bytes_[4] << 8) | bytes_[5]) << 16;
            return;
        case 0x03:
        case 0x05:
            report(line_, byteColumn(3), DiagnosticKind::Type,
                   std::string("record type ") + hex(type, 2) +
                       (type == 0x03 ? " (start segment address)" : " (start linear address)") +
                       " means nothing to a PIC; it is ignored");
            return;
        default:
            report(line_, byteColumn(3), DiagnosticKind::Type,
                   "unknown record type " + hex(type, 2) + "; the record is ignored");
            return;
        }
    }

    std::string partName() const {
        return part_ != nullptr ? std::string(part_->name) : std::string("any PIC16 mid-range part");
    }

    std::string memoriesText() const {
        // These bounds and the ranges that data() accepts must be changed together, since this
        // text explains why a word was left out.
        const int programWords = part_ != nullptr ? part_->programWords : Firmware::kMaxProgramWords;
        const int eepromBytes = part_ != nullptr ? part_->eepromBytes : Firmware::kMaxEepromBytes;
        if (part_ != nullptr && part_->enhanced()) {
            std::string text = "program 0000h-" + hex(programWords - 1) + ", ID 8000h-8003h, device ID 8006h, configuration 8007h";
            if (part_->configWords > 1) text += "-" + hex(kEnhancedConfigAddress + part_->configWords - 1);
            if (eepromBytes > 0) text += ", EEPROM F000h-" + hex(kEnhancedEepromFirstAddress + eepromBytes - 1) + " (byte address 1E000h on)";
            return text;
        }
        std::string text = "program 0000h-" + hex(programWords - 1) + ", ID 2000h-2003h, configuration 2007h";
        if (part_ != nullptr && part_->configWords > 1) text += "-2008h";
        if (eepromBytes > 0) text += ", EEPROM 2100h-" + hex(kEepromFirstAddress + eepromBytes - 1);
        return text;
    }

    // A configuration word's cell -> the cell of its value as written; null for any other cell.
    FirmwareCell* wideOf(const FirmwareCell* cell) {
        // Cells are recognised by their address, so the pointer must lead into firmware_ itself; a
        // copy of a cell would match nothing.
        if (cell == &firmware_.config) return &firmware_.wideConfig;
        if (cell == &firmware_.config2) return &firmware_.wideConfig2;
        for (std::size_t i = 0; i < firmware_.configMore.size(); ++i) {
            if (cell == &firmware_.configMore[i]) return &firmware_.wideConfigMore[i];
        }
        return nullptr;
    }

    // The enhanced core's cell at a word address above program memory: ID
    // 8000h-8003h, device ID 8006h, configuration words from 8007h, EEPROM
    // from F000h; null outside them.
    FirmwareCell* enhancedCell(std::uint64_t word, int eepromBytes, bool& fourteenBits) {
        if (word >= kEnhancedIdFirstAddress && word < kEnhancedIdFirstAddress + kIdWords) {
            return &firmware_.id[word - kEnhancedIdFirstAddress];
        }
        if (word == kEnhancedDeviceIdAddress) return &firmware_.deviceId;
        // The part is not null here, because data() calls this only for an enhanced part. Words 2
        // to 4 go to entries 0 to 2 of configMore, so a part may have five configuration words at
        // most.
        if (word >= kEnhancedConfigAddress && word < static_cast<std::uint64_t>(kEnhancedConfigAddress + part_->configWords)) {
            const auto index = static_cast<int>(word - kEnhancedConfigAddress);
            return index == 0 ? &firmware_.config : index == 1 ? &firmware_.config2 : &firmware_.configMore[static_cast<std::size_t>(index - 2)];
        }
        if (word >= kEnhancedEepromFirstAddress && word < static_cast<std::uint64_t>(kEnhancedEepromFirstAddress + eepromBytes)) {
            fourteenBits = false;
            return &firmware_.eeprom[word - kEnhancedEepromFirstAddress];
        }
        return nullptr;
    }

    void data(unsigned address, std::size_t count) {
        const std::uint64_t byteAddress = base_ + address;
        if (byteAddress % 2 != 0) {
            report(line_, byteColumn(1), DiagnosticKind::HalfWord,
                   "data at odd byte address " + hex(byteAddress) +
                       " starts in the middle of a word (an INHX16 file?); the record is left out");
            return;
        }
        if (count % 2 != 0) {
            report(line_, byteColumn(0), DiagnosticKind::HalfWord,
                   "an odd byte count (" + std::to_string(count) +
                       ") ends in the middle of a word; the record is left out");
            return;
        }
        const int programWords = part_ != nullptr ? part_->programWords : Firmware::kMaxProgramWords;
        const int eepromBytes = part_ != nullptr ? part_->eepromBytes : Firmware::kMaxEepromBytes;
        // Faults are gathered over the whole record and reported after the loop, at most once per
        // run, while the good words of the same record are still stored.
        FaultRun outside;
        FaultRun overlap;
        FaultRun range;
        FaultRun eepromRange;
        for (std::size_t i = 0; i < count / 2; ++i) {
            // A word takes two bytes in the file, so its address is half the byte address: 400Eh
            // is word 2007h.
            const std::uint64_t word = byteAddress / 2 + i;
            // The low byte comes first: data bytes 8A 15 make the word 158Ah.
            const auto value = static_cast<std::uint16_t>(bytes_[4 + 2 * i] | (bytes_[5 + 2 * i] << 8));
            const std::uint64_t column = byteColumn(4 + 2 * i);
            FirmwareCell* cell = nullptr;
            bool fourteenBits = true;
            std::uint16_t kept = value;
            if (word < static_cast<std::uint64_t>(programWords)) {
                cell = &firmware_.program[word];
            } else if (part_ != nullptr && part_->enhanced()) {
                // A null here is final. The classic addresses below must not be tried for an
                // enhanced part, whose ID, configuration and EEPROM words lie elsewhere.
                cell = enhancedCell(word, eepromBytes, fourteenBits);
            } else if (word >= kIdFirstAddress && word < kIdFirstAddress + kIdWords) {
                cell = &firmware_.id[word - kIdFirstAddress];
            } else if (word == kConfigAddress) {
                cell = &firmware_.config;
            } else if (word == kConfigAddress + 1 && part_ != nullptr && part_->configWords > 1) {
                // With no part given, a second configuration word is not assumed, and the word
                // counts as outside the memories.
                cell = &firmware_.config2;
            } else if (word >= kEepromFirstAddress && word < static_cast<std::uint64_t>(kEepromFirstAddress + eepromBytes)) {
                cell = &firmware_.eeprom[word - kEepromFirstAddress];
                fourteenBits = false;
            }
            if (cell == nullptr) {
                outside.add(word, column);
                continue;
            }
            if (value > kMaxWordValue && wideOf(cell) != nullptr) {
                // XC8 and HI-TECH write the unused bits 14-15 as ones: the
                // chip keeps the 14 bits, and so does the model.
                kept = static_cast<std::uint16_t>(value & kMaxWordValue);
                *wideOf(cell) = {value, line_};
                // The enhanced core's headers and tools write bits 14-15 as
                // ones (unimplemented, read as 1): nothing to warn about.
                const bool unimplementedOnes = part_ != nullptr && part_->enhanced() && (value & 0xC000) == 0xC000;
                // Both bits must be set to pass in silence: for an enhanced part FFFFh is accepted
                // without a warning, while 7FFFh, with bit 15 clear, is reported.
                if (!unimplementedOnes) {
                    report(line_, column, DiagnosticKind::UnusedBits,
                           "configuration word " + hex(value) + " has bits 14-15 set, which the chip does not keep; "
                           "its 14 bits " + hex(kept) + " are read");
                }
            } else if (fourteenBits && value > kMaxWordValue) {
                if (range.count == 0) range.value = value;
                range.add(word, column);
                if (word < static_cast<std::uint64_t>(programWords)) {
                    if (firmware_.wideProgram.empty()) firmware_.wideProgram.resize(firmware_.program.size());
                    firmware_.wideProgram[word] = {value, line_};
                }
                // The cell in program stays as it was, so a good value from an earlier line
                // remains, and the word does not count as an overlap.
                continue;
            } else if (!fourteenBits && value > 0xFF) {
                if (eepromRange.count == 0) eepromRange.value = value;
                eepromRange.add(word, column);
                continue;
            }
            // This has to come before the cell is written, because its line number is what marks
            // it as set. Setting a word again to the same value is an overlap too.
            if (cell->isSet()) {
                if (overlap.count == 0) overlap.earlierLine = cell->line;
                overlap.add(word, column);
            }
            cell->value = kept;
            cell->line = line_;
        }
        if (outside.count > 0) {
            report(line_, outside.column, DiagnosticKind::Address,
                   wordsText(outside) + " (byte address " + hex(outside.first * 2) + ") outside the memories of " +
                       partName() + " (" + memoriesText() + "); left out");
        }
        if (range.count > 0) {
            report(line_, range.column, DiagnosticKind::Range,
                   wordsText(range) + " above 3FFFh (" + hex(range.value) + " at " + hex(range.first) +
                       "), wider than 14 bits; left out");
        }
        if (eepromRange.count > 0) {
            report(line_, eepromRange.column, DiagnosticKind::Range,
                   "EEPROM " + wordsText(eepromRange) + " above 00FFh (" + hex(eepromRange.value) + " at " +
                       hex(eepromRange.first) + "), wider than an EEPROM byte; left out");
        }
        if (overlap.count > 0) {
            report(line_, overlap.column, DiagnosticKind::Overlap,
                   wordsText(overlap) + " already set on line " + std::to_string(overlap.earlierLine) +
                       "; the values of this line win");
        }
    }

    static std::string wordsText(const FaultRun& run) {
        if (run.count == 1) return "word " + hex(run.first);
        return std::to_string(run.count) + " words " + hex(run.first) + "-" + hex(run.last);
    }

    void finish() {
        if (!sawRecordLine_) {
            // With no record line at all, reports of text and of a missing end record would add
            // nothing, so this one stands alone.
            report(1, 1, DiagnosticKind::Syntax, "no Intel HEX record in the file (no line starts with ':')");
            return;
        }
        flushText();
        if (!firmware_.sawEnd) {
            report(lastContentLine_, 1, DiagnosticKind::NoEnd,
                   "no end record (:00000001FF) after line " + std::to_string(lastContentLine_) +
                       "; the file may be cut short");
        }
    }

    const Part* part_;
    DiagnosticSink& sink_;
    Firmware firmware_;
    State state_ = State::Start;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 0;
    std::uint64_t colon_ = 0;
    // Columns count from 1, so 0 means that the line had no blank at its start.
    std::uint64_t firstBlank_ = 0;
    std::uint64_t firstTrailing_ = 0;
    std::uint64_t lastDigit_ = 0;
    // Counts all digits of the record, including those beyond what bytes_ holds, so that the
    // reported length is the true one.
    std::uint64_t digits_ = 0;
    std::array<std::uint8_t, kMaxRecordBytes> bytes_{};
    // Not reset at a line's end, as one extended address record applies to the data records after
    // it.
    std::uint64_t base_ = 0;
    std::uint64_t textColon_ = 0;     // a text line's first ':' (0: none yet)
    std::uint64_t textDigits_ = 0;    // hex digits after it
    bool textRecord_ = false;         // what follows it may still be a record
    bool textTrailing_ = false;       // blanks after those digits
    std::string trailer_;             // a comment line after the end record, its start
    // The pending run of text lines, first and last; flushText() reports it and sets both back to
    // 0.
    std::uint64_t textFirst_ = 0;
    std::uint64_t textLast_ = 0;
    std::uint64_t endLine_ = 0;
    std::uint64_t lastContentLine_ = 1;
    bool sawRecordLine_ = false;
    bool stopped_ = false;
};

}  // namespace

// Each call needs a new Reader, because run() moves the firmware out and leaves the line state
// used up.
Firmware readFirmware(ByteSource& input, const Part* part, DiagnosticSink& diagnostics) {
    return Reader(part, diagnostics).run(input);
}

}  // namespace tavik
