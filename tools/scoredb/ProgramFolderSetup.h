#pragma once

#include <QString>

namespace virel::scoredb {

inline constexpr const char* ExampleSupportPhone = "555-0100";
inline constexpr const char* ExampleContactEmail = "soporte@example.com";

struct SetupOutcome {
    bool settingsWritten = false;
    bool databaseCreated = false;
    QString warning; // empty when all is well
};

// Gives the program folder what the score windows need, and nothing it already has: the settings
// file with example values for missing keys, and, when the score database is missing, a new one
// with a random password kept in the settings file (an existing password is reused). An existing
// database or password is never touched. The settings file is readable by its owner only.
// Throws std::runtime_error.
SetupOutcome SetUpProgramFolder(const QString& programFolder);

// The text of the installed defaults, which every player's settings fall back on: the example
// values, and never a password. A packager or administrator puts the real ones there.
QByteArray InstalledDefaults();

} // namespace virel::scoredb
