#include "ui/dialogs/Text.h"

#include <array>

#include "model/Cp1251.h"

namespace korvalen {

namespace {

// The character of every byte, taken once from the one conversion: every character of the code
// page is a single UTF-16 unit, so a text converts byte by byte, without UTF-8 in between.
const std::array<char16_t, 256>& CharacterOfByte() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> characters{};
        for (int byte = 0; byte < 256; ++byte) {
            const std::string utf8 = Cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
            const QString character = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            characters[static_cast<std::size_t>(byte)] = character.at(0).unicode();
        }
        return characters;
    }();
    return table;
}

} // namespace

QString ToQString(std::string_view cp1251) {
    if (cp1251.empty()) {
        return QString::fromUtf8("", 0); // empty, not null, as Qt's own conversions give
    }
    const std::array<char16_t, 256>& character = CharacterOfByte();
    QString text(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : cp1251) {
        *out++ = character[static_cast<unsigned char>(byte)];
    }
    return text;
}

QString ToShownQString(std::string_view cp1251) {
    return ToQString(cp1251.substr(0, ShownTextLimit));
}

QStringList ToQStrings(const std::vector<std::string>& cp1251) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(cp1251.size()));
    for (const std::string& text : cp1251) {
        list.push_back(ToQString(text));
    }
    return list;
}

std::optional<std::string> TryToCp1251(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return TryUtf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string ToCp1251(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
    // A control character (a pasted line break, byte 26) in a name would split or end a line of
    // the files the name is saved in; DEL and the C1 controls (U+0098 is byte 0x98) are invisible
    // and make the team impossible to choose by typing.
    for (QChar c : input) {
        if (c.unicode() < 32 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)) {
            return Invalid;
        }
    }
    return TryToCp1251(input) ? Acceptable : Invalid;
}

} // namespace korvalen
