#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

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

namespace {

int DigitValue(unsigned char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

} // namespace

std::optional<std::int32_t> RefStrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Saturate far above the range so that long runs of digits cannot wrap around into it.
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = DigitValue(static_cast<unsigned char>(text[i]), base);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > (std::int64_t{1} << 40)) {
            magnitude = std::int64_t{1} << 40;
        }
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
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
