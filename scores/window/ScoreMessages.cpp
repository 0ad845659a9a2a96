/*
 * Builds the texts of the database message boxes and shows them. ShowDatabaseError chooses by
 * fault: a missing file gets the prompt without a reason, and other faults get the one that
 * includes FaultText.
 */
#include "ScoreMessages.h"

namespace virel {

namespace {

QString CallSupport(const QString& supportPhone)
{
    return QStringLiteral("LLAME AL ") + supportPhone;
}

} // namespace

QString MissingDatabasePrompt(const char* opening, const QString& supportPhone)
{
    // With the opening CannotShowBest and the number 555 the box reads "NO PUEDO MOSTRAR LOS
    // MEJORES ..." and, below it, "LLAME AL 555".
    return QString::fromUtf8(opening) + QStringLiteral("\r\n") + CallSupport(supportPhone);
}

QString DatabaseErrorPrompt(const char* opening, const DatabaseError& error, const QString& supportPhone)
{
    const QString prompt = QString::fromUtf8(opening) + QStringLiteral("\r\n") + FaultText(error);
    // The player's own folder is for the player to mend, not for the support line.
    if (error.folderProblem())
        return prompt;
    return prompt + QStringLiteral("\r\n") + CallSupport(supportPhone);
}

void ShowMissingDatabase(Dialogs& dialogs, const char* opening, const QString& supportPhone)
{
    dialogs.MsgBox(MissingDatabasePrompt(opening, supportPhone), vbCritical, QString::fromUtf8(MissingDatabaseTitle));
}

void ShowDatabaseError(Dialogs& dialogs, const char* opening, const DatabaseError& error, const QString& supportPhone)
{
    // Tested here because DatabaseErrorPrompt does not treat a missing file specially.
    if (error.fault() == DatabaseFault::Missing)
        ShowMissingDatabase(dialogs, opening, supportPhone);
    else
        dialogs.MsgBox(DatabaseErrorPrompt(opening, error, supportPhone), vbCritical,
                       QString::fromUtf8(DatabaseErrorTitle));
}

} // namespace virel
