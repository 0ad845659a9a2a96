#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace virel::scoredb {

inline constexpr const char* ExampleSupportPhone = "555-0100";
inline constexpr const char* ExampleContactEmail = "soporte@example.com";

struct SetupOutcome {
    bool settingsWritten = false;
    bool databaseCreated = false;
    QString warning; // empty when all is well
};

// A key and the value a settings file gets when it lacks the key.
struct SettingExample {
    const char* key;
    const char* value;
};

// Gives `folder` what the score windows need, and nothing it already has: the settings file with
// the example values for missing keys, and, when the score database is missing, a new one with
// a random password kept in the settings file (an existing password is reused). Settings are
// read as the program reads them, and missing ones are added at the end of the file, which is
// otherwise left as it is; when they do not read back as written, the file is left as it was and
// no database is made. An existing database or password is never touched. The settings file is
// readable by its owner only. Throws std::runtime_error, and sql::Error from the engine.
SetupOutcome SetUpScoreFolder(const QString& folder, const std::vector<SettingExample>& examples);

// The build's program folder: the same, with the example phone and e-mail.
SetupOutcome SetUpProgramFolder(const QString& programFolder);

// The text of the installed defaults, which every player's settings fall back on: the example
// values, and never a password. A packager or administrator puts the real ones there.
QByteArray InstalledDefaults();

} // namespace virel::scoredb
