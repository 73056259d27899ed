/*
 * Draws the widget picker tab: filter pills, a theme list and sections of cards to drag onto the
 * desktop, or a tutorial when the user's own widgets are empty. WidgetsView owns the view model;
 * filter and mode changes go into it first, then reloadData has WidgetsCollectionView delete its
 * cards and build new ones from it. A card that paints without a picture asks the collection,
 * which draws pictures in short slices on the event loop. Drag, customize and delete go from the
 * card to the model as its delegate. Changes of the saved widgets are queued, because a reload
 * deletes the cards at once.
 */
#include "mainwindow/WidgetsView.h"

#include "uikit/DrawingCaches.h"
#include "uikit/ImageHelpers.h"

#include "core/UsageEvents.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "platform/time/WallClock.h"
#include "uikit/Localization.h"
#include "uikit/LoopingVideoView.h"
#include "uikit/QRLFont.h"
#include "uikit/Switches.h"

#include <QApplication>
#include <cmath>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Key in UserDefaults: hideInfoView sets it and setViewModel reads it, so the hint stays closed
// once the user has closed it.
const QString kInfoDidClose = QStringLiteral("infoDidClose");
constexpr int kSpacing = 16;
constexpr int kHeaderHeight = 70;
constexpr int kFooterHeight = 100;

// Doubles as the marker for "no theme": updateAfterSort compares the chosen name with this text,
// so the list row and that comparison have to take it from here.
QString anyTheme()
{
    return qrlLocalized(QStringLiteral("Any Theme"));
}

QPushButton *pillButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.2); border: none; border-radius: 16px;"
        " padding: 0 14px; min-height: 32px; font-size: 14px; }"
        "QPushButton:hover { background: rgba(255,255,255,0.28); }"));
    button->setFont(QRLFont::getFont(QRLFontName::sfProDisplayRegular, 14));
    return button;
}

// Small pictures of the bundle by name, kept once drawn (the kind buttons
// repaint on every hover); none when the bundle lacks it (said once).
QImage bundleImage(const QString &name, const QSize &size, qreal dpr)
{
    static DrawingCaches::Held<QHash<QString, QImage>> drawn("bundle images");
    // Size and pixel ratio are part of the key, so a window moved to a screen with another ratio
    // gets its own drawing. A selected 16 by 16 picture at ratio 2 is kept under
    // "widget3.select@16x16@2".
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(dpr);
    auto it = drawn->constFind(key);
    if (it != drawn->constEnd())
        return it.value();
    const QImage image = QRLImage::named(name, size, false, dpr);
    // A null image is stored too, so a name without a picture is not looked up again on each
    // repaint while the cache holds it.
    drawn->insert(key, image);
    return image;
}

} // namespace

// ---- kind button ----

WidgetTypeButton::WidgetTypeButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(QRLFont::getFont(QRLFontName::sfProDisplayRegular, 12));
    setFixedHeight(32);
}

void WidgetTypeButton::setIsSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

// Builds the name from the base and the state: "widget3" becomes "widget3.select" or
// "widget3.deselect". The state is read at the time of the call, so setIsSelected only has to ask
// for a repaint.
QString WidgetTypeButton::currentImageName() const
{
    if (m_imageName.isEmpty())
        return QString();
    return m_imageName + (m_isSelected ? QStringLiteral(".select") : QStringLiteral(".deselect"));
}

// Shared by sizeHint and paintEvent, so the width reserved and the place where the title is drawn
// agree. With a picture the title starts at 12 + 16 + 4 = 32 plus the text padding; without one it
// moves left to 12 plus the padding.
double WidgetTypeButton::titleLeft() const
{
    double x = 12;
    if (!bundleImage(currentImageName(), QSize(16, 16), devicePixelRatioF()).isNull())
        x += 16 + 4;
    return x + kTextPaddingLeft;
}

QSize WidgetTypeButton::sizeHint() const
{
    // What the pill paints (side inset, image and gap, title inset, title),
    // the side inset again on the right, and the image inset and 4 more.
    const double title = fontMetrics().horizontalAdvance(text());
    // Rounded up, since a width cut to a whole number could clip the last letter. addWidgetsItems
    // fixes the pill to this width.
    return QSize(int(std::ceil(titleLeft() + title + 12 + kImagePaddingLeft + 4)), 32);
}

void WidgetTypeButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the antialiased edge inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(m_isSelected ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.06f));
    p.drawRoundedRect(r, 16, 16);
    const QImage image = bundleImage(currentImageName(), QSize(16, 16), devicePixelRatioF());
    if (!image.isNull())
        p.drawImage(QPointF(12 + kImagePaddingLeft, (height() - 16) / 2.0), image);
    p.setPen(m_isSelected ? QColor(Qt::black) : QColor(Qt::white));
    p.setFont(font());
    const double x = titleLeft();
    const QRectF title(x, kTextPaddingTop, width() - x, height());
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- kind pill rows ----

// The two rows of kind pills, placed by hand: a row wider than the room left
// beside the theme choice goes on in a further line instead of pushing its
// pills over each other (a layout cannot shrink fixed-width pills).
class KindPillRows : public QWidget
{
public:
    // Hides the file's own kSpacing of 16 inside this class: pills and their lines are 8 apart.
    // The 32 used with it below is the fixed height WidgetTypeButton gives itself.
    static constexpr int kSpacing = 8;

    explicit KindPillRows(QWidget *parent)
        : QWidget(parent)
    {
        // Height-for-width has to be set in the policy as well as in the override, or a layout
        // would not ask how tall the rows become when they wrap.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Takes over the placing of the pills but not their deletion: the lists hold plain pointers,
    // so whoever deletes the pills has to empty the rows first, as addWidgetsItems does.
    void setRows(const QList<WidgetTypeButton *> &first, const QList<WidgetTypeButton *> &second)
    {
        m_first = first;
        m_second = second;
        for (WidgetTypeButton *b : first + second) {
            b->setParent(this);
            // A child added to a parent that is already on screen stays hidden until it is shown
            // explicitly.
            b->show();
        }
        place(width());
        updateGeometry();
    }
    const QList<WidgetTypeButton *> &firstRow() const { return m_first; }

    bool hasHeightForWidth() const override { return true; }
    // There is a gap between lines but none after the last: two lines take 2 * 40 - 8 = 72, one
    // line takes 32.
    int heightForWidth(int width) const override { return lines(width) * (32 + kSpacing) - kSpacing; }
    QSize sizeHint() const override
    {
        // As wide as the rows would like, no wider than what is offered.
        int widest = 0;
        for (const auto &row : {m_first, m_second}) {
            int w = 0;
            for (WidgetTypeButton *b : row)
                w += b->width() + kSpacing;
            // The loop adds a gap after the last pill too, which is taken off here. An empty row
            // gives -8, and the maximum with the starting 0 drops it.
            widest = std::max(widest, w - kSpacing);
        }
        return QSize(widest, heightForWidth(widest));
    }
    // As narrow as the widest single pill: at that width every pill can still stand on a line of
    // its own.
    QSize minimumSizeHint() const override
    {
        int widest = 0;
        for (WidgetTypeButton *b : m_first + m_second)
            widest = std::max(widest, b->width());
        return QSize(widest, heightForWidth(widest));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place(width());
    }

private:
    // Lines used at a width, and (when asked) the pills placed in them.
    int layOut(int width, bool move) const
    {
        int line = 0;
        for (const auto &row : {m_first, m_second}) {
            if (row.isEmpty())
                continue;
            int x = 0;
            for (WidgetTypeButton *b : row) {
                // The x > 0 test lets a pill wider than the whole row stay at the start of its
                // line; without it such a pill would leave an empty line above itself.
                if (x > 0 && x + b->width() > width) {
                    ++line;
                    x = 0;
                }
                if (move)
                    b->move(x, line * (32 + kSpacing));
                x += b->width() + kSpacing;
            }
            ++line;
        }
        return std::max(line, 1);
    }
    int lines(int width) const { return layOut(width, false); }
    void place(int width)
    {
        // A new width can change the number of lines. Only when the height needed differs from the
        // current one is the layout asked again, which keeps a resize from requesting layouts
        // without end.
        const int before = height();
        layOut(width, true);
        if (heightForWidth(width) != before)
            updateGeometry();
    }

    QList<WidgetTypeButton *> m_first;
    QList<WidgetTypeButton *> m_second;
};

// ---- drag preview window ----

WidgetStorePreviewWindowController::WidgetStorePreviewWindowController()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Quorlet widget"));
}

void WidgetStorePreviewWindowController::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void WidgetStorePreviewWindowController::setPadding(double padding)
{
    m_padding = padding;
    update();
}

void WidgetStorePreviewWindowController::setCanDrop(bool can)
{
    if (m_canDrop == can)
        return;
    m_canDrop = can;
    update();
}

void WidgetStorePreviewWindowController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (DesktopBackdrop::translucencyAvailable()) {
        // Source mode replaces the old pixels with clear ones; painting a transparent colour in
        // the normal mode would leave them as they were.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        // Nothing blends the window over the desktop (clear would show
        // black): it draws the desktop picture under itself, as widgets do.
        m_desktop.paint(p, this, rect(), QColor(0x3a, 0x3a, 0x3a));
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), m_canDrop ? QColor::fromRgbF(1, 1, 1, 0.06f) : QColor::fromRgbF(1, 0, 0, 0.06f));
    if (!m_image.isNull()) {
        // The padding is taken from the left and top only, and the picture keeps its shape from
        // that corner. In a 170 by 170 window with padding 10 the room is 160 by 160, so a picture
        // of 320 by 160 points is drawn 160 by 80 at (10, 10).
        const QRectF target = QRectF(rect()).adjusted(m_padding, m_padding, 0, 0);
        const QSizeF imageSize = QSizeF(m_image.size()) / m_image.devicePixelRatio();
        p.drawImage(QRectF(target.topLeft(), imageSize.scaled(target.size(), Qt::KeepAspectRatio)), m_image);
    }
    if (!m_canDrop) {
        // A visible red edge too: the faint wash alone is hard to see on a busy desktop.
        p.setPen(QPen(QColor::fromRgbF(1, 0.23f, 0.19f, 0.9f), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void WidgetStorePreviewWindowController::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The desktop picture drawn under the window depends on where the window stands, so it is
    // dropped on each move; where nothing blends the window, a repaint has to follow as well.
    m_desktop.invalidate();
    if (!DesktopBackdrop::translucencyAvailable())
        update();
}

void WidgetStorePreviewWindowController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_desktop.invalidate();
}

// ---- card ----

WidgetCollectionItem::WidgetCollectionItem(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
    auto makeHoverButton = [this](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: rgba(0,0,0,0.55); border: none; border-radius: 12px;"
            " padding: 4px 10px; font-size: 12px; }"
            "QPushButton:hover { background: rgba(0,0,0,0.75); }"));
        b->hide();
        return b;
    };
    m_customize = makeHoverButton(qrlLocalized(QStringLiteral("Customize widget")));
    m_delete = makeHoverButton(qrlLocalized(QStringLiteral("Delete widget")));
    m_customize->adjustSize();
    m_delete->adjustSize();
    m_customize->move(kWidth - m_customize->width() - 10, 10);
    // Placed by hand below the first button, 4 points apart: that one starts at 10 and ends at 10
    // plus its height. Both sizes come from adjustSize above, which therefore has to run before
    // the moves.
    m_delete->move(kWidth - m_delete->width() - 10, 14 + m_customize->height());
    connect(m_customize, &QPushButton::clicked, this, [this]() { openCustomization(QStringLiteral("Button")); });
    connect(m_delete, &QPushButton::clicked, this, [this]() { deleteWidget(); });
    // Only one card shows its controls: entering a card hides the others'.
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("didEnteredOtherView"), this, [this](const Notification &) { setHover(false); },
        NotificationCenter::Delivery::MainThread);
}

// A reload can delete a card in the middle of its drag. finishDrag then never runs, so the main
// window's full opacity is restored here; after a finished drag m_tempWindow is empty and nothing
// happens.
WidgetCollectionItem::~WidgetCollectionItem()
{
    if (m_tempWindow) {
        if (QWidget *w = window())
            w->setWindowOpacity(1.0);
    }
}

QWidget *WidgetCollectionItem::customizeButton() const { return m_customize; }
QWidget *WidgetCollectionItem::deleteButton() const { return m_delete; }

// Takes ownership of the item. Forgetting the loaded state keeps isPreviewStale from comparing the
// new item with the moment of the former one, and the hover is cleared because the delete button
// depends on the item.
void WidgetCollectionItem::configurate(std::unique_ptr<WidgetCollectionItemObject> item)
{
    m_item = std::move(item);
    m_previewLoaded = false;
    setHover(false);
    update();
}

QString WidgetCollectionItem::typeText() const
{
    return m_item ? qrlLocalized(QStringLiteral("widget%1").arg(m_item->type())) : QString();
}

QColor WidgetCollectionItem::typeLabelColor() const
{
    // White goes with a light preview because paintEvent puts such a preview on a dark card.
    return m_item && m_item->isLightPreview() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor WidgetCollectionItem::typeLabelBackground() const
{
    return m_item && m_item->isLightPreview() ? QColor::fromRgbF(1, 1, 1, 0.06f) : QColor::fromRgbF(0, 0, 0, 0.1f);
}

bool WidgetCollectionItem::hasContextMenu() const
{
    return m_item && m_item->canDelete();
}

QImage WidgetCollectionItem::preview()
{
    // The card keeps no picture of its own: the list's cache holds the ones
    // last shown, within its budget. A card that shows the time is drawn
    // again once its moment passed.
    if (!m_item)
        return QImage();
    // The ratio is set before anything is asked of the item, so that readiness and picture are
    // those for the screen the card is on.
    m_item->setPreviewRatio(devicePixelRatioF());
    // Noted before the picture is drawn: if the moment passes during the drawing, the card counts
    // as stale and is drawn again, instead of showing an old time as current.
    m_previewMoment = m_item->previewMoment();
    m_previewLoaded = true;
    return m_item->preview();
}

// What paintEvent uses. A ready picture is returned; otherwise the card asks through
// m_pictureWanted and returns a null image, so this paint shows the card without its widget. The
// picture arrives later through loadPreview, whose update leads to a second paint. With no handler
// set, it is drawn on the spot.
QImage WidgetCollectionItem::shownPreview()
{
    if (!m_item)
        return QImage();
    m_item->setPreviewRatio(devicePixelRatioF());
    if (!m_item->isPreviewReady()) {
        // Drawing a widget takes a while: a paint never waits for it.
        if (m_pictureWanted)
            m_pictureWanted(this);
        else
            return preview();
        return QImage();
    }
    return preview();
}

// Called by the collection outside of painting. The result of preview is dropped on purpose: the
// call is made so that the item has the picture ready when the update asked for below paints the
// card.
void WidgetCollectionItem::loadPreview()
{
    if (!m_item)
        return;
    m_item->setPreviewRatio(devicePixelRatioF());
    if (!m_item->isPreviewReady())
        preview();
    update();
}

// A card whose picture was never loaded is not stale: its first paint fetches one anyway.
bool WidgetCollectionItem::isPreviewStale() const
{
    return m_item && m_previewLoaded && m_item->previewMoment() != m_previewMoment;
}

// Only asks for a repaint; the paint fetches the new picture and notes its moment. Until then the
// card still counts as stale.
bool WidgetCollectionItem::refreshIfStale()
{
    if (!isPreviewStale())
        return false;
    update();
    return true;
}

void WidgetCollectionItem::paintEvent(QPaintEvent *)
{
    if (!m_item)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool light = m_item->isLightPreview();
    // A light widget sits on a dark card and a dark one on a light card.
    const QColor card = light ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE9, 0xE9, 0xEE);
    p.setPen(Qt::NoPen);
    p.setBrush(card);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
    if (m_hover) {
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    }

    // Room for the picture: 16 at the left, right and top, and 76 at the bottom for the two text
    // lines painted below.
    const QRectF area(16, 16, kWidth - 32, kHeight - 16 - 76);
    const QImage image = shownPreview();
    if (!image.isNull()) {
        const QSizeF natural = QSizeF(image.size()) / image.devicePixelRatio();
        QSizeF shown = natural;
        // Pictures are only ever shrunk. One smaller than the area keeps its natural size and is
        // centred, which avoids a blurred enlargement.
        if (shown.width() > area.width() || shown.height() > area.height())
            shown = natural.scaled(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        p.drawImage(target, image);
    }

    const QColor text = light ? QColor(Qt::white) : QColor(Qt::black);
    QFont styleFont = QRLFont::getFont(QRLFontName::sfProDisplayRegular, 15);
    styleFont.setWeight(QFont::DemiBold);
    p.setFont(styleFont);
    p.setPen(text);
    const QRectF styleRect(16, kHeight - 68, kWidth - 32, 22);
    p.drawText(styleRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(styleFont).elidedText(m_item->themeTitle(), Qt::ElideRight, int(styleRect.width())));

    const QFont kindFont = QRLFont::getFont(QRLFontName::sfProDisplayRegular, 12);
    const QString kind = typeText();
    const QFontMetrics kindMetrics(kindFont);
    // The label is as wide as its text plus 10 on each side, but never wider than the card less
    // its margins. It ends at kHeight - 16, matching the margin at the top.
    const QRectF kindBox(16, kHeight - 40, std::min(kindMetrics.horizontalAdvance(kind) + 20.0, kWidth - 32.0), 24);
    p.setPen(Qt::NoPen);
    p.setBrush(typeLabelBackground());
    p.drawRoundedRect(kindBox, 12, 12);
    p.setFont(kindFont);
    p.setPen(typeLabelColor());
    p.drawText(kindBox, Qt::AlignCenter, kind);
}

void WidgetCollectionItem::setHover(bool on)
{
    m_hover = on;
    m_customize->setVisible(on);
    // The delete button needs an item that allows deletion, the same rule hasContextMenu applies
    // to the menu.
    m_delete->setVisible(on && m_item && m_item->canDelete());
    update();
}

void WidgetCollectionItem::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // This card observes the notification too and would hide its own controls, so its
    // setHover(true) comes after the post.
    NotificationCenter::defaultCenter().post(QStringLiteral("didEnteredOtherView"));
    setHover(true);
}

void WidgetCollectionItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHover(false);
}

void WidgetCollectionItem::contextMenuEvent(QContextMenuEvent *event)
{
    if (!hasContextMenu())
        return;
    // The menu lives on the stack but is a child of the card, so the card has to outlive it:
    // deleting the card first would make Qt delete the menu as well. Customizing is therefore
    // queued, with the card as context, and deletion waits for exec to return.
    QMenu menu(QStringLiteral("Widget menu"), this);
    menu.addAction(qrlLocalized(QStringLiteral("Customize widget")), this, [this]() {
        MainQueue::async([this]() { openCustomization(QStringLiteral("Menu")); }, this);
    });
    menu.addSeparator();
    QAction *remove = menu.addAction(qrlLocalized(QStringLiteral("Delete widget")));
    // The delete rebuilds the cards, this one too: it runs once the menu's own loop is over.
    if (menu.exec(event->globalPos()) == remove)
        deleteWidget();
}

void WidgetCollectionItem::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores the event, so it has to run before the accept at the end; the other
    // way round the press would go on to the parent.
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->globalPosition().toPoint();
    // Presses on a card never move the main window.
    event->accept();
}

// Passes through three states: no press noted, a press that has not travelled far enough, and a
// running drag, recognised by m_tempWindow. Positions are global, since the pointer leaves the
// card and the window during a drag.
void WidgetCollectionItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPos || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->globalPosition().toPoint();
    if (!m_tempWindow) {
        // A press alone places nothing: the drag starts once the pointer has
        // really moved.
        if ((pos - *m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        startDrag(pos);
        return;
    }
    updateTempWindow(pos);
}

void WidgetCollectionItem::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared even when no drag began, so that later moves do not start one from an old press.
    m_pressPos.reset();
    if (m_tempWindow) {
        // The last move may lie short of the release point, so the window is placed once more;
        // finishDrag takes the drop position from it.
        updateTempWindow(event->globalPosition().toPoint());
        finishDrag();
    }
}

// Builds the floating preview, fades the main window so that the desktop can be seen through it,
// and places the preview before showing it, so that it does not appear elsewhere first. Without an
// item no drag begins.
void WidgetCollectionItem::startDrag(const QPoint &globalPos)
{
    if (!m_item)
        return;
    m_tempWindow = std::make_unique<WidgetStorePreviewWindowController>();
    m_tempWindow->setIsWhite(m_item->isLightPreview());
    const QImage picture = preview();
    m_tempWindow->setImage(picture);
    m_tempWindow->setPadding(m_item->previewPadding());
    QSizeF size = m_item->size();
    // An item without a size of its own is dragged at the size of its picture in points: 320 by
    // 320 pixels at ratio 2 gives 160 by 160. If both are missing the window is still 1 by 1,
    // never empty.
    if (size.isEmpty() && !picture.isNull())
        size = QSizeF(picture.size()) / picture.devicePixelRatio();
    m_tempWindow->resize(size.toSize().expandedTo(QSize(1, 1)));
    if (QWidget *w = window())
        w->setWindowOpacity(0.3);
    updateTempWindow(globalPos);
    m_tempWindow->show();
}

// Converts the pointer into ScreenGeometry's coordinates, proposes a frame centred on it and lets
// the delegate move that frame. For a pointer at (500, 400) and a 170 by 170 window the proposed
// origin is (415, 315). Only the origin of the delegate's answer is used; the size stays that of
// the window.
void WidgetCollectionItem::updateTempWindow(const QPoint &globalPos)
{
    if (!m_tempWindow || !m_item)
        return;
    const QPointF p = ScreenGeometry::pointFromQt(QPointF(globalPos));
    const QSizeF s = QSizeF(m_tempWindow->size());
    const QRectF proposed(p.x() - s.width() / 2, p.y() - s.height() / 2, s.width(), s.height());
    QRectF frame = m_delegate ? m_delegate->widgetPositionForFrame(m_item->type(), proposed, m_tempWindow.get())
                              : QRectF();
    // No delegate, or an empty answer from it, means the preview simply follows the pointer.
    if (frame.isEmpty())
        frame = proposed;
    m_tempWindow->setGeometry(ScreenGeometry::toQt(QRectF(frame.topLeft(), s)).toRect());
    // Whether a drop is possible is asked for the geometry the window really has, after rounding
    // to whole points, because finishDrag reads its frame from that same geometry.
    const QRectF shown = ScreenGeometry::fromQt(QRectF(m_tempWindow->geometry()));
    m_tempWindow->setCanDrop(m_delegate && m_delegate->widgetCanDropInFrame(m_item->type(), shown));
}

void WidgetCollectionItem::finishDrag()
{
    if (!m_item)
        return;
    // Read before the window is closed and reset below, since the window is the only place that
    // holds the drop position.
    QRectF frame = m_tempWindow ? ScreenGeometry::fromQt(QRectF(m_tempWindow->geometry())) : QRectF();
    // The window was rounded to whole points, so the item's exact size replaces the window's where
    // the item has one.
    if (!m_item->size().isEmpty())
        frame.setSize(m_item->size());
    if (m_tempWindow) {
        m_tempWindow->close();
        m_tempWindow.reset();
    }
    if (QWidget *w = window())
        w->setWindowOpacity(1.0);
    // Told last, once the preview is gone and the main window is opaque again. The outcome of
    // widgetCanDropInFrame is not looked at here: the delegate hears of a drop over a refused spot
    // too.
    if (m_delegate)
        m_delegate->widgetDidDropInFrame(m_item->type(), frame, m_item->nibName(), m_item->themeTitle(),
                                         m_item->isLightPreview(), m_item->customization());
}

// The text given by the caller, "Button" or "Menu", is only logged, to tell the two ways in apart.
void WidgetCollectionItem::openCustomization(const QString &how)
{
    if (!m_item)
        return;
    if (m_delegate)
        m_delegate->didPressCastomizeWindow(m_item.get());
    UsageEvents::log(QStringLiteral("Customize_widget"),
                     {{QStringLiteral("type"), how}, {QStringLiteral("source"), QStringLiteral("My_widgets")}});
}

void WidgetCollectionItem::deleteWidget()
{
    if (!m_item)
        return;
    if (m_delegate)
        m_delegate->deleteCustomWidget(m_item.get());
    UsageEvents::log(QStringLiteral("Delete_widget"));
}

// ---- header ----

Header::Header(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setFixedHeight(kHeaderHeight);
    QFont font = QRLFont::getFont(QRLFontName::sfProDisplayRegular, 20);
    font.setWeight(QFont::DemiBold);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    m_label->move(0, 28);
}

QString Header::themeName() const { return m_label->text(); }

void Header::setThemeName(const QString &name)
{
    m_label->setText(name);
    // The label stands outside any layout, so it has to be resized by hand or a longer name would
    // be cut off.
    m_label->adjustSize();
}

// ---- design list ----

ListThemesView::ListThemesView(QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget subclass draws the background and border from its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("ListThemesView"));
    setStyleSheet(QStringLiteral(
        "#ListThemesView { background: #2C2C2E; border-radius: 12px; border: 1px solid rgba(255,255,255,0.1); }"
        "QPushButton { color: white; background: rgba(255,255,255,0.06); border: none; border-radius: 10px;"
        " font-size: 14px; min-height: 54px; }"
        "QPushButton:hover { background: rgba(255,255,255,0.16); }"
        "QPushButton:checked { background: white; color: black; }"));
    new QGridLayout(this);
}

// Rebuilds all rows, with the "no theme" row first, and checks the one that matches m_selected.
// Callers that change the selection therefore do so before calling this.
void ListThemesView::updateThemes(const QStringList &names)
{
    m_names = names;
    auto *grid = static_cast<QGridLayout *>(layout());
    // takeAt hands over the layout item but not its button, so both are deleted; deleting the item
    // alone would leave the old button as a visible child.
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(8);
    QStringList all = names;
    all.prepend(anyTheme());
    for (int i = 0; i < all.size(); ++i) {
        auto *b = new QPushButton(all.at(i), this);
        b->setCheckable(true);
        b->setChecked(i == 0 ? !m_selected : (m_selected && *m_selected == all.at(i)));
        // Row 0 stands for no choice and passes nullopt rather than its text. The value is
        // captured by copy, because the list of names is gone when the click comes.
        const std::optional<QString> choice = i == 0 ? std::nullopt : std::optional<QString>(all.at(i));
        connect(b, &QPushButton::clicked, this, [this, choice]() { chooseRow(choice); });
        grid->addWidget(b, i / 2, i % 2);
    }
    // Two columns of 70-point rows.
    setFixedSize(380, ((int(all.size()) + 1) / 2) * 70 + 8);
}

void ListThemesView::chooseRow(const std::optional<QString> &name)
{
    // The selected row chosen again clears the choice.
    if (name && m_selected == name)
        m_selected.reset();
    else
        m_selected = name;
    // A copy is handed out because the callback leads back into this list: WidgetsView ends up
    // calling updateThemes, and deselectTheme when nothing is chosen, while the name passed by
    // reference is still in use.
    const std::optional<QString> chosen = m_selected;
    if (didSelectSort)
        didSelectSort(chosen);
}

// ---- tutorial ----

VideoTutorMyWidgets::VideoTutorMyWidgets(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(16);
    m_videoView = new LoopingVideoView(this);
    m_videoView->setFixedSize(480, 270);
    // A video path stored in the user defaults takes the place of the bundled one.
    const QString own = UserDefaults::standard().stringForKey(kVideoPathKey);
    m_videoView->setVideo(own.isEmpty() ? kBundledVideo : own);
    column->addWidget(m_videoView, 0, Qt::AlignHCenter);
    auto *title = new QLabel(qrlLocalized(QStringLiteral("tutorTitle")), this);
    title->setFont(QRLFont::getFont(QRLFontName::sfProDisplayRegular, 14));
    title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6);"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    m_select = new QPushButton(qrlLocalized(QStringLiteral("Select a widget")), this);
    m_select->setCursor(Qt::PointingHandCursor);
    m_select->setFont(QRLFont::getFont(QRLFontName::sfProDisplayRegular, 16));
    m_select->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.1); border: none; border-radius: 8px;"
        " padding: 10px 24px; }"));
    column->addWidget(m_select, 0, Qt::AlignHCenter);
    connect(m_select, &QPushButton::clicked, this, [this]() {
        if (selectWidget)
            selectWidget();
        UsageEvents::log(QStringLiteral("Select_widget"));
    });
}

VideoTutorMyWidgets::~VideoTutorMyWidgets() = default;

// ---- cards in sections ----

class WidgetsCollectionView : public QWidget
{
public:
    explicit WidgetsCollectionView(QWidget *parent)
        : QWidget(parent)
    {
        // Cards that show the time are looked at when the minute turns, and
        // only while the list is on screen.
        m_minuteTimer.setSingleShot(true);
        m_minuteTimer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_minuteTimer, &QTimer::timeout, this, [this]() {
            refreshStaleCards();
            armMinuteTimer();
        });
        // Pictures of the cards a paint found without one: drawn a few per
        // turn of the event loop, so that the tab shows at once and keeps
        // answering while they come.
        m_drawTimer.setSingleShot(true);
        // An interval of 0 fires once the pending events have been handled, which lets input and
        // paints in between two slices.
        m_drawTimer.setInterval(0);
        QObject::connect(&m_drawTimer, &QTimer::timeout, this, [this]() { drawWantedPictures(); });
    }

    bool hasCardsToDraw() const { return !m_wanted.isEmpty(); }

    // Called by cards from inside their paint, so it only queues. A card painted several times
    // before its turn is listed once.
    void wantPicture(WidgetCollectionItem *card)
    {
        if (!m_wanted.contains(card))
            m_wanted << card;
        if (!m_drawTimer.isActive())
            m_drawTimer.start();
    }

    // Works through the queue from the front. The time is checked after each picture, so one slow
    // picture still gets done: at 12 ms each, three are drawn (12, 24, 36) before the slice of 30
    // ms is over and the rest waits for the next turn.
    void drawWantedPictures()
    {
        QElapsedTimer slice;
        slice.start();
        while (!m_wanted.isEmpty()) {
            // Held weakly, because a queued card may be deleted before its turn comes.
            const QPointer<WidgetCollectionItem> card = m_wanted.takeFirst();
            // A card scrolled away since asks again when it is painted.
            if (!card || !card->isVisible() || card->visibleRegion().isEmpty())
                continue;
            card->loadPreview();
            if (slice.elapsed() >= kDrawSliceMsec)
                break;
        }
        if (!m_wanted.isEmpty())
            m_drawTimer.start();
    }

    // Repaints the visible cards whose picture has aged; how many did.
    int refreshStaleCards()
    {
        int refreshed = 0;
        for (WidgetCollectionItem *card : std::as_const(m_cards)) {
            // The visible region is empty for a card scrolled out of view, so such cards are left
            // alone; if still stale they are brought up to date by their next paint.
            if (card->isVisible() && !card->visibleRegion().isEmpty() && card->refreshIfStale())
                ++refreshed;
        }
        return refreshed;
    }

    bool isWatchingTheMinute() const { return m_minuteTimer.isActive(); }

    // Deletes the current headers and cards at once and builds new ones, so it must not run while
    // an event of one of those cards is still being handled. A null model leaves the list empty.
    void reload(WidgetsListViewModel *model, bool isLightPreview)
    {
        // Emptied together with the cards, so that no picture is drawn for a card of the former
        // list.
        m_wanted.clear();
        qDeleteAll(m_headers);
        qDeleteAll(m_cards);
        m_headers.clear();
        m_cards.clear();
        m_sections.clear();
        if (!model)
            return;
        const int sections = model->countOfSections();
        const bool headers = model->needShowHeaderForWidgets();
        for (int s = 0; s < sections; ++s) {
            Section section;
            if (headers) {
                auto *header = new Header(this);
                // A chosen style names the header; otherwise the model gives the name for each
                // section.
                header->setThemeName(model->styleSort() ? *model->styleSort() : model->headerBaseSkinNameAt(s));
                header->show();
                m_headers << header;
                section.header = header;
            }
            const int count = model->countOfWidgetsInSectionAt(s);
            for (int i = 0; i < count; ++i) {
                auto object = model->widgetPreviewFor(s, i);
                // An item the model does not deliver is skipped, and the cards after it close the
                // gap, since relayout counts cards and not model indices.
                if (!object)
                    continue;
                object->setLineIndex(i % 3);
                object->setIsLightPreview(isLightPreview);
                auto *card = new WidgetCollectionItem(this);
                card->configurate(std::move(object));
                // Each card reports to the model, so when the model is replaced a reload has to
                // follow, as setViewModel does.
                card->setDelegate(model);
                card->setPictureWanted([this](WidgetCollectionItem *c) { wantPicture(c); });
                card->show();
                m_cards << card;
                section.cards << card;
            }
            m_sections << section;
        }
        relayout();
    }

    // Places sections from top to bottom by hand and sets the resulting height. It runs after a
    // reload and whenever the width changes.
    void relayout()
    {
        // The last column needs no gap after it, hence the extra kSpacing in the dividend. For
        // cards 200 wide, 632 points give 648 / 216 = 3 columns, which fill 3 * 200 + 2 * 16 = 632
        // exactly. There is at least one column, which also keeps the divisions below valid.
        const int columns = std::max(1, (width() + kSpacing) / (WidgetCollectionItem::kWidth + kSpacing));
        int y = 0;
        for (int s = 0; s < m_sections.size(); ++s) {
            const Section &section = m_sections.at(s);
            if (section.header) {
                section.header->setGeometry(0, y, width(), kHeaderHeight);
                y += kHeaderHeight;
            }
            for (int i = 0; i < section.cards.size(); ++i) {
                const int row = i / columns;
                const int col = i % columns;
                section.cards.at(i)->move(col * (WidgetCollectionItem::kWidth + kSpacing),
                                          y + row * (WidgetCollectionItem::kHeight + kSpacing));
            }
            // Rounded up so that a part-filled row counts: 7 cards in 3 columns take (7 + 2) / 3 =
            // 3 rows. A section without cards takes none, only its header.
            const int rows = (int(section.cards.size()) + columns - 1) / columns;
            y += rows * (WidgetCollectionItem::kHeight + kSpacing);
        }
        y += kFooterHeight; // the last section's footer
        // The scroll area resizes its widget to the viewport but respects the minimum height, and
        // this is what makes the list scroll.
        setMinimumHeight(y);
        resize(width(), y);
    }

    QList<WidgetCollectionItem *> cards() const { return m_cards; }
    QList<Header *> headers() const { return m_headers; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // relayout itself changes the height, so reacting only to a new width keeps it from
        // calling itself again.
        if (event->oldSize().width() != width())
            relayout();
    }
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        armMinuteTimer();
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        m_minuteTimer.stop();
    }

private:
    // Waits until just after the next full minute. At 42.3 seconds past, that is 60000 - 42300 +
    // 50 = 17750 ms. The 50 ms put the timeout behind the turn; should the coarse timer still fire
    // early, re-arming aims at the same turn again.
    void armMinuteTimer()
    {
        const QDateTime now = WallClock::localNow();
        const qint64 intoMinute = (now.time().second() * 1000 + now.time().msec());
        m_minuteTimer.start(int(std::clamp<qint64>(60000 - intoMinute + 50, 50, 60050)));
    }

    // How long one turn of the event loop may spend drawing pictures (at
    // least one is drawn per turn).
    static constexpr qint64 kDrawSliceMsec = 30;

    QTimer m_minuteTimer;
    QTimer m_drawTimer;
    QList<QPointer<WidgetCollectionItem>> m_wanted;
    struct Section
    {
        Header *header = nullptr;
        QList<WidgetCollectionItem *> cards;
    };
    QList<Section> m_sections;
    QList<WidgetCollectionItem *> m_cards;
    QList<Header *> m_headers;
};

// ---- the tab ----

WidgetsView::WidgetsView(QWidget *parent)
    : StoreView(parent)
{
    setObjectName(QStringLiteral("WidgetsView"));
    setStyleSheet(styleSheet());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(32, 16, 24, 0);
    m_column->setSpacing(12);

    auto *top = new QHBoxLayout();
    m_segment = new QRSegmentControll(this);
    m_segment->setFixedSize(260, 34);
    top->addWidget(m_segment);
    top->addStretch(1);
    // The theme choice and Reset stand in the top line, beside the light
    // switch: in the filter area they took the room of the kind pills, whose
    // rows then ran over each other or into further lines.
    m_choices = new QWidget(this);
    auto *choices = new QHBoxLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(8);
    m_resetButton = pillButton(qrlLocalized(QStringLiteral("Reset")), m_choices);
    m_resetButton->hide();
    m_stylePopUp = pillButton(anyTheme(), m_choices);
    choices->addWidget(m_resetButton);
    choices->addWidget(m_stylePopUp);
    top->addWidget(m_choices);
    top->addSpacing(12);
    m_lightSwitcher = new WidgetLightSwitcher(this);
    m_lightSwitcher->setFixedSize(m_lightSwitcher->sizeHint());
    top->addWidget(m_lightSwitcher);
    m_column->addLayout(top);

    m_infoView = new QWidget(this);
    m_infoView->setObjectName(QStringLiteral("infoView"));
    m_infoView->setAttribute(Qt::WA_StyledBackground);
    m_infoView->setStyleSheet(QStringLiteral("#infoView { background: rgba(255,255,255,0.06); border-radius: 10px; }"));
    auto *info = new QHBoxLayout(m_infoView);
    info->setContentsMargins(14, 8, 8, 8);
    auto *infoText = new QLabel(qrlLocalized(QStringLiteral("Drag a widget onto your desktop to place it.")), m_infoView);
    infoText->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8); font-size: 13px;"));
    info->addWidget(infoText, 1);
    auto *infoClose = new QPushButton(QStringLiteral("\u00D7"), m_infoView);
    infoClose->setFixedSize(24, 24);
    infoClose->setCursor(Qt::PointingHandCursor);
    infoClose->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none;"
                                            " font-size: 18px; }"));
    info->addWidget(infoClose);
    connect(infoClose, &QPushButton::clicked, this, &WidgetsView::hideInfoView);
    m_infoView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_column->addWidget(m_infoView);

    m_filterArea = new QWidget(this);
    auto *filter = new QHBoxLayout(m_filterArea);
    filter->setContentsMargins(0, 0, 0, 0);
    m_pillRows = new KindPillRows(m_filterArea);
    filter->addWidget(m_pillRows, 1, Qt::AlignTop);
    m_column->addWidget(m_filterArea);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"
                                           "QScrollArea > QWidget > QWidget { background: transparent; }"
                                           "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                                           "QScrollBar::handle:vertical { background: rgba(255,255,255,0.25);"
                                           " border-radius: 4px; min-height: 32px; }"
                                           "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                           "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                                           " { background: none; }"));
    m_collection = new WidgetsCollectionView(m_scroll);
    m_scroll->setWidget(m_collection);
    m_column->addWidget(m_scroll, 1);

    m_tutor = new VideoTutorMyWidgets(this);
    m_tutor->hide();
    m_column->addWidget(m_tutor, 1);
    // The segment has to be switched first, because didChangeSegmentControl reads the new mode
    // from it.
    m_tutor->selectWidget = [this]() {
        m_segment->setSelectedSegment(0);
        didChangeSegmentControl();
    };

    // Belongs to no layout: the list floats above the tab and layoutOverlays places it under the
    // theme button.
    m_listThemes = new ListThemesView(this);
    m_listThemes->hide();
    m_listThemes->didSelectSort = [this](const std::optional<QString> &name) { listThemesViewDidSelectSort(name); };

    connect(m_segment, &QRSegmentControll::activated, this, &WidgetsView::didChangeSegmentControl);
    connect(m_lightSwitcher, &QAbstractButton::clicked, this, &WidgetsView::didChangeIsLight);
    connect(m_stylePopUp, &QPushButton::clicked, this, [this]() {
        // Placed before it is shown, because the button may have moved since, for example when its
        // text or the Reset button changed. raise then puts the list above its siblings.
        layoutOverlays();
        m_listThemes->setVisible(!m_listThemes->isVisible());
        m_listThemes->raise();
    });
    connect(m_resetButton, &QPushButton::clicked, this, &WidgetsView::resetSortWidgets);

    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(SavedWidgetsManager::kDidUpdateNotification), this,
        [this](const Notification &) {
            // A card's own menu or button may have made the change, and the
            // rebuild deletes every card: it waits until that event has returned.
            MainQueue::async(
                [this]() {
                    if (!m_viewModel)
                        return;
                    const int c = m_viewModel->countOfWidgetsInSectionAt(0);
                    // With nothing in the first section the tab starts over: showMode clears both
                    // filters, reloads and decides whether the tutorial takes the place of the
                    // list.
                    if (c == 0) {
                        didChangeSegmentControl();
                    } else if (!m_viewModel->styleSort() && m_viewModel->widgetTypeSort() == -1) {
                        reloadData();
                        updateViewSegmentState();
                        updateTutorHidden();
                    } else {
                        // With a filter set the list is rebuilt under that same filter. Below
                        // three widgets the filter area is evaluated again too; otherwise only the
                        // choice between list and tutorial is.
                        reloadData();
                        if (c < 3)
                            updateViewSegmentState();
                        else
                            updateTutorHidden();
                    }
                },
                this);
        },
        NotificationCenter::Delivery::MainThread);
}

WidgetsView::~WidgetsView() = default;

// Takes ownership of the model. The cards still refer to the former one until reloadData has
// replaced them. A null model is allowed: it empties the theme list and the cards, and the two
// update calls return early.
void WidgetsView::setViewModel(std::unique_ptr<WidgetsListViewModel> model)
{
    m_viewModel = std::move(model);
    m_segment->configurateWithTitles({qrlLocalized(QStringLiteral("Widgets")), qrlLocalized(QStringLiteral("My Widgets"))});
    updateViewSegmentState();
    m_infoView->setHidden(UserDefaults::standard().boolForKey(kInfoDidClose));
    m_listThemes->updateThemes(m_viewModel ? m_viewModel->availableThemeNames() : QStringList());
    reloadData();
    updateTutorHidden();
}

void WidgetsView::reloadData()
{
    // The switch is passed on inverted: while it is off, the items get isLightPreview true and are
    // shown as light widgets on dark cards.
    m_collection->reload(m_viewModel.get(), !m_lightSwitcher->isLight());
}

QList<WidgetCollectionItem *> WidgetsView::cards() const { return m_collection->cards(); }
int WidgetsView::refreshStaleCards() { return m_collection->refreshStaleCards(); }
bool WidgetsView::isWatchingTheMinute() const { return m_collection->isWatchingTheMinute(); }
bool WidgetsView::hasCardsToDraw() const { return m_collection->hasCardsToDraw(); }
QList<Header *> WidgetsView::headers() const { return m_collection->headers(); }

void WidgetsView::scrollToTop()
{
    m_scroll->verticalScrollBar()->setValue(0);
}

// Brings the controls in line with the mode held by the model: segment, visibility of the filters,
// pills and theme list. It does not rebuild the cards; callers pair it with reloadData.
void WidgetsView::updateViewSegmentState()
{
    if (!m_viewModel)
        return;
    m_segment->setSelectedSegment(m_viewModel->isDefaultWidgets() ? 0 : 1);
    // "My Widgets" with few templates needs no filters: the cards move up.
    const bool showFilters = m_viewModel->isDefaultWidgets() || m_viewModel->needHideWidgetsView();
    m_scrollTop = showFilters ? 26 : -80;
    m_filterArea->setVisible(showFilters);
    m_choices->setVisible(showFilters);
    addWidgetsItems();
    updateListThemes();
}

void WidgetsView::didChangeSegmentControl()
{
    if (!m_viewModel)
        return;
    const bool defaults = m_segment->selectedSegment() == 0;
    if (!defaults)
        UsageEvents::log(QStringLiteral("My_widgets_tap"));
    showMode(defaults);
}

void WidgetsView::showMode(bool isDefaultWidgets)
{
    if (!m_viewModel)
        return;
    // The mode is set before anything is rebuilt, because the pill rows and the filter area both
    // depend on it. Changing the mode also drops the filters, the light switch included.
    m_viewModel->setIsDefaultWidgets(isDefaultWidgets);
    resetContent();
    reloadData();
    updateViewSegmentState();
    updateTutorHidden();
}

// List and tutorial share the same stretching place in the column, so just one of them is shown.
// The light switch goes away with the list, as there is nothing left for it to change.
void WidgetsView::updateTutorHidden()
{
    if (!m_viewModel)
        return;
    if (m_viewModel->isDefaultWidgets()) {
        m_tutor->hide();
        m_lightSwitcher->show();
        m_scroll->show();
    } else {
        const bool empty = m_viewModel->countOfWidgetsInSectionAt(0) == 0;
        m_tutor->setVisible(empty);
        m_scroll->setVisible(!empty);
        m_lightSwitcher->setVisible(!empty);
    }
    layoutOverlays();
}

// Decides for each title whether it goes into the first row, counting characters and not pixels.
// Lengths 5, 8, 6, 3 with threshold 11: 5 fits, 8 would make 13 and is passed over, 6 makes
// exactly 11 and fits, 3 would make 14. The result is true, false, true, false; a title passed
// over adds nothing to the running sum.
QList<bool> WidgetsView::firstRowSplit(const QStringList &sortedTitles, double threshold)
{
    QList<bool> first;
    double running = 0;
    for (const QString &title : sortedTitles) {
        const bool fits = running + title.size() <= threshold;
        if (fits)
            running += title.size();
        first << fits;
    }
    return first;
}

QList<WidgetTypeButton *> WidgetsView::firstRowButtons() const
{
    return m_pillRows->firstRow();
}

void WidgetsView::addWidgetsItems()
{
    // KindPillRows holds plain pointers to the buttons, so it has to let go of them before they
    // are deleted.
    m_pillRows->setRows({}, {});
    qDeleteAll(m_buttons);
    m_buttons.clear();
    if (!m_viewModel)
        return;
    double total = 0;
    for (int k : m_viewModel->widgetsTypes()) {
        auto *b = new WidgetTypeButton(m_pillRows);
        const QString key = QStringLiteral("widget%1").arg(k);
        b->setText(qrlLocalized(key));
        b->setImageName(key);
        b->setProperty("kind", k);
        b->setIsSelected(k == m_viewModel->widgetTypeSort());
        // Measured after the text and the picture name are set, since both go into sizeHint.
        // KindPillRows places the pills by this width.
        b->setFixedWidth(b->sizeHint().width());
        connect(b, &QAbstractButton::clicked, this, [this, b]() { selectWidgetAction(b); });
        total += b->text().size();
        m_buttons << b;
    }
    std::stable_sort(m_buttons.begin(), m_buttons.end(),
                     [](WidgetTypeButton *a, WidgetTypeButton *b) { return a->text() < b->text(); });
    // The default widgets use half of all characters, which makes the two rows about equally long.
    // In the other mode the limit is fixed: up to 56 characters go into the first row.
    const double threshold = m_viewModel->isDefaultWidgets() ? total / 2 : 56.5;
    QStringList titles;
    for (WidgetTypeButton *b : m_buttons)
        titles << b->text();
    const QList<bool> first = firstRowSplit(titles, threshold);
    QList<WidgetTypeButton *> firstRow, secondRow;
    for (int i = 0; i < m_buttons.size(); ++i)
        (first.at(i) ? firstRow : secondRow) << m_buttons.at(i);
    m_pillRows->setRows(firstRow, secondRow);
}

// The button shows the readable style name and falls back to the stored one when that is empty.
// The selection is cleared before updateThemes, which sets the check marks from it.
void WidgetsView::updateListThemes()
{
    if (!m_viewModel)
        return;
    if (m_viewModel->styleSort()) {
        const QString title = m_viewModel->styleName().value_or(QString());
        m_stylePopUp->setText(title.isEmpty() ? *m_viewModel->styleSort() : title);
    } else {
        m_stylePopUp->setText(anyTheme());
        m_listThemes->deselectTheme();
    }
    m_listThemes->updateThemes(m_viewModel->availableThemeNames());
}

// Picks a kind, or drops it when the chosen one is clicked again; -1 stands for no kind. The pills
// are changed in place and not rebuilt, because addWidgetsItems would delete the very button whose
// click is being handled.
void WidgetsView::selectWidgetAction(WidgetTypeButton *button)
{
    if (!m_viewModel || !button)
        return;
    m_listThemes->hide();
    for (WidgetTypeButton *b : m_buttons)
        b->setIsSelected(false);
    const int kind = button->property("kind").toInt();
    if (kind == m_viewModel->widgetTypeSort()) {
        m_viewModel->setWidgetTypeSort(-1);
        // Reset stays as long as the other filter, the style, is still set.
        m_resetButton->setVisible(bool(m_viewModel->styleSort()));
    } else {
        m_viewModel->setWidgetTypeSort(kind);
        button->setIsSelected(true);
        m_resetButton->show();
    }
    scrollToTop();
    reloadData();
    updateListThemes();
}

void WidgetsView::listThemesViewDidSelectSort(const std::optional<QString> &name)
{
    if (!m_viewModel)
        return;
    // No choice is passed on as an empty name. The style is updated first, since updateAfterSort
    // already reloads the cards.
    m_viewModel->updateStyleWithThemeName(name ? m_viewModel->baseSkinNameFor(*name) : QString());
    updateAfterSort(name);
}

void WidgetsView::updateAfterSort(const std::optional<QString> &name)
{
    if (!m_viewModel)
        return;
    const bool chosen = name && *name != anyTheme();
    // Has to come before reloadData, which takes the cards and the header names from the model
    // under this choice.
    m_viewModel->setStyleSort(chosen ? name : std::nullopt);
    reloadData();
    scrollToTop();
    if (chosen)
        m_resetButton->show();
    else
        m_resetButton->setVisible(m_viewModel->widgetTypeSort() != -1);
    addWidgetsItems();
    updateListThemes();
    m_listThemes->hide();
}

// Clears both filters in the model before the cards, pills and theme button are rebuilt from it;
// the other way round they would still show the old choice.
void WidgetsView::resetSortWidgets()
{
    scrollToTop();
    m_resetButton->hide();
    if (m_viewModel) {
        m_viewModel->setStyleSort(std::nullopt);
        m_viewModel->setWidgetTypeSort(-1);
    }
    reloadData();
    m_listThemes->deselectTheme();
    m_listThemes->hide();
    addWidgetsItems();
    updateListThemes();
}

// Needs a full reload, because each item is told whether it is light only when its card is built.
void WidgetsView::didChangeIsLight()
{
    m_listThemes->hide();
    reloadData();
}

void WidgetsView::hideInfoView()
{
    UserDefaults::standard().setBool(kInfoDidClose, true);
    m_infoView->hide();
    reloadData();
}

// Puts the filters and the light switch back to their starting state. The model and the switch are
// changed before reloadData, which reads both.
void WidgetsView::resetContent()
{
    if (m_viewModel) {
        m_viewModel->setWidgetTypeSort(-1);
        m_viewModel->setStyleSort(std::nullopt);
    }
    updateListThemes();
    addWidgetsItems();
    m_lightSwitcher->setIsLight(false);
    reloadData();
    m_resetButton->hide();
}

void WidgetsView::closeAllMenus()
{
    m_listThemes->hide();
}

void WidgetsView::mousePressEvent(QMouseEvent *event)
{
    StoreView::mousePressEvent(event);
    // The list is a direct child of this view, so its geometry and the event's position are in the
    // same coordinates.
    if (!m_listThemes->geometry().contains(event->position().toPoint()))
        m_listThemes->hide();
}

void WidgetsView::resizeEvent(QResizeEvent *event)
{
    StoreView::resizeEvent(event);
    layoutOverlays();
}

// Aligns the right edge of the list with that of the theme button, 6 below it, without going past
// the left edge of the tab. A button from x 700 with width 100 has its right edge at 799, so the
// 380 wide list goes to x 419. mapTo is needed because the button sits inside m_choices.
void WidgetsView::layoutOverlays()
{
    const QRect popup(m_stylePopUp->mapTo(this, QPoint(0, 0)), m_stylePopUp->size());
    m_listThemes->move(std::max(0, popup.right() - m_listThemes->width()), popup.bottom() + 6);
}
