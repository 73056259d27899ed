/*
 * Runs strings from outside through OutsideText::oneLine and compares the results with a table of
 * expected ones, covering length, runs of marks, line breaks, control characters and text
 * direction. Both sides of a comparison go through a helper that spells out invisible characters.
 * Every result then takes a second pass, which must leave it as it is. A separate test bounds the
 * capacity of results, because a short string can still hold a large buffer.
 */
#include "platform/text/OutsideText.h"

#include <gtest/gtest.h>

namespace {
// FSI takes its direction from the first strong character after it and PDI closes it, so the
// wrapped text does not reorder its surroundings.
const QChar kFSI(0x2068), kPDI(0x2069);
const QString kAcute(QChar(0x0301));

QString marks(int n)
{
    return QString(n, QChar(0x0301));
}

QString isolated(const QString &s)
{
    return kFSI + s + kPDI;
}

std::string shown(const QString &s)
{
    std::string out;
    // The loop walks UTF-16 units, so a character above U+FFFF prints as two numbers: U+1F600
    // gives d83d and de00. A split pair is therefore visible in a failure.
    for (const QChar c : s)
        out += c.unicode() < 0x80 && c.isPrint() ? std::string(1, char(c.unicode()))
                                                 : "<" + QString::number(c.unicode(), 16).toStdString() + ">";
    return out;
}

struct Case
{
    const char *what;
    QString in;
    QString out;
};
} // namespace

TEST(OutsideText, OneLineForm)
{
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    const QString jamo = QString::fromUtf8("\u1112\u1161\u11AB"); // HIEUH, A, NIEUN: one syllable
    const QString man = QString::fromUtf8("\U0001F468"), zwj(QChar(0x200D));
    const QString family = man + zwj + QString::fromUtf8("\U0001F469") + zwj + QString::fromUtf8("\U0001F467");
    // chain(n) holds n + 1 emoji in 2 + 3n units. chain(340) has 1022 units; one more joiner and
    // emoji would make 1025, past the limit of 1024.
    const auto chain = [&](int joined) { return man + (zwj + man).repeated(joined); };
    // Lengths are in UTF-16 units, and a cluster that does not fit goes as a whole. After 1022
    // letters, half of the four-unit flag would fit exactly, yet none of it may stay. The
    // eight-unit family would end at 1028.
    const Case cases[] = {
        {"plain names stay as they are", "Firefox ESR", "Firefox ESR"},
        {"accents stay on their letters", "Cafe" + kAcute + " Noir", "Cafe" + kAcute + " Noir"},
        {"a flood of accents keeps thirty", "a" + marks(300000), "a" + marks(30)},
        {"text after a flood is kept", "a" + marks(1000) + "b" + kAcute, "a" + marks(30) + "b" + kAcute},
        {"joiners count as marks", "a" + QString(500, QChar(0x200D)), "a" + QString(30, QChar(0x200D))},
        {"a long line is cut", QString(5000, 'x'), QString(1024, 'x')},
        {"a letter is never cut from its accent", QString(1023, 'x') + "e" + kAcute, QString(1023, 'x')},
        {"a pair of surrogates is never split", QString(1023, 'x') + emoji, QString(1023, 'x')},
        {"a flag is never halved", QString(1022, 'x') + flag, QString(1022, 'x')},
        {"nor a Hangul syllable written in jamo", QString(1022, 'x') + jamo, QString(1022, 'x')},
        {"nor an emoji of joined emoji", QString(1020, 'x') + family, QString(1020, 'x')},
        {"a joined chain longer than the bound keeps whole emoji, no joiner at its end", chain(600), chain(340)},
        {"line breaks and tabs are spaces", "a\nb\tc\r\nd\u2028e\u0085f", "a b c d e f"},
        {"other control characters are left out", QString::fromUtf8("a\x01" "b\x7f" "c\u009b" "d"), "abcd"},
        {"an override is left out", "\u202Etxt.exe", "txt.exe"},
        {"a closed override too", "\u202Eevil\u202C.exe", "evil.exe"},
        {"an isolate that never closes is left out", "a\u2067b", "ab"},
        {"so is a closing control without an opener", "a\u2069b\u202Cc", "abc"},
        {"an embedding that closes is kept, the whole isolated", "a\u202Bb\u202Cc",
         isolated("a\u202Bb\u202Cc")},
        {"an isolate ends what opened inside it", "a\u2067b\u202Bc\u2069d", isolated("a\u2067bc\u2069d")},
        {"right-to-left names are isolated", hebrew, isolated(hebrew)},
        {"an isolated name is not wrapped twice", isolated(hebrew), isolated(hebrew)},
        {"a left-to-right name needs no isolate", isolated("abc"), "abc"},
        {"marks around a left-out control stay bounded", "a" + marks(30) + "\u202E" + marks(30), "a" + marks(30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString once = OutsideText::oneLine(c.in);
        EXPECT_EQ(shown(once), shown(c.out));
        EXPECT_EQ(OutsideText::oneLine(once), once) << "a second pass changes it";
    }
}

TEST(OutsideText, KeepsNoMoreMemoryThanTheTextItKeeps)
{
    // A megabyte in, a few dozen characters kept: none of the original's
    // allocation stays with the result.
    const QString kept = OutsideText::oneLine(QString("a") + marks(500000));
    EXPECT_EQ(kept.size(), 31);
    EXPECT_LE(kept.capacity(), 64);
    // Capacity counts characters, not bytes. The input has 1048576 of them, so a result that only
    // shortened that buffer would fail.
    EXPECT_LE(OutsideText::oneLine(QString(1 << 20, 'x')).capacity(), OutsideText::kMaxLength + 64);
}
