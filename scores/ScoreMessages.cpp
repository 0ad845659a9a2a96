/*
 * Builds the messages for a missing or failing score database, their parts joined by CR LF and the
 * support phone last.
 */
#include "ScoreMessages.h"

namespace virel {

namespace {

QString CallSupport(const QString& supportPhone)
{
    return QStringLiteral("LLAME AL ") + supportPhone;
}

} // namespace

// `opening` is UTF-8; a null one leaves the first line empty.
QString MissingDatabasePrompt(const char* opening, const QString& supportPhone)
{
    return QString::fromUtf8(opening) + QStringLiteral("\r\n") + CallSupport(supportPhone);
}

QString DatabaseErrorPrompt(const char* opening, const DatabaseError& error, const QString& supportPhone)
{
    return QString::fromUtf8(opening) + QStringLiteral("\r\n") + FaultText(error) + QStringLiteral("\r\n")
           + CallSupport(supportPhone);
}

} // namespace virel
