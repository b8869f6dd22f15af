#pragma once
// Team names as items of the team choices and the team list. An item shows at most ShownTextLimit
// characters of its name and keeps a longer name whole beside it, so that choosing it gives the
// team's own name while a list of thousands of absurdly long names stays cheap to show.

#include <QComboBox>
#include <QListWidget>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvalen {

struct NameBlock;
class TeamNames;

/// Team names held for a list that is given them later: the part of each name an item shows and
/// the whole of a longer name, shared with the choices' names as TeamNames shares them.
class HeldNames {
private:
    friend class TeamNames;
    friend void AppendNames(QListWidget* list, const HeldNames& names);
    explicit HeldNames(std::shared_ptr<const NameBlock> block) : block_(std::move(block)) {}
    std::shared_ptr<const NameBlock> block_;
};

/// The team names both windows are given: the store's names read once for the two team choices
/// and the team list, and not again when they are the names given last. Owned beside the
/// tournament and handed to both windows.
class TeamNames {
public:
    TeamNames();
    ~TeamNames();
    TeamNames(const TeamNames&) = delete;
    TeamNames& operator=(const TeamNames&) = delete;

    /// Appends `names` (Windows-1251) to each of `combos` without changing their edit texts; the
    /// names are read and held once for all of them, and not again when they are the names last
    /// appended or held. A long name that the last batch held at the same position is kept once
    /// for both. A combo not made a team choice yet is made one first (see MakeTeamChoice), losing
    /// whatever items it had: its model holds the names as bytes and makes an item's text only
    /// when it is asked for, and a team choice takes its items only from here.
    void Append(std::initializer_list<QComboBox*> combos, const std::vector<std::string_view>& names);
    /// Holds `names` (Windows-1251) as they are now, the views may end while the names are held:
    /// the names last appended or held when they are the same, else a copy.
    HeldNames Hold(const std::vector<std::string_view>& names);

private:
    std::shared_ptr<const NameBlock> Block(const std::vector<std::string_view>& names);

    // The block made last. Both team choices and the team list are given the store's names at the
    // same notice: the list takes the choices' block instead of a copy of its own, and an absurdly
    // long name that the next table holds at the same position is kept once for both tables' items.
    std::shared_ptr<const NameBlock> last_;
};

/// Appends `names` to the team choices of a dialog as TeamNames::Append does, in a block of their
/// own: a dialog's few names are not worth sharing with the windows'.
void AppendNames(std::initializer_list<QComboBox*> combos, const std::vector<std::string_view>& names);
/// Makes `combo` a team choice, keeping its edit text: gives it the model TeamNames fills. Done
/// when the window is made, so that the first names a table brings need not replace the model.
void MakeTeamChoice(QComboBox* combo);
/// Removes every item and the edit text of an editable combo box.
void ClearCombo(QComboBox* combo);
/// The Windows-1251 text chosen or typed in a team choice: the whole name of the item shown, or
/// the typed text (AppError for a character outside the code page).
std::string ChosenName(const QComboBox* combo);

/// Appends the held names as items of the list, in one batch; an item keeps the whole of a longer
/// name beside it.
void AppendNames(QListWidget* list, const HeldNames& names);
/// The whole Windows-1251 name of every item, in order.
std::vector<std::string> ListedNames(const QListWidget* list);

} // namespace korvalen
