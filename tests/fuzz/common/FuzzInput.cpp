/*
 * Writes fuzz inputs to disk and turns a failed write or check into an abort.
 */
#include "FuzzInput.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace virel::fuzz {

QString ScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString full = dir_.filePath(name);
    QFile file(full);
    if (!dir_.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Broken("the input could not be written to the scratch folder");
    // Leaving the function closes the file, which flushes buffered bytes before the caller opens
    // it.
    return full;
}

void Broken(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace virel::fuzz
