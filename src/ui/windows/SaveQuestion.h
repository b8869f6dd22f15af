#pragma once
// The questions asked before unsaved games are dropped, and the saves they lead to: one piece that
// both windows are given, so that neither reaches into the other to ask or to save.

#include <QObject>
#include <QString>

#include <optional>

#include "ui/dialogs/FileDialogs.h"

class QWidget;

namespace korvalen {

class Tournament;

/// Holds SD, the save dialog of New and Save as, since a question's Да may need it from either
/// window.
class SaveQuestion : public QObject {
    Q_OBJECT
public:
    explicit SaveQuestion(Tournament& tournament);

    FileDialog& SD() { return sd_; }
    /// The filter of SD that saves Korvalen's own file: "Турнир Korvalen (*.korvalen)".
    static QString OwnFileFilter();

    /// Runs SD for New and Save as: the name as the user typed it, or nullopt when cancelled.
    std::optional<QString> AskName(QWidget* parent);

    /// Table > "Сохранить": writes the current table, or asks for a name with SD while the current
    /// name is a team list. A table named with .korvalen (by New) is saved as Korvalen's own file
    /// there, as Save as does. False when a dialog was cancelled; a failed write throws.
    bool Save(QWidget* parent);
    /// Table > "Сохранить как": a name from SD becomes the table name and the table is written
    /// there; a name ending in .korvalen, or the own file's filter, saves Korvalen's own file
    /// (asking first how to read a table that cannot tell). False when cancelled; a failed write
    /// throws.
    bool SaveAs(QWidget* parent);

    /// Before Open, New and the team list's Open. When games that are not saved would be dropped,
    /// asks "Сохранить изменения?": Да saves (with SD when there is no table name), Нет goes on,
    /// Отмена stops. True when the command may go on; a failed save throws and so stops it too.
    bool MayDropGames(QWidget* parent);
    /// Before the team list's OK, which starts every team again from empty: games not saved are
    /// asked about as MayDropGames() does; saved games ask whether all results may go (Да / Нет).
    bool MayClearResults(QWidget* parent);
    /// Before closing: whenever anything is unsaved, with the close question's own text. A failed
    /// save is reported here and keeps the window open. True when the window may close.
    bool MayClose(QWidget* parent);

signals:
    /// A table file was written under `path`.
    void TableSaved(const QString& path);

private:
    /// Whether any team of the store has a game in its history.
    bool HoldsGames() const;
    /// Saves the table, or the own file, as Korvalen's own file `path`, asking first how to read a
    /// table that cannot tell. False when that was cancelled.
    bool SaveOwn(QWidget* parent, const QString& path);
    /// Da's save: to the table file, or through SD when there is none.
    bool SaveForQuestion(QWidget* parent);

    Tournament& tournament_;
    FileDialog sd_;
};

} // namespace korvalen
