// Any text typed or pasted into the name box, its bytes taken as UTF-16 code units (lone
// surrogates included, as a paste can hold), through the name rule.
#include "FuzzInput.h"
#include "NameBox.h"
#include "NameRule.h"

#include <QChar>

using namespace virel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first unit places the box's cursor; the rest is the text.
    const auto unit = [data](std::size_t i) { return static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8); };
    QString text(static_cast<qsizetype>(size / 2 - 1), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(unit(static_cast<std::size_t>(i) + 1));
    const int start = unit(0) % (text.size() + 1);

    int cursor = start;
    const QString visible = WithoutInvisible(text, &cursor);
    VIREL_FUZZ_CHECK(visible.size() <= text.size());
    VIREL_FUZZ_CHECK(cursor >= 0 && cursor <= visible.size());

    const QString first = FirstCharacters(text);
    VIREL_FUZZ_CHECK(text.startsWith(first) && FitsInName(first));

    // Pasted into the empty box, then pasted again at its cursor: the box never holds more than a
    // name, and its cursor stays inside it.
    int boxCursor = static_cast<int>(text.size());
    bool refusing = false;
    const QString pasted = FittedName(QString(), text, boxCursor, refusing);
    VIREL_FUZZ_CHECK(FitsInName(pasted) && boxCursor >= 0 && boxCursor <= pasted.size());
    const QString again = pasted.left(boxCursor) + text + pasted.mid(boxCursor);
    boxCursor += static_cast<int>(text.size());
    const QString twice = FittedName(pasted, again, boxCursor, refusing);
    VIREL_FUZZ_CHECK(FitsInName(twice) && boxCursor >= 0 && boxCursor <= twice.size());

    // The stored name fits and is stored again as it is.
    const QString name = NameToStore(text);
    VIREL_FUZZ_CHECK(FitsInName(name) && CharacterCount(name) >= NameMinLength);
    VIREL_FUZZ_CHECK(WithoutInvisible(name) == name);
    VIREL_FUZZ_CHECK(NameToStore(name) == name);
    return 0;
}
