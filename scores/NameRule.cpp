#include "NameRule.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace virel {

namespace {

constexpr char32_t ZeroWidthNonJoiner = 0x200C;
constexpr char32_t ZeroWidthJoiner = 0x200D;
constexpr char32_t WavingBlackFlag = 0x1F3F4; // the base of England's, Scotland's and Wales' flags

bool IsSelector(char32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180D) || c == 0x180F;
}

bool IsTag(char32_t c)
{
    return c >= 0xE0020 && c <= 0xE007F;
}

// Unicode's default ignorable code points that are no format characters: drawn as nothing.
bool IsIgnorable(char32_t c)
{
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x2065 || c == 0x3164
           || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Removed wherever it stands.
bool AlwaysRemoved(char32_t c)
{
    if (IsSelector(c) || IsTag(c) || c == ZeroWidthJoiner || c == ZeroWidthNonJoiner)
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: // half of a pair without its other half
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return IsIgnorable(c);
    }
}

// Neither white space nor a format character, yet drawn as nothing: a name of them shows as an
// empty row, so they are blanks.
bool DrawsNothing(char32_t c)
{
    constexpr char32_t BraillePatternBlank = 0x2800;
    constexpr char32_t MusicalSymbolNullNotehead = 0x1D159;
    return c == BraillePatternBlank || c == MusicalSymbolNullNotehead;
}

bool IsBlank(char32_t c)
{
    return QChar::isSpace(c) || DrawsNothing(c);
}

bool IsLetterOrMark(char32_t c)
{
    return QChar::isLetter(c) || QChar::isMark(c);
}

// Something drawn on its own: a letter, digit, symbol or punctuation mark, or one Qt does not know yet.
bool IsBase(char32_t c)
{
    if (QChar::isMark(c) || IsBlank(c))
        return false;
    const QChar::Category category = QChar::category(c);
    return category != QChar::Other_Control && category != QChar::Other_Format && category != QChar::Other_Surrogate;
}

struct CodePoint {
    char32_t value;
    qsizetype at;    // in the text it comes from, in UTF-16 units
    qsizetype units; // 1 or 2
};

std::vector<CodePoint> CodePoints(const QString& text)
{
    std::vector<CodePoint> points;
    points.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.push_back({QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2});
            ++i;
        } else {
            points.push_back({c.unicode(), i, 1});
        }
    }
    return points;
}

qsizetype CodePointCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

// `text` without the blanks around it.
QString WithoutOuterBlanks(const QString& text)
{
    const std::vector<CodePoint> points = CodePoints(text);
    const auto blank = [](const CodePoint& point) { return IsBlank(point.value); };
    const auto first = std::find_if_not(points.begin(), points.end(), blank);
    if (first == points.end())
        return {};
    const auto last = std::find_if_not(points.rbegin(), points.rend(), blank);
    return text.mid(first->at, last->at + last->units - first->at);
}

// Whether the joiner, selector or tag at `index` shapes what is seen; any other character stays.
// `graphemes` runs over the text of `points`.
bool KeptInContext(const std::vector<CodePoint>& points, std::size_t index, QTextBoundaryFinder& graphemes)
{
    const char32_t c = points[index].value;
    const bool hasPrevious = index > 0;
    const bool hasNext = index + 1 < points.size();
    if (c == ZeroWidthJoiner || c == ZeroWidthNonJoiner) {
        const bool betweenLetters = hasPrevious && hasNext && IsLetterOrMark(points[index - 1].value)
                                    && QChar::isLetter(points[index + 1].value);
        if (betweenLetters)
            return true;
        // Inside an emoji sequence the joiner makes one character of what stands around it.
        if (c == ZeroWidthJoiner && hasNext && IsBase(points[index + 1].value)) {
            graphemes.setPosition(points[index + 1].at);
            return !graphemes.isAtBoundary();
        }
        return false;
    }
    if (IsSelector(c) || IsTag(c)) {
        std::size_t before = index;
        while (before > 0 && (IsTag(c) ? IsTag(points[before - 1].value) : IsSelector(points[before - 1].value)))
            --before;
        if (before == 0)
            return false;
        const char32_t base = points[before - 1].value;
        return IsTag(c) ? base == WavingBlackFlag : IsBase(base) || QChar::isMark(base);
    }
    return true;
}

} // namespace

qsizetype CharacterCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

bool FitsInName(const QString& text)
{
    return CodePointCount(text) <= NameMaxCodePoints && CharacterCount(text) <= NameMaxLength;
}

QString FirstCharacters(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype characters = 0;
    qsizetype codePoints = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        codePoints += CodePointCount(text.mid(fits, end - fits));
        if (++characters > NameMaxLength || codePoints > NameMaxCodePoints)
            break;
        fits = end;
    }
    return text.left(fits);
}

QString WithoutInvisible(const QString& text, int* cursor)
{
    // What is removed wherever it stands goes first, so that what stays is judged by the
    // characters that will stand around it.
    std::vector<CodePoint> points; // positions in `first`
    std::vector<qsizetype> from;   // and in `text`, for the cursor
    QString first;
    first.reserve(text.size());
    for (const CodePoint& point : CodePoints(text)) {
        if (AlwaysRemoved(point.value))
            continue;
        from.push_back(point.at);
        points.push_back({point.value, first.size(), point.units});
        first += QStringView(text).mid(point.at, point.units);
    }

    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
    QString kept;
    kept.reserve(first.size());
    int keptBeforeCursor = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!KeptInContext(points, i, graphemes))
            continue;
        kept += QStringView(first).mid(points[i].at, points[i].units);
        if (cursor && from[i] < *cursor)
            keptBeforeCursor += static_cast<int>(points[i].units);
    }
    if (cursor)
        *cursor = keptBeforeCursor;
    return kept;
}

QString NameToStore(const QString& typed)
{
    // The cut at forty characters can leave a joiner with no letter after it: invisible, so it goes.
    const QString name = WithoutOuterBlanks(WithoutInvisible(FirstCharacters(WithoutOuterBlanks(WithoutInvisible(typed)))));
    if (CharacterCount(name) < NameMinLength)
        return QString::fromLatin1(DefaultPlayerName);
    return name;
}

} // namespace virel
