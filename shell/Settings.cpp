#include "Settings.h"

#include "ProgramFile.h"
#include "SettingsFile.h"

namespace virel {

namespace {

SettingsValues ReadFolder(const QString& folder, SettingsLinks links = SettingsLinks::Followed)
{
    // No folder: nothing to read, never a file at the top of the file system.
    if (folder.isEmpty())
        return {};
    return ReadSettingsFile(ProgramFile(folder, QString::fromLatin1(SettingsFileName)), links);
}

QString Value(const SettingsValues& values, const char* key)
{
    return values.value(QString::fromLatin1(key));
}

} // namespace

Settings Settings::Load(const QString& programFolder)
{
    const SettingsValues file = ReadFolder(programFolder);
    return {Value(file, SupportPhoneKey), Value(file, ContactEmailKey), Value(file, DatabasePasswordKey)};
}

Settings Settings::Load(const QString& playerFolder, const QString& defaultsFolder)
{
    return Load(ReadFolder(playerFolder, SettingsLinks::Refused), defaultsFolder);
}

Settings Settings::Load(const SettingsValues& player, const QString& defaultsFolder)
{
    const SettingsValues defaults = ReadFolder(defaultsFolder);
    // A key the player wrote is theirs even when empty: that is how a player blanks a default.
    const auto layered = [&](const char* key) {
        return player.contains(QString::fromLatin1(key)) ? Value(player, key) : Value(defaults, key);
    };
    return {layered(SupportPhoneKey), layered(ContactEmailKey), Value(player, DatabasePasswordKey)};
}

} // namespace virel
