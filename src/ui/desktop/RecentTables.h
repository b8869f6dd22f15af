#pragma once
// The submenu "Последние" of the Table menu: the last table files opened or saved.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMenu;

namespace korvalen {

class Tournament;

/// The last table files opened or saved, newest first, kept between runs in the user's settings.
/// What the settings hold is checked as it is read: an entry that is no file name the system could
/// open is dropped. The menu shows long names by their start and end.
/// A team list file never stays in it: one that becomes the current file is taken out.
/// A file remembered shows in the menu at once and is written to the settings a moment later, so
/// that an Open draws its table before the settings file is rewritten; it is written at the
/// latest when the menu is destroyed, as it is when the program quits.
class RecentTables : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxFiles = 8;

    /// Adds the submenu after the items of `tableMenu`. `open` opens a chosen file as Table >
    /// "Открыть" does after its dialog was accepted, and may throw.
    RecentTables(QMenu* tableMenu, Tournament& tournament, std::function<void(const QString&)> open);
    ~RecentTables() override;

    QMenu* Menu() const { return menu_; }

    /// A table file was opened or saved under `path`: it comes first, and the oldest beyond
    /// MaxFiles is dropped.
    void Remember(const QString& path);
    /// Writes the files remembered since the last write to the settings now.
    static void Write();
    /// The item for `path` was chosen: opens it, or, when it is no longer a regular file, takes it
    /// out of the list and throws AppError saying what it is now (missing, a folder, a pipe, a
    /// device...).
    void Choose(const QString& path);

    /// The files newest first: those the settings hold now, with those remembered since.
    static QStringList Files();
    /// Forgets every file (for a fresh start in tests).
    static void Clear();

private:
    void Forget(const QString& path);
    /// Rebuilds the items from the settings, which another running Korvalen may have changed.
    void Refresh();
    /// Makes the items show `files`.
    void Fill(const QStringList& files);

    Tournament& tournament_;
    std::function<void(const QString&)> open_;
    QMenu* menu_ = nullptr;
    QStringList shown_;
    QTimer write_;
    int subscription_ = -1;
};

} // namespace korvalen
