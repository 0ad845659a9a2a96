#include "Settings.h"

#include "ProgramFile.h"

#include <QSettings>

namespace virel {

Settings Settings::Load(const QString& programFolder)
{
    const QSettings file(ProgramFile(programFolder, QString::fromLatin1(SettingsFileName)), QSettings::IniFormat);
    Settings settings;
    settings.SupportPhone = file.value(QStringLiteral("SupportPhone")).toString();
    settings.ContactEmail = file.value(QStringLiteral("ContactEmail")).toString();
    settings.DatabasePassword = file.value(QStringLiteral("DatabasePassword")).toString();
    return settings;
}

} // namespace virel
