/*
 * Shows the themes as a two-column grid of cards, switched between the store and the user's own.
 * reloadData asks the view model for the list and configures one reused card per theme. Each card
 * reports clicks and menu choices back to the tab, which passes them to the view model or opens
 * the save form. Previews and wallpapers may arrive after a card has been given another theme, so
 * each answer is checked against the card's current theme or generation. A minute timer, running
 * while the tab is visible, renews the pictures that show clocks.
 */
#include "mainwindow/ThemeView.h"

#include "core/AppConfiguration.h"
#include "core/UsageEvents.h"
#include "mainwindow/SavePresetView.h"
#include "mainwindow/ThemePreviewWindow.h"
#include "measurement/AlignedTimer.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "uikit/ElidingLabel.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/ScrollViews.h"
#include "uikit/Switches.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Once true, the first-start presentation is over. A click on any card sets it, and configurate
// reads it to choose between highlighting and dimming.
const QString kBeginningNotHighlight = QStringLiteral("beginning_not_highlight");

// Decides which cards get the Edit and Delete menu, and which ones refreshPicture skips. A null
// theme counts as not the user's.
bool isUserTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    return std::dynamic_pointer_cast<OmbrelUsersSkins>(theme) || std::dynamic_pointer_cast<OmbrelThemeInfoCustom>(theme);
}
} // namespace

// ---- card ----

ThemePreviewCollectionItem::ThemePreviewCollectionItem(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Theme titles are the user's or a theme file's text: an eliding label
    // draws them as plain text, never markup.
    m_titleLabel = new ElidingLabel(this);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 600; background: transparent;"));
    auto *tag = new QLabel(qrlLocalized(QStringLiteral("NEW")), this);
    tag->setStyleSheet(QStringLiteral(
        "color: white; background: rgb(0,131,250); border-radius: 5px; padding: 1px 6px; font-size: 11px;"));
    m_tagNew = tag;
    m_aditionalActionButton = new QPushButton(QStringLiteral("•••"), this);
    m_aditionalActionButton->setCursor(Qt::PointingHandCursor);
    m_aditionalActionButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(0,0,0,0.45); border: none; border-radius: 12px;"
        " padding: 2px 8px; font-size: 12px; } QPushButton:hover { background: rgba(0,0,0,0.7); }"));
    // The button takes its own mouse presses, so opening the menu does not also count as a click
    // on the card.
    connect(m_aditionalActionButton, &QPushButton::clicked, this, &ThemePreviewCollectionItem::showThemeMenu);
}

// A click is a single press and release less than 3 pixels apart on both axes: (100,100) to
// (102,101) counts, while (103,100) is already a drag. A release without a recorded press is
// refused, and so is the second release of a double click, which would otherwise open the preview
// twice.
bool ThemePreviewCollectionItem::isClick(const QPointF &down, const QPointF &up, int clickCount, bool hadDown)
{
    if (clickCount > 1 || !hadDown || down == QPointF(0, 0))
        return false;
    return std::abs(up.x() - down.x()) < 3 && std::abs(up.y() - down.y()) < 3;
}

void ThemePreviewCollectionItem::configurate(const std::shared_ptr<OMSkinItem> &theme, StoreCollectionCellViewTarget *target)
{
    m_target = target;
    // Must be set before a picture is asked for, because showPicture compares each answer with it
    // and drops those for other themes.
    m_info = theme;
    m_titleLabel->setText(theme ? theme->title() : QString());
    m_tagNew->setVisible(theme && theme->isNew());

    // A built-in theme's picture is drawn from its widgets: the card shows its
    // wallpaper until the picture comes, and the tab opens without waiting.
    m_preview = QImage();
    m_pictureSize = QSizeF();
    // An empty optional means the picture will come through the callback, and a value means it is
    // here already. Starting from a null image sends a card without a theme straight to the
    // placeholder. The callback holds the theme weakly, so a pending drawing does not keep a
    // removed theme alive.
    std::optional<QImage> picture = QImage();
    if (theme)
        picture = theme->previewImageLater(this, [this, asked = std::weak_ptr<OMSkinItem>(theme)](const QImage &image) {
            showPicture(asked.lock(), image);
        });
    if (picture)
        showPicture(theme, *picture);
    else
        m_pictureSize = ThemeScreen::currentFrame().size();
    m_desktopImage = QImage();
    // Counted up even when the new theme has no wallpaper. If a card passes from a theme read as 3
    // to one without a wallpaper, the count is 4 and the late answer for 3 cannot put the old
    // picture behind the new theme.
    const quint64 generation = ++m_generation;
    if (theme && theme->wallpaperURL().isValid() && !theme->wallpaperURL().isEmpty()) {
        // Read on the picture threads at the card's size; a reused card ignores a late answer.
        QPointer<ThemePreviewCollectionItem> self(this);
        const QUrl url = theme->wallpaperURL();
        const QSize size(480, 300);
        PictureQueue::async([self, url, size, generation]() {
            QImage image = themeWallpaperImage(url, size);
            // Passes the result to the main thread, the only place where the card may be tested
            // and changed; the reading task itself touches nothing but its own copies.
            QMetaObject::invokeMethod(qApp, [self, image, generation]() {
                if (self && self->m_generation == generation) {
                    self->m_desktopImage = image;
                    self->update();
                }
            });
        });
    }

    // The first-start presentation highlights the first theme until a theme is picked.
    const bool presenting = AppConfiguration::isStartThemes()
        && !UserDefaults::standard().boolForKey(kBeginningNotHighlight);
    // During the presentation, the theme of type 0 gets the white, thicker border and the others
    // are dimmed.
    const bool highlighted = presenting && theme && theme->type() == 0;
    m_borderWidth = highlighted ? 2 : 1;
    m_borderColor = highlighted ? QColor(Qt::white) : QColor(Qt::black);
    m_names = theme ? theme->themesNames() : QStringList();

    m_aditionalActionButton->setVisible(isUserTheme(theme));
    m_dimmed = presenting && !highlighted;
    // The whole card (labels too) at 0.2 while another theme is presented.
    if (m_dimmed && !graphicsEffect()) {
        // The card owns its effect, and setting null deletes it. The checks keep an existing
        // effect when a dimmed card is configured again.
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.2);
        setGraphicsEffect(effect);
    } else if (!m_dimmed && graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
    update();
}

QRectF ThemePreviewCollectionItem::imageRect() const
{
    // The margin of 4 pixels leaves the picture room to grow under the pointer.
    return QRectF(rect()).adjusted(4, 4, -4, -4);
}

void ThemePreviewCollectionItem::setZoom(double zoom)
{
    m_zoom = zoom;
    update();
}

void ThemePreviewCollectionItem::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setZoom(1.03);
}

void ThemePreviewCollectionItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setZoom(1.0);
}

// A window opened over the card (its preview, a menu, another program's)
// takes the pointer without a leave reaching the card, and none comes once
// that window closes: the zoom ends when the card's window stops being the
// active one, and when the card is hidden.
bool ThemePreviewCollectionItem::event(QEvent *event)
{
    // Its window passes the deactivation on to each visible child.
    if (event->type() == QEvent::WindowDeactivate)
        setZoom(1.0);
    // The base class still needs the event; resetting the zoom does not consume it.
    return QWidget::event(event);
}

void ThemePreviewCollectionItem::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    setZoom(1.0);
}

void ThemePreviewCollectionItem::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Stored in screen coordinates, as the release is, so that the two can be compared directly.
    m_mouseDownLocation = event->globalPosition();
    m_hadMouseDown = true;
    m_clickCount = 1;
}

void ThemePreviewCollectionItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    // A double click arrives in place of a second press. The count of 2 makes isClick refuse the
    // release that follows.
    m_clickCount = 2;
}

void ThemePreviewCollectionItem::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const bool click = isClick(m_mouseDownLocation, event->globalPosition(), m_clickCount, m_hadMouseDown);
    // Cleared before the early return, so that one press can serve one release at most, even when
    // that release is no click.
    m_hadMouseDown = false;
    if (!click || event->button() != Qt::LeftButton)
        return;
    // Written before the target is called: the tab reloads its cards there, and they read this key
    // to end the dimming.
    UserDefaults::standard().setBool(kBeginningNotHighlight, true);
    // The preview opens over the card.
    setZoom(1.0);
    // Last in the method because the reload this causes may reconfigure or delete cards, this one
    // included.
    if (m_target && m_info)
        m_target->applyTheme(m_info);
}

void ThemePreviewCollectionItem::showPicture(const std::shared_ptr<OMSkinItem> &theme, const QImage &picture)
{
    if (theme != m_info)
        return; // the card shows another theme by now
    // A null picture is replaced by a stock one, so a card does not stay blank. The expected size
    // is dropped because the picture now gives the proportions itself.
    m_preview = picture.isNull() ? QRLImage::named(QStringLiteral("Theme preview"), QSize(640, 400)) : picture;
    m_pictureSize = QSizeF();
    update();
}

void ThemePreviewCollectionItem::refreshPicture()
{
    if (!m_info || isUserTheme(m_info))
        return;
    // The picture shown stays until the new one is drawn.
    const auto keep = [this, asked = std::weak_ptr<OMSkinItem>(m_info)](const QImage &picture) {
        // A failed redraw is ignored here. Passing the null image on would make showPicture swap a
        // good picture for the stock one.
        if (!picture.isNull())
            showPicture(asked.lock(), picture);
    };
    // A picture that is ready at once takes the same path as a late one.
    if (const std::optional<QImage> picture = m_info->previewImageLater(this, keep))
        keep(*picture);
}

void ThemePreviewCollectionItem::showThemeMenu()
{
    setZoom(1.0);
    QMenu menu(this);
    QPointer<ThemePreviewCollectionItem> self(this);
    // The actions keep their own copies, so they work on the theme the menu was opened for even if
    // the card is given another one meanwhile. The shared pointer also keeps that theme alive
    // until the choice is made.
    const auto info = m_info;
    StoreCollectionCellViewTarget *target = m_target;
    menu.addAction(qrlLocalized(QStringLiteral("Edit")), this, [target, info]() {
        if (target)
            target->editTheme(info);
    });
    menu.addAction(qrlLocalized(QStringLiteral("Delete")), this, [target, info]() {
        if (target)
            target->deleteTheme(info);
    });
    // Blocks in its own event loop until the menu closes; other events, such as arriving pictures,
    // are still handled.
    menu.exec(m_aditionalActionButton->mapToGlobal(QPoint(0, m_aditionalActionButton->height())));
}

void ThemePreviewCollectionItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF frame = imageRect();
    if (m_zoom != 1.0) {
        // Grows around the centre and is then cut to the widget. A 400x288 card has a 392x280
        // frame, which a zoom of 1.03 would make about 404x288.4, so it ends at the full 400x288.
        const QPointF c = frame.center();
        frame = QRectF(c.x() - frame.width() * m_zoom / 2, c.y() - frame.height() * m_zoom / 2,
                       frame.width() * m_zoom, frame.height() * m_zoom)
                    .intersected(QRectF(rect()));
    }
    QPainterPath clip;
    clip.addRoundedRect(frame, 12, 12);
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(frame, QColor(255, 255, 255, 20));
    // Draws an image centred in a rectangle. With cover it fills the rectangle and the overflow is
    // left to the clip; without it the whole image fits inside. Null images are skipped, so
    // callers need not check.
    auto fill = [&](const QImage &image, const QRectF &into, bool cover) {
        if (image.isNull())
            return;
        const QSizeF size = QSizeF(image.size()).scaled(into.size(), cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        painter.drawImage(QRectF(into.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    };
    // The picture is the whole desktop: shown whole (the card is taller than
    // a wide screen, so cropping it to the card cut off the widgets at the
    // sides), over the theme's wallpaper alone filling the card, dimmed, so
    // that the bands above and below are not empty. Never the picture itself
    // there: its widgets would show again, larger, around it.
    painter.setOpacity(0.35);
    fill(m_desktopImage, frame, true);
    painter.setOpacity(1.0);
    QRectF desktop = frame;
    // A picture still being drawn takes the screen's proportions already.
    const QSizeF screen = !m_preview.isNull()   ? QSizeF(m_preview.size())
                          : m_pictureSize.isValid() ? m_pictureSize
                                                    : QSizeF(m_desktopImage.size());
    if (!screen.isEmpty()) {
        // A 1920x1080 picture in a 392x280 frame becomes 392x220.5, which leaves bands of about 30
        // pixels above and below for the dimmed wallpaper.
        const QSizeF fit = screen.scaled(frame.size(), Qt::KeepAspectRatio);
        desktop = QRectF(frame.center() - QPointF(fit.width() / 2, fit.height() / 2), fit);
    }
    painter.save();
    // Intersecting keeps the rounded corners. The default would replace the clip and let a picture
    // that reaches the frame's edge draw over them.
    painter.setClipRect(desktop, Qt::IntersectClip);
    fill(m_desktopImage, desktop, true);
    fill(m_preview, desktop, false);
    painter.restore();
    // Shading at the top keeps the title readable over any picture.
    QLinearGradient shade(frame.topLeft(), QPointF(frame.left(), frame.top() + frame.height() * 0.8));
    shade.setColorAt(0, QColor(0, 0, 0, 128));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(frame, shade);
    // Ends the clip, so that the border is stroked at its full width.
    painter.restore();
    painter.setPen(QPen(m_borderColor.alpha() ? m_borderColor : QColor(Qt::black), m_borderWidth));
    painter.drawPath(clip);

    // The designs' names, small, flowing into rows at the bottom.
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const double available = width() - 32;
    double x = 16;
    double y = frame.bottom() - 12 - 18;
    QList<QList<QString>> rows{{}};
    double running = 0;
    for (const QString &name : m_names) {
        // The text width plus 12 for padding inside the pill and 8 for the gap to the next one.
        const double w = metrics.horizontalAdvance(name) + 12 + 8;
        // A name wider than the card still goes into an empty row, so no row is left blank. With a
        // card width of 400 there are 368 pixels: names taking 150 each reach 150 and 300, and a
        // third would reach 450, so it starts a new row.
        if (running + w < available || rows.last().isEmpty()) {
            running += w;
        } else {
            rows.append(QList<QString>());
            running = w;
        }
        rows.last().append(name);
    }
    // Drawn from the last row upwards, since the bottom is the fixed edge, yet the names still
    // read from top to bottom. Rows lie 22 pixels apart: 18 for the pill and 4 between them.
    for (int r = int(rows.size()) - 1; r >= 0; --r) {
        x = 16;
        for (const QString &name : rows.at(r)) {
            const double w = metrics.horizontalAdvance(name) + 12;
            const QRectF pill(x, y, w, 18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 140));
            painter.drawRoundedRect(pill, 6, 6);
            painter.setPen(Qt::white);
            painter.drawText(pill, Qt::AlignCenter, name);
            x += w + 8;
        }
        y -= 22;
    }
    // Title and tag sit at the top left, over the shading.
    // A long title ends in an ellipsis before the tag and the menu button.
    m_aditionalActionButton->adjustSize();
    m_aditionalActionButton->move(width() - m_aditionalActionButton->width() - 14, 14);
    m_tagNew->adjustSize();
    // Uses isHidden, which tells whether the button itself was hidden, whatever the state of its
    // parents. Example: on a 400 wide card with a 36 wide button, the button is at 350 and right
    // is 342. A 40 wide tag takes 48, so the title gets at most 278 pixels, and the tag then runs
    // from 302 to exactly 342.
    const int right = m_aditionalActionButton->isHidden() ? width() - 14 : m_aditionalActionButton->x() - 8;
    const int tag = m_tagNew->isHidden() ? 0 : m_tagNew->width() + 8;
    m_titleLabel->adjustSize();
    m_titleLabel->setGeometry(16, 14, std::max(0, std::min(m_titleLabel->width(), right - tag - 16)),
                              m_titleLabel->height());
    m_tagNew->move(16 + m_titleLabel->width() + 8, 16);
}

// ---- tab ----

ThemeView::ThemeView(QWidget *parent)
    : StoreView(parent)
{
    setStyleSheet(StoreView::styleSheet());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 8, 24, 8);
    auto *top = new QHBoxLayout();
    m_segmentControl = new QRSegmentControll(this);
    m_segmentControl->setFixedSize(280, 32);
    m_segmentControl->configurateWithTitles(
        {qrlLocalized(QStringLiteral("Theme Store")), qrlLocalized(QStringLiteral("My Themes"))});
    connect(m_segmentControl, &QRSegmentControll::activated, this, &ThemeView::didChangeSegmentControl);
    m_saveThemeButton = new QPushButton(qrlLocalized(QStringLiteral("Save current desktop")), this);
    m_saveThemeButton->setCursor(Qt::PointingHandCursor);
    m_saveThemeButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(0,131,250); border: none; border-radius: 14px;"
        " padding: 6px 16px; font-size: 13px; } QPushButton:hover { background: rgb(30,150,255); }"));
    connect(m_saveThemeButton, &QPushButton::clicked, this, &ThemeView::saveCurrentTheme);
    // Saving belongs to the user's own themes, so the button appears when that segment is chosen.
    m_saveThemeButton->hide();
    top->addWidget(m_segmentControl);
    top->addStretch(1);
    top->addWidget(m_saveThemeButton);
    column->addLayout(top);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The scroll area takes ownership of the new bar and deletes the one it had.
    m_scroll->setVerticalScrollBar(new CustomScroller(Qt::Vertical, m_scroll));
    m_grid = new QWidget();
    m_scroll->setWidget(m_grid);
    // The grid is laid out for the width it really has, once the layouts ran.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);

    auto *empty = new QLabel(qrlLocalized(QStringLiteral("You have no saved themes yet")), this);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 16px;"));
    // Kept out of the layouts: layoutCards places it over the scroll area, and reloadData raises
    // it when there is nothing to list.
    m_emptyView = empty;
    m_emptyView->hide();

    m_minuteTimer = new AlignedTimer(this);
    // Goes through the cards present at that moment, so cards added or removed by a reload need no
    // connection of their own. The timer is started in showEvent, not here.
    connect(m_minuteTimer, &AlignedTimer::fired, this, [this]() {
        for (ThemePreviewCollectionItem *card : std::as_const(m_cards))
            card->refreshPicture();
    });
}

void ThemeView::showEvent(QShowEvent *event)
{
    StoreView::showEvent(event);
    // A moment after each whole minute, when the clocks have turned.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Aligned afresh each time the tab appears, because it may have been hidden for any length of
    // time.
    m_minuteTimer->start(AlignedTimer::firstStepNotBefore(QDateTime::fromSecsSinceEpoch(1, Qt::UTC), 60, now),
                         60000);
}

void ThemeView::hideEvent(QHideEvent *event)
{
    StoreView::hideEvent(event);
    // A hidden tab has no clocks to keep right, so no pictures are drawn for it.
    m_minuteTimer->stop();
}

ThemeView::~ThemeView()
{
    // The view model is a member and outlives this body. Detaching first keeps it from calling
    // back into a tab that is already being destroyed.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

// Takes ownership of the model and destroys the previous one. Null is allowed, and the methods
// that use the model check for it. The delegate is set before the reload, so the model can already
// reach the tab.
void ThemeView::setViewModel(std::unique_ptr<ThemeViewModel> viewModel)
{
    m_viewModel = std::move(viewModel);
    if (!m_viewModel)
        return;
    m_viewModel->setDelegate(this);
    m_segmentControl->setSelectedSegment(m_viewModel->isStoreTheme() ? 0 : 1);
    reloadData();
}

// Two cards side by side with room between them: a tab 1000 wide gives 0.46 * 1000 - 8 = 452, and
// a height of 0.72 * 452, cut to 325.
QSize ThemeView::cardSize(int tabWidth)
{
    const double width = 0.46 * tabWidth - 8;
    return QSize(int(width), int(0.72 * width));
}

void ThemeView::didChangeSegmentControl()
{
    if (!m_viewModel)
        return;
    // The model must switch before the button and the list are updated, as both are taken from it.
    m_viewModel->setIsStoreTheme(m_segmentControl->selectedSegment() == 0);
    m_saveThemeButton->setHidden(m_viewModel->isStoreTheme());
    reloadData();
}

void ThemeView::resetContent()
{
    m_segmentControl->setSelectedSegment(0);
    // Called directly, so the reset does not depend on the control announcing a change made by
    // code.
    didChangeSegmentControl();
}

void ThemeView::reloadData()
{
    // Without a model the list is empty: all cards go and the empty notice shows. The loop below
    // therefore runs only when there is a model.
    const auto themes = m_viewModel ? m_viewModel->skinsArray() : QList<std::shared_ptr<OMSkinItem>>();
    // Cards are reused; extra ones go.
    while (m_cards.size() > themes.size())
        delete m_cards.takeLast();
    while (m_cards.size() < themes.size()) {
        auto *card = new ThemePreviewCollectionItem(m_grid);
        m_cards << card;
    }
    for (int i = 0; i < themes.size(); ++i) {
        m_cards.at(i)->configurate(m_viewModel->themeForIndex(i), this);
        // A child added to a parent already on screen stays hidden until it is shown.
        m_cards.at(i)->show();
    }
    m_emptyView->setVisible(themes.isEmpty());
    if (themes.isEmpty())
        m_emptyView->raise();
    layoutCards();
}

void ThemeView::layoutCards()
{
    // Cards are sized from the tab's width but spread over the viewport's, so the margins and the
    // scroll bar affect only the gaps. A tab of 1000 with a viewport of 952 leaves (952 - 904) / 3
    // = 16, which puts the columns at x = 16 and x = 484.
    const QSize size = cardSize(width());
    const int columns = 2;
    const int available = m_scroll->viewport()->width();
    const int spacing = std::max(0, (available - columns * size.width()) / (columns + 1));
    int rows = 0;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        m_cards.at(i)->setGeometry(spacing + col * (size.width() + spacing), 8 + row * (size.height() + 16),
                                   size.width(), size.height());
        rows = row + 1;
    }
    // The cards are not in a layout, so this height is what lets the scroll area reach the last
    // row. Three cards 325 high make two rows: 8 + 2 * 341 = 690.
    m_grid->setMinimumHeight(8 + rows * (size.height() + 16));
    m_emptyView->setGeometry(m_scroll->geometry());
}

void ThemeView::resizeEvent(QResizeEvent *event)
{
    StoreView::resizeEvent(event);
    layoutCards();
}

bool ThemeView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport can change its width without the tab being resized, for example when the scroll
    // bar appears. The event is only watched and goes on to its receiver.
    if (event->type() == QEvent::Resize && m_scroll && watched == m_scroll->viewport())
        layoutCards();
    return StoreView::eventFilter(watched, event);
}

void ThemeView::openSaveForm(const std::shared_ptr<OMSkinItem> &theme)
{
    QWidget *host = window();
    // At most one form is open: an earlier one is removed with whatever was typed into it. The
    // form is a child of the whole window, so it covers more than this tab.
    if (m_savePresetView)
        delete m_savePresetView.data();
    auto *form = new SavePresetView(host);
    form->setDelegate(m_viewModel.get());
    // Null when the current desktop is being saved, as saveCurrentTheme passes no theme.
    form->setThemeForEdit(std::dynamic_pointer_cast<OmbrelUsersSkins>(theme));
    form->setGeometry(host->rect());
    form->show();
    form->raise();
    // Started once the delegate, theme and geometry are set and the form is on screen.
    form->start();
    m_savePresetView = form;
}

void ThemeView::saveCurrentTheme()
{
    UsageEvents::log(QStringLiteral("skinStore.saveTheme"));
    openSaveForm(nullptr);
}

void ThemeView::editTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    UsageEvents::log(QStringLiteral("skinStore.editTheme"));
    openSaveForm(theme);
}

void ThemeView::applyTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    if (!m_viewModel)
        return;
    // The window handle is missing until the native window exists; a null screen is then passed
    // on.
    QScreen *screen = window()->windowHandle() ? window()->windowHandle()->screen() : nullptr;
    m_viewModel->openTheme(theme, screen);
    // Brings the cards up to date with the click, which has just ended the first-start
    // presentation.
    reloadData();
}

void ThemeView::deleteTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    if (m_viewModel)
        m_viewModel->deleteTheme(theme);
    UsageEvents::log(QStringLiteral("skinStore.deleteTheme"));
}

void ThemeView::shareTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    if (m_viewModel)
        m_viewModel->shareTheme(theme);
}
