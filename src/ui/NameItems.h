#pragma once
// Team names as items of the team choices and the team list. An item shows at most ShownTextLimit
// characters of its name and keeps a longer name whole beside it, so that choosing it gives the
// team's own name while a list of thousands of absurdly long names stays cheap to show.

#include <QComboBox>
#include <QListWidget>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

/// Removes every item and the edit text of an editable combo box.
void ClearCombo(QComboBox* combo);
/// Appends `names` (Windows-1251) to each of `combos` without changing their edit texts; the
/// names are read and held once for all of them. A long name that the last batch appended
/// anywhere at the same position is kept once for both. The first call gives a combo a model of
/// its own that holds the names as bytes and makes an item's text only when it is asked for, in
/// place of whatever items the combo had: a team choice takes its items only from here.
void AppendNames(std::initializer_list<QComboBox*> combos, const std::vector<std::string_view>& names);
/// The Windows-1251 text chosen or typed in a team choice: the whole name of the item shown, or
/// the typed text (AppError for a character outside the code page).
std::string ChosenName(const QComboBox* combo);

/// Appends `names` (Windows-1251) as items of the list, sharing long names as the combo's does.
void AppendNames(QListWidget* list, const std::vector<std::string_view>& names);
/// The whole Windows-1251 name of every item, in order.
std::vector<std::string> ListedNames(const QListWidget* list);

} // namespace korvalen
