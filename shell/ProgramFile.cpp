/*
 * Joins folder and file names, where an empty folder gives a path at the root, and tests for
 * files.
 */
#include "ProgramFile.h"

#include <QFileInfo>

namespace virel {

QString ProgramFile(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool PlainFileExists(const QString& fullName)
{
    const QFileInfo info(fullName);
    return info.isFile() && !info.isHidden();
}

} // namespace virel
