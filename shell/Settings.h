#pragma once

#include <QString>

namespace virel {

// The configured values, read from "VIREL.ini" in the program folder. A missing file or key
// gives an empty value.
struct Settings {
    QString SupportPhone;
    QString ContactEmail;
    QString DatabasePassword; // never logged or shown

    static Settings Load(const QString& programFolder);
};

inline constexpr const char* SettingsFileName = "VIREL.ini";

} // namespace virel
