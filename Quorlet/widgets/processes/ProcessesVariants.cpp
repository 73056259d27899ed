/*
 * Builds eight fixed designs of the process list widget and supplies the text and style of their
 * table cells. The variant constructors place titles, columns and ornaments at design coordinates
 * and create hidden style holders beside them. The look asks variantViews for the views behind an
 * appearance key and paints them, holders included; cellFor then copies a holder's font and colour
 * into a cell, so a repainted holder shows in the table once its cells are fetched again. Holder
 * opacity travels separately, through change callbacks that set the table's alpha or reload it.
 * The last function maps variant numbers to builders.
 */
#include "widgets/processes/ProcessesVariants.h"

#include "engine/NoDataView.h"
#include "uikit/AlphaTextField.h"
#include "uikit/BorderedText.h"
#include "uikit/GradientViews.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/PriceChangeLabel.h"
#include "uikit/ShapeViews.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/processes/ProcessesLooks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace {
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A hidden style holder: the look paints it, the cells copy it.
QRLAlphaTextField *holder(QWidget *parent, const QString &text, const char *name)
{
    // The parent owns the holder, so nothing here deletes it.
    auto *l = new QRLAlphaTextField(parent);
    l->setObjectName(QLatin1String(name));
    l->setText(text);
    // Without this the sample text would appear together with the parent, since a child that was
    // never hidden is shown along with it.
    l->hide();
    return l;
}

// The label type is a parameter so that variant 7 can create its titles as BorderedTextField while
// the other callers use QRLLabel. The caller gets the concrete type back, and the parent owns the
// label. White is a starting colour that the look may replace.
template<class Label = QRLLabel>
Label *headerLabel(QWidget *parent, const char *name, const QString &text, const QRectF &frame,
                   const QString &font, double size, Qt::Alignment align)
{
    auto *l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setText(text);
    l->setFont(SystemWidgetFonts::font(font, size));
    l->setAlignment(align);
    l->setTextColor(QColor(Qt::white));
    // Widget geometry is whole pixels, so a fractional frame is rounded here.
    l->setGeometry(frame.toRect());
    return l;
}

// The fallback covers two cases: no label at all, and a label that has no text colour set.
QColor textColorOf(const QRLLabel *label, const QColor &fallback)
{
    return label ? label->textColor().value_or(fallback) : fallback;
}

// Three columns: name, memory, CPU; x relative to the list.
QList<ProcessTableColumn> nameRamCpu(const QString &nameId, double nameWidth, double valueWidth, double gap = 0)
{
    // The two value columns share one width and the gap comes before each of them. With widths 144
    // and 48 and no gap the columns start at 0, 144 and 192 and end at 240, which is the table
    // width variant 1 passes. A caller should keep nameWidth + 2 * (gap + valueWidth) within its
    // table.
    return {{nameId, 0, nameWidth},
            {QStringLiteral("RamUsage"), nameWidth + gap, valueWidth},
            {QStringLiteral("CpuUsage"), nameWidth + 2 * gap + valueWidth, valueWidth}};
}
} // namespace

// --- variants 1 to 4 --------------------------------------------------------------------

ProcessesTableStyleContentView::ProcessesTableStyleContentView(int variant, QWidget *parent)
    : ProcessesWithLabelsContentView(variant, parent)
{
    // This one holder styles all the columns of the table, in contrast to the variants that keep
    // separate holders for names and values.
    m_tableExampleLabel = holder(this, QStringLiteral("example"), "tableExampleLabel");
    m_tableExampleLabel->setFont(SystemWidgetFonts::font(QLatin1String(ProcessesLooks::systemFontName), 12));
    m_tableExampleLabel->setTextColor(QColor(Qt::white));
    // The callback keeps a QPointer instead of a bare this, so a call that arrives after the view
    // is gone finds null and does nothing.
    QPointer<ProcessesTableStyleContentView> self(this);
    m_tableExampleLabel->setDidChangeAlpha([self](double alpha) {
        if (self)
            self->processesTable()->setAlphaValue(alpha);
    });
}

// Shared layout for variants 1 to 4, called from their constructors once the columns are known.
// Header and table are in widget coordinates while column x is relative to the table, so the
// table's x is added to place a title. It needs at least three columns, the last three being name,
// memory and CPU in that order.
void ProcessesTableStyleContentView::layOut(const QRectF &header, const QRectF &table,
                                            const QList<ProcessTableColumn> &columns)
{
    const QString font = QStringLiteral("SFCompactDisplay-Bold");
    const double size = variant() == 4 ? 14 : 12;
    QRLLabel *labels[3] = {};
    const char *names[3] = {"applicationLabel", "ramLabel", "cpuLabel"};
    const QString texts[3] = {Localization::localized(QStringLiteral("Application")), Localization::localized(QStringLiteral("RAM")),
                              Localization::localized(QStringLiteral("CPU"))};
    for (int i = 0; i < 3; ++i) {
        // The title of the name column starts where the names do (after a
        // rank column when there is one).
        const ProcessTableColumn &c = columns[columns.size() - 3 + i];
        const QRectF frame(table.x() + c.x, header.y(), c.width, header.height());
        labels[i] = headerLabel(this, names[i], texts[i], frame, font, size, i == 0 ? kLeft : kRight);
    }
    // From here on applicationLabel(), ramLabel() and cpuLabel() give these titles, which is how
    // variantViews reaches them.
    setLabels(labels[0], labels[1], labels[2]);
    placeTable(table, columns);
    placeNoDataViewBeforeCpuTitle(12);
}

// Runs for one cell at a time and reads the holder afresh, so a new font or colour needs no copy
// kept here, just a reload. A value that is missing shows as a question mark.
ProcessCell ProcessesTableStyleContentView::cellFor(const QString &id, qint64 row) const
{
    ProcessCell cell;
    cell.text = objectValue(id, row).value_or(QStringLiteral("?"));
    cell.alignment = id == QLatin1String("AppName") ? kLeft : kRight;
    cell.font = m_tableExampleLabel->font();
    cell.color = textColorOf(m_tableExampleLabel, Qt::white);
    // The cell opacity is the variant's own constant. The holder's alpha is not read here because
    // its callback already applies it to the whole table, and using both would fade the text
    // twice.
    cell.alpha = m_cellAlpha;
    return cell;
}

// Maps an appearance key to the views it styles. The holder stands in for the table text, since
// the cells are not widgets that could be returned. An unknown key gives an empty list.
QList<QWidget *> ProcessesTableStyleContentView::variantViews(const QString &key) const
{
    if (key == QLatin1String("header"))
        return {applicationLabel(), ramLabel(), cpuLabel()};
    if (key == QLatin1String("table"))
        return {m_tableExampleLabel};
    return {};
}

ProcessesContentView1::ProcessesContentView1(QWidget *parent) : ProcessesTableStyleContentView(1, parent)
{
    // Dims the cell text to three quarters; cellFor reads this value for each cell.
    m_cellAlpha = 0.75;
    // 264 x 144: titles, then six rows of 18.
    layOut(QRectF(12, 8, 240, 18), QRectF(12, 30, 240, 108), nameRamCpu(QStringLiteral("AppName"), 144, 48));
}

void ProcessesContentView1::updateAppereanceWithColor(const QColor &, bool)
{
    // The colour argument is not needed: cells take their colour from the holder, and the reload
    // makes them fetch it again.
    processesTable()->reloadData();
}

ProcessesContentView2::ProcessesContentView2(QWidget *parent) : ProcessesTableStyleContentView(2, parent)
{
    // 240 x 152: titles, then five rows of 22 with a rank column.
    QList<ProcessTableColumn> columns{{QStringLiteral("count"), 0, 18}};
    for (ProcessTableColumn c : nameRamCpu(QStringLiteral("AppName"), 110, 40)) {
        // Makes room for the rank column: its 18 plus a space of 8. The names then start at 26,
        // memory at 136 and CPU at 176, and the last column ends at 216, the full table width.
        c.x += 26;
        columns << c;
    }
    layOut(QRectF(12, 8, 216, 20), QRectF(12, 32, 216, 110), columns);
}

ProcessesTotalsContentView::ProcessesTotalsContentView(int variant, QWidget *parent)
    : ProcessesTableStyleContentView(variant, parent)
{
    // The totals are created here but get no geometry, because their place depends on the columns
    // that the derived constructors choose afterwards.
    m_ramTotalLabel = new PriceChangeLabel(this);
    m_ramTotalLabel->setObjectName(QStringLiteral("ramTotalLabel"));
    m_cpuTotalLabel = new PriceChangeLabel(this);
    m_cpuTotalLabel->setObjectName(QStringLiteral("cpuTotalLabel"));
    for (PriceChangeLabel *l : {m_ramTotalLabel, m_cpuTotalLabel}) {
        l->setAlignment(kRight);
        l->setFont(SystemWidgetFonts::font(QStringLiteral("SFCompactDisplay-Bold"), variant == 4 ? 16 : 12));
    }
}

// Refreshes the totals after the base class has handled the update. The CPU total is hidden while
// CPU data is unavailable, yet its text is still set, so it is current when it appears again.
// Without a data source both totals read as zero.
void ProcessesTotalsContentView::processViewDidUpdateDataWithIsAvailableCPUData(bool available)
{
    ProcessesTableStyleContentView::processViewDidUpdateDataWithIsAvailableCPUData(available);
    m_cpuTotalLabel->setVisible(available);
    const double m = dataSource() ? double(dataSource()->totalRAMLoad()) : 0.0;
    const double c = dataSource() ? double(dataSource()->totalCPULoad()) : 0.0;
    m_ramTotalLabel->setText(ProcessesCellText::percent(m));
    m_cpuTotalLabel->setText(ProcessesCellText::percent(c));
    // Variant 3 colours its totals on every update, other variants when colorsTotalsByLoad() says
    // so. The bound itself is still within limits: 80 gives state 1, 80.5 gives state 0.
    if (variant() == 3 || colorsTotalsByLoad()) {
        // Not a number counts as within bounds.
        m_ramTotalLabel->setStateColor(m > 80 ? 0 : 1);
        m_cpuTotalLabel->setStateColor(c > 80 ? 0 : 1);
    }
}

ProcessesContentView3::ProcessesContentView3(QWidget *parent) : ProcessesTotalsContentView(3, parent)
{
    // 216 x 176: titles, five rows of 22, the totals under their columns.
    const QList<ProcessTableColumn> columns = nameRamCpu(QStringLiteral("AppName"), 108, 42);
    const QRectF table(12, 30, 192, 110);
    layOut(QRectF(12, 8, 192, 18), table, columns);
    // The totals reuse the column positions so that their right-aligned figures end where the
    // column's figures do. Memory sits at 12 + 108 = 120 and CPU at 12 + 150 = 162, both 42 wide;
    // the table ends at 140, which leaves 8 above them.
    m_ramTotalLabel->setGeometry(QRectF(table.x() + columns[1].x, 148, columns[1].width, 20).toRect());
    m_cpuTotalLabel->setGeometry(QRectF(table.x() + columns[2].x, 148, columns[2].width, 20).toRect());
}

QList<QWidget *> ProcessesContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("total label"))
        return {m_ramTotalLabel, m_cpuTotalLabel};
    // Keys not known here fall through to the shared header and table keys.
    return ProcessesTableStyleContentView::variantViews(key);
}

ProcessesContentView4::ProcessesContentView4(QWidget *parent) : ProcessesTotalsContentView(4, parent)
{
    m_cellAlpha = 0.75;
    // 296 x 240 on a rounded panel: titles, five rows of 31, then the totals
    // on a band of their own.
    m_backgroundColoredView = new QWidget(this);
    m_backgroundColoredView->setObjectName(QStringLiteral("backgroundColoredView"));
    // The band runs from 196 to 228, starting 3 below the table's end at 38 + 155 = 193, and spans
    // the table's width.
    m_backgroundColoredView->setGeometry(16, 196, 264, 32);
    const QList<ProcessTableColumn> columns = nameRamCpu(QStringLiteral("AppName"), 152, 56);
    const QRectF table(16, 38, 264, 155);
    layOut(QRectF(16, 12, 264, 22), table, columns);
    m_aditionalLabel = headerLabel<QRLLabel>(this, "aditionalLabel", Localization::localized(QStringLiteral("Total")),
                                   QRectF(16, 198, 140, 28), QStringLiteral("SFCompactDisplay-Bold"), 16, kLeft);
    // The larger font needs more room, so each total grows by 8 to the left while its right edge
    // stays on the column's. For memory that is x = 16 + 152 - 8 = 160 and width 64, ending at
    // 224, just as the column does.
    m_ramTotalLabel->setGeometry(QRectF(table.x() + columns[1].x - 8, 198, columns[1].width + 8, 28).toRect());
    m_cpuTotalLabel->setGeometry(QRectF(table.x() + columns[2].x - 8, 198, columns[2].width + 8, 28).toRect());
}

QList<QWidget *> ProcessesContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("stats"))
        return {m_aditionalLabel};
    if (key == QLatin1String("total"))
        return {m_ramTotalLabel, m_cpuTotalLabel};
    return ProcessesTableStyleContentView::variantViews(key);
}

// --- variant 5 ----------------------------------------------------------------------------

ProcessesContentSelectButton5::ProcessesContentSelectButton5(QWidget *parent)
    : QAbstractButton(parent), m_titleLabel(std::make_unique<QRLAlphaTextField>())
{
    // The title label has no parent and is never drawn. It carries the title colour: the look
    // paints it, and configureSortButton copies the colour into the visible button. The button
    // owns it through the unique_ptr.
    m_titleLabel->setText(QString());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

// Destroying the unique_ptr needs the complete label type, which is available at this point.
ProcessesContentSelectButton5::~ProcessesContentSelectButton5() = default;

// The look's general shape colour becomes the button's background, so a hidden style button can be
// painted like any other shape.
void ProcessesContentSelectButton5::setShapeColor(const QColor &color)
{
    setLayerBackgroundColor(color);
}

void ProcessesContentSelectButton5::setLayerBackgroundColor(const std::optional<QColor> &c)
{
    m_background = c;
    update();
}

// A value that is not finite leaves the opacity as it was, but the callback still runs and passes
// on the current value. Others are clamped to 0 to 1, so 1.4 becomes 1. The hidden style buttons
// use the callback to hand their opacity to the visible ones.
void ProcessesContentSelectButton5::setAlphaValue(double alpha)
{
    if (std::isfinite(alpha))
        m_alpha = std::clamp(alpha, 0.0, 1.0);
    update();
    if (m_didChangeAlpha)
        m_didChangeAlpha(m_alpha);
}

// The text goes into the QAbstractButton property and the colour is kept apart, because paintEvent
// draws the title itself.
void ProcessesContentSelectButton5::setAttributedTitle(const QString &title, const QColor &color)
{
    setText(title);
    m_titleColor = color;
    update();
}

void ProcessesContentSelectButton5::setShadowColor(const std::optional<QColor> &c)
{
    m_shadow = c;
    update();
}

// Paints from back to front: shadow, face, title. The opacity set first applies to each of these
// drawing steps, so the parts fade by the same factor.
void ProcessesContentSelectButton5::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    // The button's face leaves room for its shadow below it.
    const QRectF face = QRectF(rect()).adjusted(4, 2, -4, -8);
    // The shadow needs a background as well, or it would lie under a face that is not there.
    if (m_shadow && m_background) {
        // A soft shadow four points down: stacked rounded rectangles, fading.
        for (int i = 4; i >= 1; --i) {
            QColor c = *m_shadow;
            // Each layer has 18 percent of the shadow's alpha. With a shadow alpha of 0.5 that is
            // 0.09 per layer, and four layers on top of each other come to 1 - 0.91^4, about 0.31.
            c.setAlphaF(float(m_shadow->alphaF() * 0.18));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(face.translated(0, 4).adjusted(-i * 0.8, -i * 0.4, i * 0.8, i * 1.0), 6 + i, 6 + i);
        }
    }
    if (m_background) {
        p.setPen(Qt::NoPen);
        p.setBrush(*m_background);
        p.drawRoundedRect(face, 6, 6);
    }
    QRLTextStyle style;
    style.font = font();
    style.color = m_titleColor;
    style.alignment = Qt::AlignCenter;
    // The title is centred on the face and not on the whole widget, which would put it too low.
    // Trimming removes the leading spaces that configureSortButton adds, as they would shift the
    // centre.
    drawStyledText(p, face, text().trimmed(), style);
}

ProcessesSeparateLine5::ProcessesSeparateLine5(QWidget *parent) : QWidget(parent)
{
    // The line is an ornament, so mouse events pass through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProcessesSeparateLine5::setShapeColor(const QColor &color)
{
    m_color = color;
    update();
}

// A value that is not finite is dropped before it can reach the painter; the rest is clamped to 0
// to 1.
void ProcessesSeparateLine5::setAlphaValue(double alpha)
{
    if (!std::isfinite(alpha))
        return;
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    update();
}

void ProcessesSeparateLine5::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setOpacity(m_alpha);
    p.fillRect(rect(), m_color);
}

ProcessesContentView5::ProcessesContentView5(QWidget *parent) : ProcessesContentView(5, parent)
{
    // Holders first: the look paints them, cells and buttons copy them.
    m_countTextField = holder(this, QStringLiteral("example"), "countTextField");
    m_valueTextField = holder(this, QStringLiteral("example"), "valueTextField");
    m_countTextField->setFont(SystemWidgetFonts::font(QStringLiteral("SourceCodePro-Regular"), 14));
    m_valueTextField->setFont(SystemWidgetFonts::font(QStringLiteral("SourceCodePro-Regular"), 14));
    // These two buttons are never shown. They hold the background and title colour for the
    // selected and the unselected state, and configureSortButton copies from one or the other into
    // the visible buttons.
    m_selectButton = new ProcessesContentSelectButton5(this);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_selectButton->hide();
    m_notSelectButton = new ProcessesContentSelectButton5(this);
    m_notSelectButton->setObjectName(QStringLiteral("notSelectButton"));
    m_notSelectButton->hide();

    // 344 x 328: title and the two sort buttons, a rule, then ten rows of 24
    // on a tinted panel.
    m_titleLabel = headerLabel<QRLLabel>(this, "titleLabel", Localization::localized(QStringLiteral("Processes")), QRectF(16, 14, 176, 32),
                               QStringLiteral("SourceCodePro-Black"), 16, kLeft);
    const QFont buttonFont = SystemWidgetFonts::font(QStringLiteral("SFCompactDisplay-Bold"), 14);
    m_ramButton = new ProcessesContentSelectButton5(this);
    m_ramButton->setObjectName(QStringLiteral("ramButton"));
    m_ramButton->setGeometry(188, 10, 72, 40);
    m_cpuButton = new ProcessesContentSelectButton5(this);
    m_cpuButton->setObjectName(QStringLiteral("cpuButton"));
    m_cpuButton->setGeometry(260, 10, 72, 40);
    // Both buttons share one handler, which tells them apart by the pointer captured here. Passing
    // this as context ends the connection when the view is destroyed.
    for (ProcessesContentSelectButton5 *b : {m_ramButton, m_cpuButton}) {
        b->setFont(buttonFont);
        connect(b, &QAbstractButton::clicked, this, [this, b] { changeSortAction(b); });
    }
    m_separateLine = new ProcessesSeparateLine5(this);
    m_separateLine->setObjectName(QStringLiteral("separateLine"));
    m_separateLine->setGeometry(16, 54, 312, 2);
    m_backgroundColoredView = new NSBackgroundShapeView(this);
    m_backgroundColoredView->setObjectName(QStringLiteral("backgroundColoredView"));
    m_backgroundColoredView->setGeometry(16, 64, 312, 256);
    m_backgroundColoredView->setCornerRadius(4);
    // Puts the panel at the bottom of the sibling stack, so the table inside its area is drawn
    // over it.
    m_backgroundColoredView->lower();
    // The columns add up to 28 + 212 + 56 = 296, the table width. A single figure column takes the
    // place of separate memory and CPU columns.
    placeTable(QRectF(24, 68, 296, 240), {{QStringLiteral("count"), 0, 28},
                                          {QStringLiteral("AppName"), 28, 212},
                                          {QStringLiteral("Value"), 240, 56}});
    placeNoDataView(QRectF(166, 22, 16, 16));

    QPointer<ProcessesContentView5> self(this);
    auto tableAlpha = [self](double alpha) {
        if (self)
            self->processesTable()->setAlphaValue(alpha);
    };
    // Both holders drive the opacity of the same table, so the one changed last decides it; the
    // rank and the other columns cannot fade separately.
    m_countTextField->setDidChangeAlpha(tableAlpha);
    m_valueTextField->setDidChangeAlpha(tableAlpha);
    m_selectButton->setDidChangeAlpha([self](double alpha) {
        if (self)
            self->m_cpuButton->setAlphaValue(alpha);
    });
    m_notSelectButton->setDidChangeAlpha([self](double alpha) {
        if (self)
            self->m_ramButton->setAlphaValue(alpha);
    });
    // Gives the visible buttons their titles and colours for the first time, so it has to come
    // after the style buttons exist.
    updateSortButtons();
}

ProcessesContentView5::~ProcessesContentView5() = default;

// Derives the state of both buttons from the data source, so exactly one of them is selected.
// Without a data source it is RAM. Call it after anything that may change the sort order or the
// style buttons.
void ProcessesContentView5::updateSortButtons()
{
    const bool byCPU = dataSource() && dataSource()->isSortedByCPU();
    configureSortButton(m_ramButton, QStringLiteral("RAM"), !byCPU);
    configureSortButton(m_cpuButton, QStringLiteral("CPU"), byCPU);
}

// Copies the style for the given state into a visible button. The colours are copies, so
// repainting a style button has no effect on screen until this runs again.
void ProcessesContentView5::configureSortButton(ProcessesContentSelectButton5 *button, const QString &key,
                                                bool isSelected)
{
    ProcessesContentSelectButton5 *style = isSelected ? m_selectButton : m_notSelectButton;
    button->setLayerBackgroundColor(style->layerBackgroundColor());
    button->setAttributedTitle(QStringLiteral("  ") + Localization::localized(key),
                               textColorOf(style->titleLabel(), Qt::white));
    // The shadow is the background colour at half opacity. If the selected style has no background
    // the old shadow stays set, but paintEvent draws no shadow without a background.
    if (isSelected && style->layerBackgroundColor()) {
        QColor shadow = *style->layerBackgroundColor();
        shadow.setAlphaF(0.5f);
        button->setShadowColor(shadow);
    } else if (!isSelected) {
        // An unselected button drops the shadow of its selected time.
        button->setShadowColor(std::nullopt);
    }
}

// The delegate is told first, because updateSortButtons reads the order back from the data source.
// The view keeps no sort state of its own, so without a delegate a click leaves the selection as
// it is.
void ProcessesContentView5::changeSortAction(QAbstractButton *sender)
{
    if (ProcessesContentViewDelegate *d = delegate())
        d->updateSortWithIsSortedByCPU(sender == m_cpuButton);
    updateSortButtons();
}

// Starts with the value style and replaces parts of it by column. The rank is made from the row
// number, without asking for a value; names get trailing dots that lead the eye to the figure.
ProcessCell ProcessesContentView5::cellFor(const QString &id, qint64 row) const
{
    ProcessCell cell;
    cell.font = m_valueTextField->font();
    cell.color = textColorOf(m_valueTextField, QColor(0x13EC00));
    if (id == QLatin1String("count")) {
        cell.text = QString::number(row); // the rank counts from 0
        cell.font = m_countTextField->font();
        cell.color = textColorOf(m_countTextField, QColor(0x13EC00));
        cell.alignment = kLeft;
    } else if (id == QLatin1String("Value")) {
        cell.text = objectValue(id, row).value_or(QStringLiteral("?"));
        cell.alignment = kRight;
    } else {
        cell.text = objectValue(id, row).value_or(QStringLiteral("?"));
        // A run of 24 dots, given to the cell as trailing text in a font of its own.
        cell.trailing = QStringLiteral("........................");
        cell.trailingFont = SystemWidgetFonts::font(QStringLiteral("SourceCodePro-Regular"), 14);
        cell.alignment = kLeft;
        // A long name gives way to at least three leaders, so every row ends
        // in dots before its figure.
        double width = 0;
        // Looks up the width by identifier, so the elision below follows the column list. It stays
        // 0 when no column matches, and the name is then left uncut.
        for (const ProcessTableColumn &c : processesTable()->columns())
            if (c.identifier == id)
                width = c.width;
        const double dots = 3 * QFontMetricsF(*cell.trailingFont).horizontalAdvance(QLatin1Char('.'));
        // If a dot is 8 wide, three take 24, and in the column of 212 the name may use 188 before
        // it is shortened with an ellipsis. A column no wider than the dots skips this, as the
        // space left for the name would be zero or negative.
        if (width > dots)
            cell.text = QFontMetricsF(cell.font).elidedText(cell.text, Qt::ElideRight, width - dots);
    }
    return cell;
}

// Both consumers of the style have to be refreshed: the buttons hold copied colours, and the table
// fetches its colours again on reload.
void ProcessesContentView5::updateAppereanceWithColor(const QColor &, bool)
{
    updateSortButtons();
    processesTable()->reloadData();
}

void ProcessesContentView5::processViewDidUpdateDataWithIsAvailableCPUData(bool available)
{
    ProcessesContentView::processViewDidUpdateDataWithIsAvailableCPUData(available);
    // The sort order may have changed along with the data, so the selection is read again after
    // the base class has handled the update.
    updateSortButtons();
    // The rule is drawn at half opacity while CPU data is available and fully opaque otherwise.
    // This replaces any opacity set on it before.
    m_separateLine->setAlphaValue(available ? 0.5 : 1.0);
}

// The base call comes first so that the buttons reflect whatever data source and order the preview
// ends up with.
void ProcessesContentView5::makePreviewData()
{
    ProcessesContentView::makePreviewData();
    updateSortButtons();
}

// The buttons copy their colours after the base call, so they pick up the style buttons as that
// call leaves them. In the reverse order they would keep the previous colours.
void ProcessesContentView5::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ProcessesContentView::updateAppereance(appearance, isWhite);
    updateSortButtons();
}

// The text keys lead to the title labels inside the hidden style buttons and the colour keys to
// the buttons themselves, so text and background can be painted separately. The visible RAM and
// CPU buttons are not offered under any key; they get their style from updateSortButtons.
QList<QWidget *> ProcessesContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {m_titleLabel};
    if (key == QLatin1String("not select button text"))
        return {m_notSelectButton->titleLabel()};
    if (key == QLatin1String("select button text"))
        return {m_selectButton->titleLabel()};
    if (key == QLatin1String("select button color"))
        return {m_selectButton};
    if (key == QLatin1String("not select button color"))
        return {m_notSelectButton};
    if (key == QLatin1String("table text"))
        return {m_valueTextField};
    if (key == QLatin1String("number table text"))
        return {m_countTextField};
    if (key == QLatin1String("separate"))
        return {m_separateLine};
    if (key == QLatin1String("table background"))
        return {m_backgroundColoredView};
    return {};
}

// --- variant 6 ----------------------------------------------------------------------------

ProcessesGradientView6::ProcessesGradientView6(QWidget *parent) : QWidget(parent)
{
    // Lets the picture underneath show through where the fade is partly or fully transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProcessesGradientView6::setShapeColor(const QColor &color)
{
    m_color = color;
    update();
}

// Draws nothing until a colour has been set. The colour is at full strength on the top edge and
// fades to nothing at the bottom, so with a height of 44 it has half its alpha at 22.
void ProcessesGradientView6::paintEvent(QPaintEvent *)
{
    if (!m_color)
        return;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    // The end stop keeps the colour and changes just its alpha, so the fade is one of opacity and
    // not of hue.
    QColor clear = *m_color;
    clear.setAlphaF(0);
    g.setColorAt(0, *m_color);
    g.setColorAt(1, clear);
    p.fillRect(rect(), g);
}

ProcessesContentView6::ProcessesContentView6(QWidget *parent) : ProcessesWithLabelsContentView(6, parent)
{
    // Names and values have separate holders, so the look can give them different colours, fonts
    // and opacities.
    m_applicationTextField = holder(this, QStringLiteral("example"), "applicationTextField");
    m_valueTextField = holder(this, QStringLiteral("example"), "valueTextField");
    for (QRLAlphaTextField *h : {m_applicationTextField, m_valueTextField})
        h->setFont(SystemWidgetFonts::font(QStringLiteral("SFCompactDisplay-Bold"), 10));

    // 328 x 200: the picture fills the widget, the fade lies over the titles,
    // then eight rows of 18.
    m_backgroundImageView = new TintShapeImageView(this);
    m_backgroundImageView->setObjectName(QStringLiteral("backgroundImageView"));
    m_backgroundImageView->setGeometry(0, 0, 328, 200);
    m_backgroundImageView->setImageScaling(QRLImageScaling::AxesIndependently);
    m_gradientView = new ProcessesGradientView6(this);
    m_gradientView->setObjectName(QStringLiteral("gradientView"));
    m_gradientView->setGeometry(4, 4, 320, 44);
    const QString title = QStringLiteral("SFProDisplay-Bold");
    // The name column has its own identifier here, and cellFor compares against the same string.
    // The two must change together, or names would be styled and aligned like values.
    const QList<ProcessTableColumn> columns = nameRamCpu(QStringLiteral("AppNameColor"), 200, 48);
    const QRectF table(16, 40, 296, 144);
    auto *app = headerLabel(this, "applicationLabel", Localization::localized(QStringLiteral("Application")),
                            QRectF(16, 12, 200, 20), title, 12, kLeft);
    auto *ram = headerLabel(this, "ramLabel", Localization::localized(QStringLiteral("RAM")),
                            QRectF(table.x() + columns[1].x, 12, 48, 20), title, 12, kRight);
    auto *cpu = headerLabel(this, "cpuLabel", Localization::localized(QStringLiteral("CPU")),
                            QRectF(table.x() + columns[2].x, 12, 48, 20), title, 12, kRight);
    setLabels(app, ram, cpu);
    placeTable(table, columns);
    placeNoDataViewBeforeCpuTitle(12);
    // The picture and the fade lie under everything else.
    m_gradientView->lower();
    m_backgroundImageView->lower();

    QPointer<ProcessesContentView6> self(this);
    // The table cannot take the opacity as a whole, since names and values may differ. A change
    // therefore reloads the cells, and cellFor reads the alpha of the matching holder; the value
    // passed in is not needed.
    auto reload = [self](double) {
        if (self)
            self->processesTable()->reloadData();
    };
    m_applicationTextField->setDidChangeAlpha(reload);
    m_valueTextField->setDidChangeAlpha(reload);
    // Gives the widget a picture before the first appearance update arrives.
    setBackgroundPicture(false);
}

// Switches between the two background pictures. Both appearance hooks call it, so the picture
// follows isWhite whichever of them runs.
void ProcessesContentView6::setBackgroundPicture(bool isWhite)
{
    m_backgroundImageName = isWhite ? QStringLiteral("Skin6_processes_background_L")
                                    : QStringLiteral("Skin6_processes_background_D");
    // Drawn at twice the design size so that it stays sharp up to 2x.
    m_backgroundImageView->setImage(QRLImage::named(m_backgroundImageName, size() * 2));
}

void ProcessesContentView6::updateAppereanceWithColor(const QColor &, bool isWhite)
{
    setBackgroundPicture(isWhite);
}

void ProcessesContentView6::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ProcessesWithLabelsContentView::updateAppereance(appearance, isWhite);
    setBackgroundPicture(isWhite);
    // Cells copy the holders' style, so they are fetched again once the base call has finished
    // with the appearance.
    processesTable()->reloadData();
}

ProcessCell ProcessesContentView6::cellFor(const QString &id, qint64 row) const
{
    ProcessCell cell;
    cell.text = objectValue(id, row).value_or(QStringLiteral("?"));
    const bool isName = id == QLatin1String("AppNameColor");
    // One choice of holder decides font, colour and opacity together, so the three cannot come
    // from different styles.
    QRLAlphaTextField *h = isName ? m_applicationTextField : m_valueTextField;
    cell.alignment = isName ? kLeft : kRight;
    cell.font = h->font();
    cell.color = textColorOf(h, Qt::white);
    cell.alpha = h->alpha();
    return cell;
}

QList<QWidget *> ProcessesContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {applicationLabel(), ramLabel(), cpuLabel()};
    if (key == QLatin1String("title table"))
        return {m_applicationTextField};
    if (key == QLatin1String("value table"))
        return {m_valueTextField};
    if (key == QLatin1String("gradient"))
        return {m_gradientView};
    return {};
}

// --- variant 7 ----------------------------------------------------------------------------

ProcessesContentView7Heaeder::ProcessesContentView7Heaeder(QRGradientFillView *gradientBackgroundView, QWidget *parent)
    : QWidget(parent), m_gradientBackgroundView(gradientBackgroundView)
{
    // This widget is never seen. It is the target the look paints under the header key, and it
    // passes colour and opacity on to the gradient band.
    hide();
}

void ProcessesContentView7Heaeder::setAlphaValue(double alpha)
{
    if (m_gradientBackgroundView)
        m_gradientBackgroundView->setAlphaValue(alpha);
}

// Turns a single colour into a horizontal band that is strongest in the middle and clear at both
// ends. A colour with alpha 0.8 gives the alphas 0, 0.4, 0.8, 0.4 and 0 from left to right.
void ProcessesContentView7Heaeder::setShapeColor(const QColor &color)
{
    if (!m_gradientBackgroundView)
        return;
    const double a = color.alphaF();
    QList<QColor> colors;
    // The factors scale the colour's own alpha, so a translucent colour stays translucent at its
    // peak. There must be as many factors as there are positions in the list passed below.
    for (double f : {0.0, 0.5, 1.0, 0.5, 0.0}) {
        QColor c = color;
        c.setAlphaF(float(a * f));
        colors << c;
    }
    m_gradientBackgroundView->setGradientParameters(colors, {0, 0.11, 0.5, 0.88, 1}, QPointF(0, 0.5),
                                                    QPointF(1, 0.5), QRLGradient::Type::Axial);
}

ProcessesContentView7::ProcessesContentView7(QWidget *parent) : ProcessesWithLabelsContentView(7, parent)
{
    // A bordered label serves as the holder here because the cells copy its stroke colour as well.
    m_tableExampleLabel = new BorderedTextField(this);
    m_tableExampleLabel->setObjectName(QStringLiteral("tableExampleLabel"));
    m_tableExampleLabel->hide();
    m_tableExampleLabel->setFont(SystemWidgetFonts::font(QStringLiteral("SF Compact Rounded Bold"), 14));
    m_tableExampleLabel->setTextColor(QColor(Qt::white));

    // 296 x 232: a band behind the titles, then eight rows of 22.
    m_gradientBackgroundView = new QRGradientFillView(this);
    m_gradientBackgroundView->setObjectName(QStringLiteral("gradientBackgroundView"));
    m_gradientBackgroundView->setGeometry(0, 8, 296, 40);
    // The band has to exist before this line, since the header receives it in its constructor and
    // forwards to it from then on.
    m_header = new ProcessesContentView7Heaeder(m_gradientBackgroundView, this);
    const QString title = QStringLiteral("SF Compact Rounded Black");
    const QList<ProcessTableColumn> columns = nameRamCpu(QStringLiteral("AppName"), 152, 60);
    const QRectF table(12, 52, 272, 176);
    auto *app = headerLabel<BorderedTextField>(this, "applicationLabel", Localization::localized(QStringLiteral("Application")),
                                               QRectF(12, 12, 150, 32), title, 18, kLeft);
    auto *ram = headerLabel<BorderedTextField>(this, "ramLabel", Localization::localized(QStringLiteral("RAM")),
                                               QRectF(table.x() + columns[1].x, 12, 60, 32), title, 18, kRight);
    auto *cpu = headerLabel<BorderedTextField>(this, "cpuLabel", Localization::localized(QStringLiteral("CPU")),
                                               QRectF(table.x() + columns[2].x, 12, 60, 32), title, 18, kRight);
    setLabels(app, ram, cpu);
    placeTable(table, columns);
    placeNoDataViewBeforeCpuTitle(14);
    // The band is created before the titles but is still sent to the bottom, so it lies behind
    // anything the base class may have created earlier.
    m_gradientBackgroundView->lower();

    QPointer<ProcessesContentView7> self(this);
    m_tableExampleLabel->setDidChangeAlpha([self](double alpha) {
        if (self)
            self->processesTable()->setAlphaValue(alpha);
    });
}

ProcessCell ProcessesContentView7::cellFor(const QString &id, qint64 row) const
{
    ProcessCell cell;
    cell.text = objectValue(id, row).value_or(QStringLiteral("?"));
    cell.alignment = id == QLatin1String("AppName") ? kLeft : kRight;
    cell.font = m_tableExampleLabel->font();
    cell.color = textColorOf(m_tableExampleLabel, Qt::white);
    // Passes the holder's outline on, so the rows can match the bordered titles. The opacity is
    // left out because the holder's callback sets it on the table.
    cell.stroke = m_tableExampleLabel->strokeColor();
    return cell;
}

QList<QWidget *> ProcessesContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {applicationLabel(), ramLabel(), cpuLabel()};
    if (key == QLatin1String("table"))
        return {m_tableExampleLabel};
    // The hidden header stands in for the gradient band, which needs a list of colours instead of
    // the single one the look supplies.
    if (key == QLatin1String("header"))
        return {m_header};
    return {};
}

// --- variant 8 ----------------------------------------------------------------------------

ProcessesSeparatorView8::ProcessesSeparatorView8(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProcessesSeparatorView8::setShapeColor(const QColor &color)
{
    m_color = color;
    update();
}

void ProcessesSeparatorView8::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
}

ProcessesContentView8::ProcessesContentView8(QWidget *parent) : ProcessesWithLabelsContentView(8, parent)
{
    m_aplicationRowExampleLabel = holder(this, QString(), "aplicationRowExampleLabel");
    m_cpuRamRowExampleLabel = holder(this, QString(), "cpuRamRowExampleLabel");
    // Both holders start with the same font and colour; keeping two lets the look paint names and
    // values apart later.
    for (QRLAlphaTextField *h : {m_aplicationRowExampleLabel, m_cpuRamRowExampleLabel}) {
        h->setFont(SystemWidgetFonts::font(QStringLiteral("SFCompactDisplay-Regular"), 16));
        h->setTextColor(QColor(Qt::white));
    }
    // 304 x 288 on the dimmed panel: titles, eight rows of 26, two thin
    // rules between the columns.
    const QList<ProcessTableColumn> columns{{QStringLiteral("AppName"), 0, 148},
                                            {QStringLiteral("RamUsage"), 156, 48},
                                            {QStringLiteral("CpuUsage"), 216, 48}};
    const QRectF table(20, 60, 264, 208);
    auto *app = headerLabel(this, "applicationLabel", Localization::localized(QStringLiteral("Applications")),
                            QRectF(20, 20, 148, 28), QStringLiteral("Russo One"), 16, kLeft);
    auto *ram = headerLabel(this, "ramLabel", Localization::localized(QStringLiteral("RAM")),
                            QRectF(table.x() + columns[1].x, 20, 48, 28),
                            QStringLiteral("SF Compact Display Regular"), 15, kRight);
    auto *cpu = headerLabel(this, "cpuLabel", Localization::localized(QStringLiteral("CPU")),
                            QRectF(table.x() + columns[2].x, 20, 48, 28),
                            QStringLiteral("SF Compact Display Regular"), 15, kRight);
    // The capitals are applied to the localized title, so they follow the language in use.
    app->setText(upperCased(app->text()));
    setLabels(app, ram, cpu);
    m_separator1 = new ProcessesSeparatorView8(this);
    m_separator1->setObjectName(QStringLiteral("separator1"));
    m_separator2 = new ProcessesSeparatorView8(this);
    m_separator2->setObjectName(QStringLiteral("separator2"));
    placeTable(table, columns);
    placeNoDataViewBeforeCpuTitle(14);
    // Must come after placeTable and after both separators are created, because it reads the
    // table's geometry and columns and moves both views.
    placeSeparators();

    QPointer<ProcessesContentView8> self(this);
    auto tableAlpha = [self](double alpha) {
        if (self)
            self->processesTable()->setAlphaValue(alpha);
    };
    m_aplicationRowExampleLabel->setDidChangeAlpha(tableAlpha);
    m_cpuRamRowExampleLabel->setDidChangeAlpha(tableAlpha);
}

// Gives the line width in design units that still covers at least one pixel after scaling down. At
// scale 0.5 it is 2, which ends up as 1 pixel; at 0.4 it is 2.5 rounded up to 3, or 1.2 pixels. At
// scale 1 and above it stays 1.
double ProcessesContentView8::lineWidthForScale(double scale)
{
    // Written as a negation so that a value that is not a number is caught too, along with zero
    // and negative scales. These would otherwise give a useless width or a division by zero.
    if (!(scale > 0) || !std::isfinite(scale) || scale >= 1)
        return 1;
    return std::ceil(1.0 / scale);
}

// The base call goes first because updateLineWidths reads the scale back through scale().
void ProcessesContentView8::setScale(double scale)
{
    ProcessesWithLabelsContentView::setScale(scale);
    updateLineWidths();
}

void ProcessesContentView8::updateLineWidths()
{
    m_lineWidth = lineWidthForScale(scale());
    // The lines are centred on their gaps, so a new width also moves their left edges.
    placeSeparators();
}

void ProcessesContentView8::placeSeparators()
{
    // Centred in the gaps between the name and memory, and memory and CPU
    // columns, from the titles to the last row.
    const QRect t = processesTable()->geometry();
    const auto &c = processesTable()->columns();
    // The positions below need three columns. With fewer, the separators stay where they are.
    if (c.size() < 3)
        return;
    // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to get the
    // true end: 60 + 208 = 268.
    const double top = 20, bottom = t.bottom() + 1;
    // The middle of a gap is the average of one column's end and the next one's start, less half
    // the line. With a width of 1 the first line is at 20 + (148 + 156) / 2 - 0.5 = 171.5 and the
    // second at 20 + (204 + 216) / 2 - 0.5 = 229.5, before rounding to pixels.
    const double x1 = t.x() + (c[0].x + c[0].width + c[1].x) / 2 - m_lineWidth / 2;
    const double x2 = t.x() + (c[1].x + c[1].width + c[2].x) / 2 - m_lineWidth / 2;
    m_separator1->setGeometry(QRectF(x1, top, m_lineWidth, bottom - top).toRect());
    m_separator2->setGeometry(QRectF(x2, top, m_lineWidth, bottom - top).toRect());
}

void ProcessesContentView8::resizeEvent(QResizeEvent *e)
{
    ProcessesWithLabelsContentView::resizeEvent(e);
    // Placed again after the base class has handled the resize, so the lines follow the table if
    // it was moved.
    placeSeparators();
}

void ProcessesContentView8::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ProcessesWithLabelsContentView::updateAppereance(appearance, isWhite);
    // The title is put in capitals again, whatever text the base call leaves in it. Doing this to
    // a title already in capitals changes nothing.
    if (QRLLabel *l = applicationLabel())
        l->setText(upperCased(l->text()));
    processesTable()->reloadData();
}

ProcessCell ProcessesContentView8::cellFor(const QString &id, qint64 row) const
{
    ProcessCell cell;
    cell.text = objectValue(id, row).value_or(QStringLiteral("?"));
    const bool isName = id == QLatin1String("AppName");
    QRLAlphaTextField *h = isName ? m_aplicationRowExampleLabel : m_cpuRamRowExampleLabel;
    cell.alignment = isName ? kLeft : kRight;
    // Values are drawn at half strength so that the names stand out. These are fixed factors; the
    // holders' own alpha goes to the whole table through their callbacks.
    cell.alpha = isName ? 1.0 : 0.5;
    cell.font = h->font();
    cell.color = textColorOf(h, Qt::white);
    return cell;
}

QList<QWidget *> ProcessesContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("header title"))
        return {applicationLabel()};
    if (key == QLatin1String("header cpu/ram"))
        return {ramLabel(), cpuLabel()};
    if (key == QLatin1String("row application"))
        return {m_aplicationRowExampleLabel};
    if (key == QLatin1String("row cpu/ram"))
        return {m_cpuRamRowExampleLabel};
    // Both separators are returned together, so they share one colour.
    if (key == QLatin1String("separator"))
        return {m_separator1, m_separator2};
    return {};
}

// --- layouts ------------------------------------------------------------------------------

namespace ProcessesLayouts {

// The table is built on the first call and shared by later ones; the language makes this
// initialization thread-safe. Callers get a reference to the static object, which they must not
// free.
const WidgetLayoutTable<ProcessesContentView> &table()
{
    using T = WidgetLayoutTable<ProcessesContentView>;
    // Each key matches the variant number that the class passes to its base, and the two have to
    // stay in step because code such as layOut and the totals depends on variant(). A new design
    // needs an entry here to be built through this table.
    static const T t(5,
                     {{1, T::build<ProcessesContentView1>}, {2, T::build<ProcessesContentView2>},
                      {3, T::build<ProcessesContentView3>}, {4, T::build<ProcessesContentView4>},
                      {5, T::build<ProcessesContentView5>}, {6, T::build<ProcessesContentView6>},
                      {7, T::build<ProcessesContentView7>}, {8, T::build<ProcessesContentView8>}});
    return t;
}

} // namespace ProcessesLayouts
