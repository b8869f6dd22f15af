/*
 * Returns the four fixed header texts, each converted to Windows-1251 on its first call and then
 * handed out as a reference to the same static string.
 */
#include "tables/LayoutTexts.h"

#include "model/Cp1251.h"

namespace korvalen {

const std::string& NumberHeaderText() {
    static const std::string text = Win1251("№");
    return text;
}

const std::string& TeamHeaderText() {
    static const std::string text = Win1251("Команда");
    return text;
}

const std::string& GoalsHeaderText() {
    static const std::string text = Win1251("М");
    return text;
}

const std::string& PointsHeaderText() {
    static const std::string text = Win1251("О");
    return text;
}

} // namespace korvalen
