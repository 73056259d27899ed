// Row layouts of the disk skins, drawn on an 8-point grid at the skin's row
// size. Each builds only the outlets its skin shows.
#include "widgets/common/DiskInfoLine.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/disk/DiskInfoView.h"

#include <QDebug>

using SystemWidgetFonts::label;

namespace {

const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// Creates the load line as a child of the row, which thereby owns it. The outlet holds the base
// type, and DiskInfoView later casts it back to recognise particular lines. The concrete type is
// returned so that a caller can adjust it further, as row7 does with the border width.
template<class Line>
Line *line(DiskInfoView *row, const QRectF &frame)
{
    auto *l = new Line(row);
    l->setObjectName(QStringLiteral("diskLoadLine"));
    l->setGeometry(frame.toRect());
    row->diskLoadLine = l;
    return l;
}

// The texts start at 56, after the 16 margin, the 32 icon and a gap of 8. A width of w - 72 then
// ends them at w - 16, matching the left margin.
void row1(DiskInfoView *r, double w, double)
{
    auto *icon = new DiskIconView(r);
    icon->setObjectName(QStringLiteral("diskImageView"));
    icon->setGeometry(16, 16, 32, 32);
    r->diskImageView = icon;
    r->diskNameLabel = label(r, "diskNameLabel", {56, 8, w - 72, 18}, "SF Pro Display Semibold", 12);
    r->diskInfoLabel = label(r, "diskInfoLabel", {56, 26, w - 72, 14}, "SF Pro Display", 10);
    line<DiskInfoLine>(r, {56, 46, w - 72, 6});
}

void row2(DiskInfoView *r, double w, double h)
{
    auto *border = new DiskBorderView(r);
    border->setObjectName(QStringLiteral("borderView"));
    border->setGeometry(0, 0, int(w), int(h));
    r->borderView = border;
    r->diskFreeLabel2 = label(r, "diskFreeLabel2", {5, 1, w - 64, 13}, "SFCompactDisplay-Bold", 10);
    r->diskTotalLabel = label(r, "diskTotalLabel", {w - 61, 1, 56, 13}, "SFCompactDisplay-Bold", 10, Right);
    auto *border2 = new DiskBorderView(r);
    border2->setObjectName(QStringLiteral("borderView2"));
    border2->setGeometry(4, int(h) - 10, int(w) - 8, 7);
    r->borderView2 = border2;
    line<DiskInfoLine2>(r, {5, h - 9, w - 10, 5});
}

void row3(DiskInfoView *r, double w, double)
{
    // Centred by halving the space left over: a row 160 wide puts the 80-point square at x 40.
    line<DiskInfoLine3>(r, {(w - 80) / 2, 24, 80, 80});
    r->diskNameLabel = label(r, "diskNameLabel", {4, 112, w - 8, 16}, "SFCompactDisplay-Bold", 12, Center);
    r->diskInfoLabel3 = label(r, "diskInfoLabel3", {0, 132, w, 32}, "SFCompactDisplay-Regular", 10, Center);
}

void row4(DiskInfoView *r, double w, double)
{
    r->diskNameLabel = label(r, "diskNameLabel", {16, 2, 112, 24}, "SFCompactDisplay-Bold", 18);
    // The three figures are anchored to the right edge with gaps of 4: w - 256 to w - 176, w - 172
    // to w - 84 and w - 80 to w - 16. The name ends at 128, so the row must be at least 384 wide
    // to keep them apart.
    r->diskUsedOfLabel = label(r, "diskUsedOfLabel", {w - 256, 2, 80, 24}, "SFCompactDisplay-Bold", 16, Right);
    r->diskTotalOfLabel = label(r, "diskTotalOfLabel", {w - 172, 4, 88, 22}, "SFCompactDisplay-Semibold", 12);
    r->diskPrecentLabel = label(r, "diskPrecentLabel", {w - 80, 2, 64, 24}, "SFCompactDisplay-Bold", 18, Right);
    line<DiskInfoLine4>(r, {16, 30, w - 32, 14});
}

void row5(DiskInfoView *r, double w, double)
{
    r->diskNameLabel = label(r, "diskNameLabel", {16, 0, w - 96, 16}, "SourceCodePro-Regular", 10);
    r->diskPrecentLabel = label(r, "diskPrecentLabel", {w - 80, 0, 64, 18}, "SourceCodePro-Regular", 14, Right);
    // This line type makes DiskInfoView colour the name and percent labels from the line, so both
    // outlets belong with it.
    line<DiskInfoLine5>(r, {16, 20, w - 32, 10});
}

void row6(DiskInfoView *r, double w, double)
{
    auto *image = new DiskImageView6(r);
    image->setObjectName(QStringLiteral("diskImageView6"));
    image->setGeometry(16, 8, 40, 40);
    // DiskInfoView passes the used percent to this image only when the row's line is a
    // DiskInfoLine6, so the two have to stay together.
    r->diskImageView6 = image;
    r->diskNameLabel = label(r, "diskNameLabel", {68, 4, w - 84, 16}, "SFCompactDisplay-Bold", 12);
    r->diskInfoLabel6 = label(r, "diskInfoLabel6", {68, 20, w - 84, 16}, "SFCompactDisplay-Medium", 12);
    line<DiskInfoLine6>(r, {68, 42, w - 84, 6});
}

// Makes an outlined label as a child of the row, but leaves storing it in an outlet to the caller;
// an outlet not assigned stays null and is never filled.
BorderedTextField *stroked(DiskInfoView *r, const char *name, const QRectF &frame, const QString &font, double size,
                           Qt::Alignment align)
{
    auto *l = new BorderedTextField(r);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame.toRect());
    l->setFont(SystemWidgetFonts::font(font, size));
    l->setAlignment(align);
    return l;
}

void row7(DiskInfoView *r, double w, double)
{
    r->diskNameLabel7 = stroked(r, "diskNameLabel7", {14, 4, w - 168, 26}, "SFCompactRounded-Bold", 16, Left);
    r->diskInfoLabel7 = stroked(r, "diskInfoLabel7", {w - 154, 4, 140, 26}, "SF Compact Rounded Black", 18, Right);
    // Ends at w - 80, which leaves 4 points before the percent figure at w - 76.
    line<DiskInfoLine7>(r, {16, 38, w - 96, 14})->setBorderWidth(2);
    r->diskPrecentLabel7 = stroked(r, "diskPrecentLabel", {w - 76, 32, 62, 26}, "SF Compact Rounded Black", 18, Right);
}

void row8(DiskInfoView *r, double w, double)
{
    r->diskNameLabel = label(r, "diskNameLabel", {16, 6, w - 32, 18}, "SF Pro Display Semibold", 14);
    r->diskInfoLabel8 = label(r, "diskInfoLabel8", {16, 24, w - 32, 18}, "SF Pro Display Semibold", 14);
    line<DiskInfoLine8>(r, {16, 48, w - 32, 8});
}

} // namespace

namespace DiskRowLayouts {

QString nameForVariant(int variant)
{
    return QStringLiteral("DiskInfoView%1").arg(variant);
}

bool build(const QString &name, DiskInfoView *row, const QSizeF &size)
{
    // The position in this table is the variant number less one: DiskInfoView6 is found at v = 6
    // and calls builders[5], row6. A further layout needs an entry here and a higher loop bound.
    static const std::function<void(DiskInfoView *, double, double)> builders[] = {
        row1, row2, row3, row4, row5, row6, row7, row8};
    for (int v = 1; v <= 8; ++v) {
        if (name == nameForVariant(v)) {
            // Frames are worked out once from this size and no layout manager adjusts them, so a
            // row resized later keeps its old positions.
            builders[v - 1](row, size.width(), size.height());
            // QLabel guesses the format by default and would render a volume name that looks like
            // HTML as rich text. This must follow the builder, since the labels do not exist
            // before it.
            for (QLabel *l : row->findChildren<QLabel *>())
                l->setTextFormat(Qt::PlainText);
            return true;
        }
    }
    // The outlets stay null here, and updateInterface copes with that by skipping them.
    qWarning() << "[HDD] unknown row layout" << name;
    return false;
}

} // namespace DiskRowLayouts
