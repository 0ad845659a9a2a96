#pragma once

#include "SettingsFile.h"

#include <QString>

namespace virel {

// The configured values, read from "VIREL.ini" files (see SettingsFile.h for how they are
// written). A missing file or key gives an empty value.
struct Settings {
    QString SupportPhone;
    QString ContactEmail;
    QString DatabasePassword; // never logged or shown

    // The local build: everything from the program folder's file.
    static Settings Load(const QString& programFolder);

    // The installed game: the phone and the e-mail key by key from the player's file (never
    // through a link; none when `playerFolder` is empty), and, where it lacks the key, from the defaults folder's file, which an administrator sets once
    // for everybody; a key the player's file gives empty stays empty. The password only ever comes from the player's
    // file: the defaults never supply one.
    static Settings Load(const QString& playerFolder, const QString& defaultsFolder);
    // The same with the player's file already read.
    static Settings Load(const SettingsValues& player, const QString& defaultsFolder);
};

inline constexpr const char* SettingsFileName = "VIREL.ini";

inline constexpr const char* SupportPhoneKey = "SupportPhone";
inline constexpr const char* ContactEmailKey = "ContactEmail";
inline constexpr const char* DatabasePasswordKey = "DatabasePassword";

} // namespace virel
