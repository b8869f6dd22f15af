#include "ui/Text.h"

#include "model/Cp1251.h"

namespace korvalen {

QString ToQString(std::string_view cp1251) {
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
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
    // the files the name is saved in.
    for (QChar c : input) {
        if (c.unicode() < 32) {
            return Invalid;
        }
    }
    return TryToCp1251(input) ? Acceptable : Invalid;
}

} // namespace korvalen
