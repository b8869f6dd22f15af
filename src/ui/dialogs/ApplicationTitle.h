#pragma once
// The application title: the caption of every error box and question.

#include <QString>

namespace korvalen {

/// "Korvalen " (the closing blank belongs to it).
inline QString ApplicationTitle() {
    return QStringLiteral("Korvalen ");
}

} // namespace korvalen
