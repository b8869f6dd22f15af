#include "ui/windows/SaveQuestion.h"

#include "document/Tournament.h"
#include "model/Progress.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/BusyCursor.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/windows/ReadingDialog.h"

namespace korvalen {

SaveQuestion::SaveQuestion(Tournament& tournament)
    : tournament_(tournament),
      sd_(QStringLiteral("SD"), FileDialog::Mode::Save, QStringLiteral("*.txt;;") + OwnFileFilter()) {}

QString SaveQuestion::OwnFileFilter() {
    return QStringLiteral("Турнир Korvalen (*.korvalen)");
}

namespace {

const QString OwnFileExtension = QStringLiteral(".korvalen");

} // namespace

std::optional<QString> SaveQuestion::AskName(QWidget* parent) {
    std::optional<QString> chosen = sd_.Execute(parent);
#ifdef Q_OS_WIN
    // Windows' save dialog adds the chosen filter's extension to a typed name whose extension is
    // another that it knows no program for, as .korvalen before the installer registered it: a
    // name typed with the own file's extension under the table file's filter comes back with
    // ".txt" after it.
    static const QString added = OwnFileExtension + QStringLiteral(".txt");
    if (chosen && sd_.SelectedFilter() != OwnFileFilter() && chosen->endsWith(added)) {
        chosen->chop(added.size() - OwnFileExtension.size());
        sd_.RememberName(*chosen);
    }
#endif
    return chosen;
}

bool SaveQuestion::Save(QWidget* parent) {
    if (tournament_.SaveNeedsName()) {
        return SaveAs(parent);
    }
    // Every Open refuses a table file under the own file's name, so that name gets the own file.
    const QString name = FromFileSystemName(tournament_.FileName());
    if (!tournament_.IsOwnFile() && name.endsWith(OwnFileExtension)) {
        return SaveOwn(parent, name);
    }
    BusyCursor busy;
    tournament_.Save();
    emit TableSaved(FromFileSystemName(tournament_.FileName()));
    return true;
}

bool SaveQuestion::SaveAs(QWidget* parent) {
    const std::optional<QString> chosen = AskName(parent);
    if (!chosen) {
        return false;
    }
    if (chosen->endsWith(OwnFileExtension) || sd_.SelectedFilter() == OwnFileFilter()) {
        return SaveOwn(parent, chosen->endsWith(OwnFileExtension) ? *chosen : *chosen + OwnFileExtension);
    }
    BusyCursor busy;
    tournament_.SaveAs(FileSystemName(*chosen));
    emit TableSaved(*chosen);
    return true;
}

bool SaveQuestion::SaveOwn(QWidget* parent, const QString& path) {
    // A table's games are read by the rule; where it cannot tell, the user says how.
    if (!tournament_.IsOwnFile()) {
        const TableReading reading = tournament_.ReadTable();
        if (reading.Ambiguous()) {
            const std::optional<ReadingChoices> choices = ReadingDialog::Ask(parent, reading, tournament_.Choices());
            if (!choices) {
                return false;
            }
            tournament_.SetReadingChoices(*choices);
        }
    }
    BusyCursor busy;
    // Every game is written as a record of its own: at thousands of teams that takes a while.
    ProgressDialog progress(parent, QStringLiteral("Запись турнира…"));
    try {
        tournament_.SaveAsOwn(FileSystemName(path), &progress);
    } catch (const Cancelled&) {
        return false; // nothing was written
    }
    emit TableSaved(path);
    return true;
}

bool SaveQuestion::HoldsGames() const {
    const TeamStore& store = tournament_.Store();
    for (int i = 0; i < store.TeamCount; ++i) {
        if (!store.Teams[i].igry.empty()) {
            return true;
        }
    }
    return false;
}

bool SaveQuestion::SaveForQuestion(QWidget* parent) {
    return tournament_.HasTableFile() ? Save(parent) : SaveAs(parent);
}

bool SaveQuestion::MayDropGames(QWidget* parent) {
    if (!tournament_.IsModified() || !HoldsGames()) {
        return true;
    }
    switch (QuestionBox::Ask(parent, KorvalenApplication::Title(), QStringLiteral("Сохранить изменения?"))) {
    case QuestionBox::Answer::Yes:
        return SaveForQuestion(parent);
    case QuestionBox::Answer::No:
        return true;
    case QuestionBox::Answer::Cancel:
        break;
    }
    return false;
}

bool SaveQuestion::MayClearResults(QWidget* parent) {
    if (!HoldsGames()) {
        return true;
    }
    if (tournament_.IsModified()) {
        return MayDropGames(parent);
    }
    return QuestionBox::Ask(parent, KorvalenApplication::Title(),
                            QStringLiteral("Все результаты игр будут удалены из таблицы. Продолжить?"),
                            QuestionBox::Buttons::YesNo) == QuestionBox::Answer::Yes;
}

bool SaveQuestion::MayClose(QWidget* parent) {
    if (!tournament_.IsModified()) {
        return true;
    }
    const QuestionBox::Answer answer =
        QuestionBox::Ask(parent, KorvalenApplication::Title(),
                         QStringLiteral("Таблица изменена и не сохранена. Сохранить её перед выходом?"));
    if (answer != QuestionBox::Answer::Yes) {
        return answer == QuestionBox::Answer::No;
    }
    bool saved = false;
    KorvalenApplication::RunGuarded([&] { saved = SaveForQuestion(parent); });
    return saved;
}

} // namespace korvalen
