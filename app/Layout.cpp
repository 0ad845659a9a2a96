#include "Layout.h"

#include "PlayerFolder.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace virel {

Layout FindLayout(const QString& programFolder, const QString& dataHome, const QString& home)
{
    // VIREL_DATA_FROM_PROGRAM is the data folder relative to the program's folder, as installed.
    const QString data = QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(VIREL_DATA_FROM_PROGRAM));
    if (!QFileInfo(data).isDir())
        return {false, programFolder, programFolder, {}};
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : home + QStringLiteral("/.local/share");
    return {true, data, QDir::cleanPath(base + QStringLiteral("/virel")), data};
}

Layout FindLayout(const QString& programFolder)
{
    return FindLayout(programFolder, qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
}

StartFiles PrepareStart(const Layout& layout)
{
    if (!layout.installed)
        return ReadStart(layout);
    std::optional<DatabaseError> fault = PreparePlayerFolder(layout.scoreFolder).fault;
    StartFiles start = ReadStart(layout);
    if (fault)
        start.whyMissing = *fault;
    return start;
}

bool PlayerFolderToMake(const Layout& layout)
{
    const QFileInfo folder(layout.scoreFolder);
    return layout.installed && !folder.exists() && !folder.isSymLink();
}

StartFiles ReadStart(const Layout& layout)
{
    if (!layout.installed)
        return {layout, Settings::Load(layout.scoreFolder)};
    return {layout, Settings::Load(layout.scoreFolder, layout.defaultsFolder)};
}

} // namespace virel
