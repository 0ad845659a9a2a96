#include "NameBox.h"

#include "NameRule.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace virel {

namespace {

// Moves a cut that falls between the two halves of a code point back before it.
qsizetype AtCodePoint(const QString& text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

} // namespace

QString FittedName(const QString& before, const QString& after, int& cursor, bool& refusing)
{
    if (after == before) // the box checks its text again: no edit
        return after;
    const QString clean = WithoutInvisible(after, &cursor);
    // An accent typed after a letter that did not fit would land on the letter before it.
    const bool onlyExtends = clean.size() > before.size() && CharacterCount(clean) == CharacterCount(before);
    refusing = refusing && onlyExtends;
    if (!refusing && FitsInName(clean))
        return clean;

    // The edit is what lies between the text it kept at the start and at the end.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < clean.size() && before.at(prefix) == clean.at(prefix))
        ++prefix;
    prefix = AtCodePoint(clean, prefix);
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < clean.size() - prefix
           && before.at(before.size() - 1 - suffix) == clean.at(clean.size() - 1 - suffix))
        ++suffix;
    suffix = clean.size() - AtCodePoint(clean, clean.size() - suffix);

    const QString tail = clean.right(suffix);
    if (!FitsInName(clean.left(prefix) + tail)) {
        // Nothing of the text before it is left to keep: a new text as a whole.
        const QString fitted = FirstCharacters(clean);
        refusing = fitted.size() < clean.size();
        cursor = static_cast<int>(std::min<qsizetype>(cursor, fitted.size()));
        return fitted;
    }
    // As much of the insertion as fits, up to the end of one of its characters; nothing of it
    // when not even its first character fits.
    qsizetype inserted = prefix;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, clean);
    graphemes.setPosition(prefix);
    for (qsizetype end = graphemes.toNextBoundary(); !refusing && end != -1 && end <= clean.size() - suffix;
         end = graphemes.toNextBoundary()) {
        if (!FitsInName(clean.left(end) + tail))
            break;
        inserted = end;
    }
    refusing = inserted < clean.size() - suffix;
    cursor = static_cast<int>(inserted);
    return clean.left(inserted) + tail;
}

} // namespace virel
