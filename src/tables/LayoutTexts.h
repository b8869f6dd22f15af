#pragma once
// The header texts of the cross table layout, in Windows-1251.

#include <string>

namespace korvalen {

const std::string& NumberHeaderText(); // "№"
const std::string& TeamHeaderText();   // "Команда"
const std::string& GoalsHeaderText();  // "М"
const std::string& PointsHeaderText(); // "О"

} // namespace korvalen
