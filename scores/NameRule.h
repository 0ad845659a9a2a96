#pragma once

#include <QString>

namespace virel {

// A character is what the player sees as one: a letter with its accents, an emoji sequence, a
// flag (a grapheme). A name holds 4 to 40 of them; the 40 hold at most NameMaxCodePoints code
// points, ten for each, which the longest emoji sequences need, so that one letter under
// hundreds of accents is no name.
inline constexpr int NameMaxLength = 40;
inline constexpr int NameMinLength = 4;
inline constexpr int NameMaxCodePoints = 10 * NameMaxLength;
inline constexpr const char* DefaultPlayerName = "MARVENT";

// The characters of `text`.
qsizetype CharacterCount(const QString& text);

// Whether `text` fits in a name: at most NameMaxLength characters and NameMaxCodePoints code points.
bool FitsInName(const QString& text);

// The longest start of `text` that fits in a name, never ending inside a character.
QString FirstCharacters(const QString& text);

// `text` without what no one sees or what breaks a line: control characters, line and paragraph
// separators, bidirectional controls and every other format character, and the characters
// Unicode names ignorable (Hangul fillers, the grapheme joiner...). Kept where they shape what is
// seen: a zero-width joiner inside an emoji sequence or, with the non-joiner, between two
// letters; a variation selector after the character it selects; the tags of a flag such as
// England's. A `cursor` into `text` follows.
QString WithoutInvisible(const QString& text, int* cursor = nullptr);

// The name to store for what was typed: without invisible characters and without its leading
// and trailing blanks (every Unicode white space, and the characters drawn as nothing, such as the
// blank Braille pattern), when that leaves at least four characters; otherwise the default name.
// Inner blanks stay and count; letters keep their case.
QString NameToStore(const QString& typed);

} // namespace virel
