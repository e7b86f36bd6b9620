// Fuzz target: card templates filled with fields, cloze deletions, the answer part, HTML read as
// plain text, pictures and sound marks, on any bytes. The first byte picks the card's cloze
// number and side; the rest is a template and then names and values, parted by bytes 0x01.
#include "editor/anki/card_text.h"
#include "presentation/sound_marks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace quillo::anki;

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

// Plain text: composed, no blank line twice in a row, no line break at either end.
void checkPlain(const QString& plain) {
    check(plain == plain.normalized(QString::NormalizationForm_C));
    check(!plain.contains(QLatin1String("\n\n\n")));
    check(!plain.startsWith(u'\n') && !plain.endsWith(u'\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int cloze = data[0] & 0x7;
    const bool answer = (data[0] & 0x8) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));
    const QStringList parts = text.split(QChar(1));
    Fields fields;
    for (qsizetype i = 1; i + 1 < parts.size(); i += 2) {
        fields.names << parts[i];
        fields.values << parts[i + 1];
    }
    const QString& format = parts.constFirst();

    const QString front = renderSide(format, fields, cloze, false);
    const QString back = renderSide(format, fields, cloze, answer, front);
    check(back.endsWith(answerPart(back)));
    check(renderSide(QStringLiteral("{{FrontSide}}"), fields, cloze, true, front) == front);

    for (const QString& piece : parts) {
        const QList<int> numbers = clozeNumbers(piece);
        check(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>()) ==
              numbers.end());
        check(numbers.isEmpty() || numbers.constFirst() > 0);
        // No deletion is numbered 0: the question of card 0 hides nothing.
        check(renderCloze(piece, 0, false) == renderCloze(piece, 0, true));
        (void)renderCloze(piece, cloze, answer);
        checkPlain(htmlToPlain(piece));
        for (const QString& source : pictureSources(piece))
            check(!source.isEmpty());
        for (const QString& name : kovima::soundMarksIn(piece))
            check(!name.isEmpty() && piece.contains(name));
    }
    checkPlain(htmlToPlain(back));
    return 0;
}
