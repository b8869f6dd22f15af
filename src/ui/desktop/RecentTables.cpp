#include "ui/desktop/RecentTables.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <climits>

#include "document/Tournament.h"
#include "files/PathChecks.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/Text.h"

namespace korvalen {

namespace {

const QString SettingsKey = QStringLiteral("RecentTables");

// Long enough for an Open to have drawn its table and taken the next input first.
constexpr int WriteDelayMs = 500;

// In the user's config folder (~/.config/korvalen/korvalen.conf), shared by every run.
QSettings Settings() {
    return QSettings(QStringLiteral("korvalen"), QStringLiteral("korvalen"));
}

QString Normalised(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void Store(const QStringList& files) {
    QSettings settings = Settings();
    settings.setValue(SettingsKey, files);
}

// The longest name the system opens, in the bytes of its file names.
#ifdef PATH_MAX
constexpr qsizetype MaxPathBytes = PATH_MAX - 1;
#else
constexpr qsizetype MaxPathBytes = 32767;
#endif

// What a settings file edited by hand or damaged may hold instead of a file's name: a text longer
// than any name the system opens (a megabyte cost seconds to lay out in the menu), a relative
// name, or one with control characters.
bool IsFileName(const QString& file) {
    if (file.isEmpty() || file.size() > MaxPathBytes || !QDir::isAbsolutePath(file) ||
        QFile::encodeName(file).size() > MaxPathBytes) {
        return false;
    }
    return std::none_of(file.begin(), file.end(),
                        [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
}

QStringList Stored() {
    QStringList files;
    for (const QString& file : Settings().value(SettingsKey).toStringList()) {
        if (IsFileName(file) && !files.contains(file) && files.size() < RecentTables::MaxFiles) {
            files << file;
        }
    }
    return files;
}

// Long names are shown by their start and end, in the menu and in the messages alike.
constexpr int CaptionCharacters = 60;
constexpr qsizetype MessageCharacters = 120;

QString ShortName(const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    if (name.size() <= MessageCharacters) {
        return name;
    }
    return name.left(MessageCharacters / 2 - 1) + QChar(0x2026) + name.right(MessageCharacters / 2);
}

// The files remembered and not yet written, oldest first; one list for the whole program, so that
// what the settings are to hold is known whichever menu remembered them.
QStringList& Unwritten() {
    static QStringList files;
    return files;
}

void PutFirst(QStringList& files, const QString& file) {
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > RecentTables::MaxFiles) {
        files.removeLast();
    }
}

std::string MissingMessage(const QString& path) {
    const std::string why = Win1251(" не найден: он удалён, переименован или перенесён. Он убран из списка "
                                    "последних таблиц");
    // A name the code page cannot hold is left out rather than shown garbled.
    const std::optional<std::string> name = TryToCp1251(ShortName(path));
    return name ? Win1251("Файл «") + *name + Win1251("»") + why : Win1251("Файл таблицы") + why;
}

// A pipe, device, folder or kernel file where the table was: said for what it is.
std::string NotAFileMessage(const QString& path, PathKind kind) {
    const std::string what = Win1251("это ") + PathKindText(kind) +
                             Win1251(", а не файл таблицы. Имя убрано из списка последних таблиц");
    const std::optional<std::string> name = TryToCp1251(ShortName(path));
    return name ? Win1251("«") + *name + Win1251("» нельзя открыть: ") + what
                : Win1251("Последнюю таблицу нельзя открыть: ") + what;
}

} // namespace

RecentTables::RecentTables(QMenu* tableMenu, Tournament& tournament, std::function<void(const QString&)> open)
    : QObject(tableMenu), tournament_(tournament), open_(std::move(open)) {
    setObjectName(QStringLiteral("RecentTables"));
    menu_ = tableMenu->addMenu(QStringLiteral("Последние"));
    menu_->setObjectName(QStringLiteral("Recent"));
    menu_->setToolTipsVisible(true);
    menu_->menuAction()->setObjectName(QStringLiteral("Recent"));
    connect(menu_, &QMenu::aboutToShow, this, &RecentTables::Refresh);
    write_.setSingleShot(true);
    write_.setInterval(WriteDelayMs);
    connect(&write_, &QTimer::timeout, this, &RecentTables::Write);
    subscription_ = tournament_.Subscribe([this](TournamentChange change) {
        if (change == TournamentChange::FileChanged && tournament_.Kind() == FileKind::TeamList) {
            Forget(FromFileSystemName(tournament_.FileName()));
        }
    });
    Refresh();
}

RecentTables::~RecentTables() {
    tournament_.Unsubscribe(subscription_);
    Write();
}

QStringList RecentTables::Files() {
    QStringList files = Stored();
    for (const QString& file : Unwritten()) {
        PutFirst(files, file);
    }
    return files;
}

void RecentTables::Clear() {
    Unwritten().clear();
    Store({});
}

void RecentTables::Write() {
    if (Unwritten().isEmpty()) {
        return;
    }
    const QStringList files = Files();
    Unwritten().clear();
    Store(files);
}

void RecentTables::Remember(const QString& path) {
    const QString file = Normalised(path);
    Unwritten().append(file);
    PutFirst(shown_, file);
    Fill(shown_);
    write_.start();
}

void RecentTables::Forget(const QString& path) {
    Write();
    QStringList files = Stored();
    if (files.removeAll(Normalised(path)) > 0) {
        Store(files);
        Refresh();
    }
}

void RecentTables::Choose(const QString& path) {
    const PathKind kind = KindOfPath(FileSystemName(path));
    if (kind == PathKind::Regular) {
        open_(path);
        return;
    }
    Forget(path);
    throw AppError(kind == PathKind::Missing ? MissingMessage(path) : NotAFileMessage(path, kind));
}

void RecentTables::Refresh() {
    shown_ = Files();
    Fill(shown_);
}

void RecentTables::Fill(const QStringList& files) {
    // Not clear(): this may run while one of the items is still delivering its click.
    for (QAction* action : menu_->actions()) {
        menu_->removeAction(action);
        action->deleteLater();
    }
    if (files.isEmpty()) {
        QAction* empty = menu_->addAction(QStringLiteral("Список пуст"));
        empty->setObjectName(QStringLiteral("RecentEmpty"));
        empty->setEnabled(false);
        return;
    }
    const QFontMetrics metrics(menu_->font());
    const int width = metrics.averageCharWidth() * CaptionCharacters;
    for (const QString& file : files) {
        const QString name = QDir::toNativeSeparators(file);
        QString caption = metrics.elidedText(name, Qt::ElideMiddle, width);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(caption);
        action->setToolTip(name);
        action->setObjectName(QStringLiteral("RecentFile"));
        action->setData(file);
        connect(action, &QAction::triggered, this,
                KorvalenApplication::Guarded([this, file] { Choose(file); }));
    }
}

} // namespace korvalen
