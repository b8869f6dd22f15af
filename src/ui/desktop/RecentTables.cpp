#include "ui/desktop/RecentTables.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "document/Tournament.h"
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

QStringList Stored() {
    QStringList files;
    for (const QString& file : Settings().value(SettingsKey).toStringList()) {
        if (!file.isEmpty() && !files.contains(file) && files.size() < RecentTables::MaxFiles) {
            files << file;
        }
    }
    return files;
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
    const std::optional<std::string> name = TryToCp1251(QDir::toNativeSeparators(path));
    return name ? Win1251("Файл «") + *name + Win1251("»") + why : Win1251("Файл таблицы") + why;
}

} // namespace

RecentTables::RecentTables(QMenu* tableMenu, Tournament& tournament, std::function<void(const QString&)> open)
    : QObject(tableMenu), tournament_(tournament), open_(std::move(open)) {
    menu_ = tableMenu->addMenu(QStringLiteral("Последние"));
    menu_->setObjectName(QStringLiteral("Recent"));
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
    if (!QFileInfo(path).isFile()) {
        Forget(path);
        throw AppError(MissingMessage(path));
    }
    open_(path);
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
    for (const QString& file : files) {
        QString caption = QDir::toNativeSeparators(file);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(caption);
        action->setObjectName(QStringLiteral("RecentFile"));
        action->setData(file);
        connect(action, &QAction::triggered, this,
                KorvalenApplication::Guarded([this, file] { Choose(file); }));
    }
}

} // namespace korvalen
