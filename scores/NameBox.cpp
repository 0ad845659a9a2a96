#include "NameBox.h"

#include "NameRule.h"

namespace virel {

namespace {

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Moves a cut that falls between the two halves of a character back before it.
qsizetype AtCharacter(const QString& text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

// The first `count` characters of `text`.
QString FirstCharacters(const QString& text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype taken = 0; taken < count && units < text.size(); ++taken)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(units);
}

} // namespace

qsizetype CharacterCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

QString FittedName(const QString& before, const QString& after, int& cursor)
{
    QString clean;
    clean.reserve(after.size());
    int cleanCursor = cursor;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (IsControl(after.at(i))) {
            if (i < cursor)
                --cleanCursor;
            continue;
        }
        clean += after.at(i);
    }
    cursor = cleanCursor;
    if (CharacterCount(clean) <= NameMaxLength)
        return clean;

    // The edit is what lies between the text it kept at the start and at the end.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < clean.size() && before.at(prefix) == clean.at(prefix))
        ++prefix;
    prefix = AtCharacter(clean, prefix);
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < clean.size() - prefix
           && before.at(before.size() - 1 - suffix) == clean.at(clean.size() - 1 - suffix))
        ++suffix;
    suffix = clean.size() - AtCharacter(clean, clean.size() - suffix);

    const QString head = clean.left(prefix);
    const QString tail = clean.right(suffix);
    const qsizetype room = NameMaxLength - CharacterCount(head) - CharacterCount(tail);
    if (room < 0) {
        // Nothing of the text before it is left to keep: a new text as a whole.
        const QString fitted = FirstCharacters(clean, NameMaxLength);
        cursor = static_cast<int>(std::min<qsizetype>(cursor, fitted.size()));
        return fitted;
    }
    const QString inserted = FirstCharacters(clean.mid(prefix, clean.size() - prefix - suffix), room);
    cursor = static_cast<int>(head.size() + inserted.size());
    return head + inserted + tail;
}

} // namespace virel
