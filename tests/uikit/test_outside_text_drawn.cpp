// Names from outside as a label draws them: their one-line form draws as the
// letters read, one line, in the name's own direction, whatever controls the
// name carried; and beside other text it keeps to its own place.
#include "RenderHelpers.h"

#include "platform/text/OutsideText.h"
#include "uikit/QRLLabel.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {
const QFont kFont(QStringLiteral("DejaVu Sans"), 14);

QImage drawn(const QString &text)
{
    QRLLabel label;
    label.setFont(kFont);
    label.setTextColor(QColor(Qt::black));
    label.resize(260, 26);
    label.setText(text);
    return renderView(&label);
}

// The whole columns left of x of an image.
QImage leftPart(const QImage &image, double x)
{
    return image.copy(0, 0, int(x), image.height());
}
} // namespace

TEST(OutsideTextDrawn, NamesDrawAsTheirLettersReadOnOneLine)
{
    struct Case
    {
        const char *what;
        QString name;
        QString reads;
    };
    const Case cases[] = {
        {"a right-to-left override", QString::fromUtf8("\u202Etxt.exe"), "txt.exe"},
        {"a closed override", QString::fromUtf8("\u202Eevil\u202C.exe"), "evil.exe"},
        {"a mount point with a newline", "/media/two\nlines", "/media/two lines"},
        {"a tab", "tab\there", "tab here"},
        {"a line separator", QString::fromUtf8("first\u2028second"), "first second"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // As it came, the name would draw otherwise.
        EXPECT_NE(drawn(c.name), drawn(c.reads));
        EXPECT_EQ(drawn(OutsideText::oneLine(c.name)), drawn(c.reads));
    }
}

TEST(OutsideTextDrawn, ARightToLeftNameKeepsItsPlaceBesideOtherText)
{
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
    const QString name = OutsideText::oneLine(hebrew);
    // Alone, the isolated name draws as the bare letters do.
    EXPECT_EQ(drawn(name), drawn(hebrew));
    // Followed by a figure, as a disk row writes "name=12.5gb free": the name
    // stays first (at the left) and the figure after it. Bare, the Hebrew
    // letters would turn the whole line right-to-left and put it first.
    const double nameWidth = QFontMetricsF(kFont).horizontalAdvance(hebrew);
    const QString figure = QStringLiteral("=12.5gb free");
    EXPECT_EQ(leftPart(drawn(name + figure), nameWidth), leftPart(drawn(hebrew), nameWidth));
    EXPECT_NE(leftPart(drawn(hebrew + figure), nameWidth), leftPart(drawn(hebrew), nameWidth));
}
