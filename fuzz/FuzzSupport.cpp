#include "FuzzSupport.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <system_error>

#include "model/Cp1251.h"

namespace korvalen::fuzz {

void Fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\n*** fuzz property violated: %.*s\n*** %s\n", static_cast<int>(what.size()),
                 what.data(), Printable(detail).c_str());
    std::abort();
}

std::string Printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    return out;
}

std::optional<std::int32_t> RefStrToInt(std::string_view text) {
    // Read as a grammar, whole text: blank* [+-]? (decimal | ("0x" | "0X" | "$" | "x" | "X") hex).
    // The digits themselves go to std::from_chars on a wide unsigned type, which takes no sign and no
    // blanks of its own, so anything the grammar leaves over makes it stop short of the end.
    std::string_view rest = text;
    while (rest.starts_with(' ')) {
        rest.remove_prefix(1);
    }
    bool negative = false;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix)) {
            base = 16;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    std::uint64_t magnitude = 0;
    const char* end = rest.data() + rest.size();
    const auto [stop, error] = std::from_chars(rest.data(), end, magnitude, base);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (magnitude > limit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

namespace {

// One open converter of the C library, closed at exit.
struct Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            Fail("iconv_open", std::string(from) + " -> " + to);
        }
    }
    ~Converter() { iconv_close(cd); }
};

// Runs the C library's converter over all of `in`. Returns the output and, when it stops early,
// sets `stopped` to the offset of the sequence it could not take (malformed, unmapped or cut off).
// Converters are opened once and reset before each use.
std::string Iconv(const char* to, const char* from, std::string_view in,
                  std::optional<std::size_t>& stopped) {
    static std::map<std::pair<std::string, std::string>, Converter> open;
    auto found = open.find({to, from});
    if (found == open.end()) {
        found = open.try_emplace({to, from}, to, from).first;
    }
    iconv_t cd = found->second.cd;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    stopped.reset();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        if (errno != EILSEQ && errno != EINVAL) {
            Fail("iconv", std::string(from) + " -> " + to);
        }
        stopped = in.size() - inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

// The code page as the C library knows it, byte by byte, in UTF-8 and as code points. The library
// leaves 0x98 unassigned; the program keeps it as U+0098, the one place where the two differ.
struct CodePage {
    std::array<std::string, 256> utf8;
    std::map<char32_t, unsigned char> byteOf;
};

const CodePage& LibraryCodePage() {
    static const CodePage page = [] {
        CodePage p;
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            std::optional<std::size_t> stopped;
            std::string utf8 = Iconv("UTF-8", "CP1251", byte, stopped);
            const std::string utf32 = Iconv("UTF-32LE", "CP1251", byte, stopped);
            if (b == 0x98) {
                if (!stopped) {
                    Fail("the C library now maps byte 0x98 of Windows-1251");
                }
                utf8 = "\xC2\x98";
                p.byteOf[0x98] = 0x98;
            } else {
                if (stopped || utf32.size() != 4) {
                    Fail("the C library cannot convert a byte of Windows-1251", byte);
                }
                char32_t cp = 0;
                for (int k = 3; k >= 0; --k) {
                    cp = (cp << 8) | static_cast<unsigned char>(utf32[k]);
                }
                p.byteOf[cp] = static_cast<unsigned char>(b);
            }
            p.utf8[b] = utf8;
        }
        return p;
    }();
    return page;
}

// Bytes a valid UTF-8 sequence of the code point takes.
std::size_t Utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

} // namespace

std::string RefCp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    for (unsigned char c : cp1251) {
        out += LibraryCodePage().utf8[c];
    }
    return out;
}

RefUtf8Result RefUtf8ToCp1251(std::string_view utf8) {
    std::optional<std::size_t> malformedAt;
    const std::string utf32 = Iconv("UTF-32LE", "UTF-8", utf8, malformedAt);
    RefUtf8Result result;
    std::string bytes;
    std::size_t offset = 0;
    for (std::size_t i = 0; i + 4 <= utf32.size(); i += 4) {
        char32_t cp = 0;
        for (int k = 3; k >= 0; --k) {
            cp = (cp << 8) | static_cast<unsigned char>(utf32[i + k]);
        }
        const auto found = LibraryCodePage().byteOf.find(cp);
        if (found == LibraryCodePage().byteOf.end()) {
            result.badOffset = offset;
            result.badCodePoint = static_cast<long>(cp);
            return result;
        }
        bytes += static_cast<char>(found->second);
        offset += Utf8Length(cp);
    }
    if (malformedAt) {
        result.badOffset = *malformedAt;
        result.badCodePoint = -1;
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

std::string RefConvertMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

std::string_view RefTrim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32) {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) {
        --last;
    }
    return text.substr(first, last - first);
}

std::vector<std::string> RefSplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        if (bytes[i] == '\x1a') {
            break;
        }
        std::string line;
        bool skipping = false;
        while (i < n && bytes[i] != '\n') {
            char c = bytes[i++];
            if (skipping) {
                continue;
            }
            if (c == '\r') {
                continue;
            }
            if (c == '\x1a') {
                skipping = true;
                continue;
            }
            line += c;
        }
        if (i < n) {
            ++i; // the LF
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

kom RefParseTableLine(std::string_view line) {
    kom team;
    std::string* fields[] = {&team.nomer, &team.nazv, &team.igry, &team.zab, &team.prop, &team.ochki};
    std::size_t field = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '|') {
            continue;
        }
        if (field < 6) {
            *fields[field] = std::string(line.substr(start, i - start));
        }
        ++field;
        start = i + 1;
    }
    return team;
}

std::vector<std::pair<std::string, std::string>> RefDecode(std::string_view history) {
    // One pass, byte by byte, rather than cutting into pieces: a backslash closes the entry being
    // read, the first "!" of an entry turns the rest of it into the score, and an entry that never
    // saw a "!" (an empty one included) is dropped when it closes.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string name;
    std::string score;
    bool inScore = false;
    const auto close = [&] {
        if (inScore) {
            pairs.emplace_back(name, std::string(RefTrim(score)));
        }
        name.clear();
        score.clear();
        inScore = false;
    };
    for (char c : history) {
        if (c == '\\') {
            close();
        } else if (inScore) {
            score += c;
        } else if (c == '!') {
            inScore = true;
        } else {
            name += c;
        }
    }
    close();
    return pairs;
}

bool IsCleanField(std::string_view text) {
    for (char c : text) {
        if (c == '|' || c == '\r' || c == '\n' || c == '\x1a') {
            return false;
        }
    }
    return true;
}

bool IsCleanRecord(const kom& team) {
    return IsCleanField(team.nomer) && IsCleanField(team.nazv) && IsCleanField(team.igry) &&
           IsCleanField(team.zab) && IsCleanField(team.prop) && IsCleanField(team.ochki);
}

bool SameMessage(const std::exception& error, std::string_view expected) {
    return std::string_view(error.what()) == expected.substr(0, expected.find('\0'));
}

std::string RefCapacityMessage(std::size_t count) {
    return Win1251("Таблица вмещает не более 6001 команды, а здесь их ") + std::to_string(count);
}

std::string RefOverflowMessage(std::int64_t a, std::int64_t b) {
    return Win1251("Сумма ") + std::to_string(a) + Win1251(" и ") + std::to_string(b) +
           Win1251(" выходит за пределы целого числа");
}

std::string RefUnknownTeamMessage(std::string_view name) {
    return Win1251("Команда \"") + std::string(name) + Win1251("\" не найдена в таблице");
}

} // namespace korvalen::fuzz
