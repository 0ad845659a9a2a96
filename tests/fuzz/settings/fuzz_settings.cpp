// A settings file of any bytes, read as the local build and the player's start read it, then with
// lines added as the build's settings step adds them.
#include "FuzzInput.h"
#include "Settings.h"
#include "SettingsFile.h"

#include <algorithm>

using namespace virel;

namespace {

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// What every key and value the reader gives is, whatever the file held.
void CheckRead(const SettingsValues& values)
{
    for (auto it = values.all().cbegin(); it != values.all().cend(); ++it) {
        const QString& key = it.key();
        VIREL_FUZZ_CHECK(!key.isEmpty() && !IsBlank(key.front()) && !IsBlank(key.back()));
        VIREL_FUZZ_CHECK(!key.contains(QLatin1Char('=')));
        VIREL_FUZZ_CHECK(key.front() != QLatin1Char(';') && key.front() != QLatin1Char('#') && key.front() != QLatin1Char('['));
        VIREL_FUZZ_CHECK(std::none_of(it.value().cbegin(), it.value().cend(), IsControl));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the whole run: the function is all the fuzzer calls.
    static const fuzz::ScratchFolder folder;
    const QByteArray file = fuzz::Bytes(data, size);
    const QString path = folder.write(QString::fromLatin1(SettingsFileName), file);

    const SettingsValues values = ReadSettingsFile(path, SettingsLinks::Refused);
    CheckRead(values);
    const Settings local = Settings::Load(folder.path());
    VIREL_FUZZ_CHECK(local.SupportPhone == values.value(QString::fromLatin1(SupportPhoneKey)));
    VIREL_FUZZ_CHECK(local.DatabasePassword == values.value(QString::fromLatin1(DatabasePasswordKey)));
    // The same file as the administrator's defaults, for a player without a file: it gives the
    // phone and the e-mail, never a password.
    const Settings defaults = Settings::Load(QString(), folder.path());
    VIREL_FUZZ_CHECK(defaults.ContactEmail == values.value(QString::fromLatin1(ContactEmailKey)));
    VIREL_FUZZ_CHECK(defaults.DatabasePassword.isEmpty());

    // A setting added to any file under the read limit reads back as written: the settings step
    // adds the database password so.
    const QString password = QStringLiteral("Fz7q2Lm9");
    const QByteArray added = QByteArray(DatabasePasswordKey) + '=' + password.toLatin1() + '\n';
    const qsizetype edge = std::min<qsizetype>(file.size(), 2);
    const QByteArray grown = file + LinesToAppend(file.first(edge), file.last(edge), file.size(), added);
    if (grown.size() <= SettingsFileLimit) {
        const SettingsValues after = ReadSettingsFile(folder.write(QString::fromLatin1(SettingsFileName), grown));
        CheckRead(after);
        VIREL_FUZZ_CHECK(after.value(QString::fromLatin1(DatabasePasswordKey)) == password);
    }
    return 0;
}
