#include "NameRule.h"

#include "NameBox.h"

namespace virel {

QString NameToStore(const QString& typed)
{
    // Blanks are spaces only; letters keep their case and inner blanks count.
    qsizetype first = 0;
    qsizetype last = typed.size();
    while (first < last && typed.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && typed.at(last - 1) == QLatin1Char(' '))
        --last;
    const QString name = typed.mid(first, last - first);
    if (CharacterCount(name) < NameMinLength)
        return QString::fromLatin1(DefaultPlayerName);
    return name;
}

} // namespace virel
