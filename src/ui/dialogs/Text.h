#pragma once
// The boundary between Qt's Unicode texts and the core's Windows-1251 bytes.

#include <QString>
#include <QStringList>
#include <QValidator>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

/// Every byte of `cp1251` becomes its character; nothing is lost or replaced.
QString ToQString(std::string_view cp1251);

/// A cell, a team choice or a list item shows at most this many characters of a text: no column
/// or list can show more, and a longer text (from a hand-edited file) would otherwise cost its
/// whole length every time it is measured or drawn.
inline constexpr std::size_t ShownTextLimit = 1024;

/// ToQString of the first ShownTextLimit bytes of `cp1251`.
QString ToShownQString(std::string_view cp1251);

/// ToQString of each text, in order.
QStringList ToQStrings(const std::vector<std::string>& cp1251);

/// The Windows-1251 bytes of `text`, or nullopt when a character has no byte in the code page.
std::optional<std::string> TryToCp1251(const QString& text);

/// As TryToCp1251, but throws AppError naming the character. Qt's own encoder would silently turn
/// such a character into byte 26, which ends a line of the table file.
std::string ToCp1251(const QString& text);

/// Refuses any input holding a character that Windows-1251 cannot hold or a control character
/// (below code 32, DEL, U+0080 to U+009F), so neither can be typed or pasted.
class Cp1251Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace korvalen
