#include "Layout.h"

#include "PlayerFolder.h"
#include "PlayersFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace virel {

QString AdministratorFolder(const QString& programFolder)
{
    // Relative to the program's folder as installed: the prefix is never compiled in.
    const QFileInfo clean(QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(VIREL_PREFIX_FROM_PROGRAM)));
    const QString etcBeside = clean.fileName() == QLatin1String("usr") ? clean.path() : clean.filePath();
    return QDir::cleanPath(etcBeside + QStringLiteral("/etc/virel"));
}

Layout FindLayout(const QString& programFolder, const QString& dataHome, const QString& home)
{
    // VIREL_DATA_FROM_PROGRAM is the data folder relative to the program's folder, as installed.
    const QString data = QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(VIREL_DATA_FROM_PROGRAM));
    if (!QFileInfo(data).isDir())
        return {false, programFolder, programFolder, {}};
    const QString administrator = AdministratorFolder(programFolder);
    if (!QDir::isAbsolutePath(dataHome) && home.isEmpty())
        return {true, data, {}, administrator};
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : home + QStringLiteral("/.local/share");
    return {true, data, QDir::cleanPath(base + QStringLiteral("/virel")), administrator};
}

Layout FindLayout(const QString& programFolder)
{
    return FindLayout(programFolder, qEnvironmentVariable("XDG_DATA_HOME"), HomeFolder(qEnvironmentVariable("HOME"), ::geteuid()));
}

QString HomeFolder(const QString& homeVariable, uid_t user)
{
    const auto usable = [](const QString& home) { return QDir::isAbsolutePath(home) && QDir::cleanPath(home) != QLatin1String("/"); };
    if (usable(homeVariable))
        return QDir::cleanPath(homeVariable);
    const passwd* entry = ::getpwuid(user);
    const QString fromDatabase = entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
    return usable(fromDatabase) ? QDir::cleanPath(fromDatabase) : QString();
}

StartFiles PrepareStart(const Layout& layout)
{
    if (!layout.installed)
        return ReadStart(layout);
    std::optional<DatabaseError> fault = PreparePlayerFolder(layout.scoreFolder).fault;
    if (!fault) {
        // Read through the folder as it is looked at now, never through one put in its place since.
        const PlayersFolder folder(layout.scoreFolder);
        if (!folder.problem())
            return {layout, Settings::Load(folder.ReadSettings(), layout.defaultsFolder)};
        fault = DatabaseError(*folder.problem());
    }
    // Nothing is read from or written to a folder that is not the player's alone: not by this
    // start, and not by the score windows, which find no folder.
    Layout withoutFolder = layout;
    withoutFolder.scoreFolder.clear();
    StartFiles start = ReadStart(withoutFolder);
    start.whyMissing = *fault;
    return start;
}

bool PlayerFolderToMake(const Layout& layout)
{
    const QFileInfo folder(layout.scoreFolder);
    return layout.installed && !layout.scoreFolder.isEmpty() && !folder.exists() && !folder.isSymLink();
}

StartFiles ReadStart(const Layout& layout)
{
    if (!layout.installed)
        return {layout, Settings::Load(layout.scoreFolder)};
    return {layout, Settings::Load(layout.scoreFolder, layout.defaultsFolder)};
}

} // namespace virel
