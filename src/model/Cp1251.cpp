#include "model/Cp1251.h"

#include <array>
#include <cstdio>

#include "model/Errors.h"

namespace korvalen {

namespace {

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order. 0x98 is
// undefined in the code page and kept as U+0098 so that every byte survives a round trip.
constexpr std::array<char32_t, 64> kHighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

char32_t CodePointOf(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        return 0x0410 + (byte - 0xC0);
    }
    return kHighTable[byte - 0x80];
}

// The byte for a code point, or -1 when the code page has none.
int ByteOf(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<int>(codePoint);
    }
    if (codePoint >= 0x0410 && codePoint <= 0x044F) {
        return static_cast<int>(0xC0 + (codePoint - 0x0410));
    }
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == codePoint) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one strict UTF-8 sequence at `pos`: no overlong forms, no surrogates, nothing above
// U+10FFFF. Returns false for a malformed sequence.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(s[i]);
    };
    const unsigned char lead = byte(pos);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    if (pos + length > s.size()) {
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(pos + k);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    pos += length;
    return true;
}

} // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    }
    return out;
}

bool IsCp1251CodePoint(char32_t codePoint) {
    return ByteOf(codePoint) >= 0;
}

namespace {

// Converts, or stops at the first refused character: `bad` receives its offset and `badCodePoint`
// the character (or -1 for malformed UTF-8).
std::optional<std::string> Convert(std::string_view utf8, std::size_t& bad, long& badCodePoint) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t cp = 0;
        if (!DecodeUtf8(utf8, pos, cp)) {
            bad = start;
            badCodePoint = -1;
            return std::nullopt;
        }
        const int b = ByteOf(cp);
        if (b < 0) {
            bad = start;
            badCodePoint = static_cast<long>(cp);
            return std::nullopt;
        }
        out += static_cast<char>(b);
    }
    return out;
}

} // namespace

std::optional<std::string> TryUtf8ToCp1251(std::string_view utf8, std::size_t* badOffset) {
    std::size_t bad = 0;
    long badCodePoint = 0;
    auto result = Convert(utf8, bad, badCodePoint);
    if (!result && badOffset != nullptr) {
        *badOffset = bad;
    }
    return result;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::size_t bad = 0;
    long badCodePoint = 0;
    if (auto result = Convert(utf8, bad, badCodePoint)) {
        return std::move(*result);
    }
    // The messages below are valid UTF-8 made only of characters the code page holds, so building
    // them cannot fail again.
    if (badCodePoint < 0) {
        throw AppError(*Convert("Неверная последовательность UTF-8 в позиции " + std::to_string(bad), bad,
                                badCodePoint));
    }
    char name[32];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(badCodePoint));
    throw AppError(*Convert(std::string("Символ ") + name + " нельзя записать в кодировке Windows-1251", bad,
                            badCodePoint));
}

} // namespace korvalen
