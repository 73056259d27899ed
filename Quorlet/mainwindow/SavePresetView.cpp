/*
 * Builds the form, fills it, and hands the name and pictures to the theme model. The delegate, and
 * the theme when editing, must be set before start(), which loads the title, the picture list and
 * the backdrop. Drops and chosen files both end in addImagesFromURL, which replaces the list, and
 * updateScroll then brings the widgets in line with it. Saving and cancelling both finish in
 * closeView, so one form object serves for one use.
 */
#include "mainwindow/SavePresetView.h"

#include "mainwindow/ThemePreviewWindow.h"
#include "mainwindow/ThemeViewModel.h"
#include "mainwindow/WallpaperService.h"
#include "platform/LocalFile.h"
#include "themes/OmbrelUsersSkins.h"
#include "uikit/Localization.h"
#include "uikit/OpenPanel.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

SavePresetView::SavePresetView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(64, 40, 64, 40);
    column->setSpacing(16);
    auto *heading = new QLabel(qrlLocalized(QStringLiteral("Save Theme")), this);
    heading->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 600;"));
    column->addWidget(heading);
    m_titleField = new QLineEdit(this);
    m_titleField->setStyleSheet(QStringLiteral(
        "QLineEdit { color: white; background: rgba(255,255,255,0.1); border: 1px solid rgba(255,255,255,0.2);"
        " border-radius: 8px; padding: 8px; font-size: 15px; }"));
    column->addWidget(m_titleField);
    m_strip = new QLabel(this);
    m_strip->setAlignment(Qt::AlignCenter);
    // The picture follows the strip's size, never the other way round.
    m_strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_strip->setStyleSheet(QStringLiteral("background: transparent;"));
    // The strip and the Add button have the same stretch, and updateScroll shows just one of them,
    // so whichever is visible fills the middle of the form.
    column->addWidget(m_strip, 1);
    m_addButton = new QPushButton(qrlLocalized(QStringLiteral("Add")), this);
    m_addButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.105); border: none; border-radius: 8px;"
        " font-size: 15px; padding: 40px; }"));
    connect(m_addButton, &QPushButton::clicked, this, &SavePresetView::openImages);
    column->addWidget(m_addButton, 1);
    auto *buttons = new QHBoxLayout();
    auto *close = new QPushButton(qrlLocalized(QStringLiteral("Cancel")), this);
    auto *save = new QPushButton(qrlLocalized(QStringLiteral("Save")), this);
    for (QPushButton *button : {close, save}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: rgba(255,255,255,0.14); border: none; border-radius: 14px;"
            " padding: 8px 24px; font-size: 14px; }"));
    }
    // Save takes the shared style and swaps its background. The searched colour must match the
    // text set in the loop exactly, or nothing is replaced and Save looks like Cancel.
    save->setStyleSheet(save->styleSheet().replace(QStringLiteral("rgba(255,255,255,0.14)"), QStringLiteral("rgb(0,131,250)")));
    save->setObjectName(QStringLiteral("saveButton"));
    connect(close, &QPushButton::clicked, this, &SavePresetView::closeView);
    connect(save, &QPushButton::clicked, this, &SavePresetView::saveTheme);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(save);
    column->addLayout(buttons);
}

// Without a delegate the form stays unfilled, even when a theme for editing is set.
void SavePresetView::start()
{
    if (!m_delegate)
        return;
    if (m_themeForEdit) {
        // Read on the picture threads: the form shows at once, its background when read.
        QPointer<SavePresetView> self(this);
        // The form may be closed and deleted before the read ends, so the callback goes through a
        // QPointer. Until then paintEvent draws the plain dark ground.
        themeWallpaperImageAsync(m_themeForEdit->wallpaperURL(), size(), this, [self](const QImage &image) {
            if (self) {
                self->m_backgroundImage = image;
                self->update();
            }
        });
        m_images = m_themeForEdit->promoImages();
        m_titleField->setText(m_themeForEdit->title());
    } else {
        m_backgroundImage = WallpaperService::desktopPicture(screen());
        m_titleField->setText(defaultName());
        const QImage widgets = m_delegate->getWallpaper();
        m_images.clear();
        // A null picture must not enter the list: an empty list is what makes updateScroll offer
        // the Add button.
        if (!widgets.isNull())
            m_images << widgets;
    }
    updateScroll();
    m_titleField->setFocus();
}

QString SavePresetView::defaultName()
{
    const QLocale locale;
    return QStringLiteral("%1 - %2").arg(qrlLocalized(QStringLiteral("Default Name")),
                                         locale.toString(QDateTime::currentDateTime(), QStringLiteral("HH:mm dddd, MMM d, yyyy")));
}

// Only a wholly empty field falls back to the default; spaces count as a name. The default is made
// anew at each call, so it carries the time of saving, not of opening.
QString SavePresetView::name() const
{
    const QString text = m_titleField->text();
    return text.isEmpty() ? defaultName() : text;
}

void SavePresetView::updateScroll()
{
    const bool empty = m_images.isEmpty();
    m_addButton->setVisible(empty);
    m_strip->setVisible(!empty);
    if (!empty) {
        // The floor of 64 by 40 keeps the scaling target from being empty while the strip has no
        // real size yet. In a box of 800 by 600, a 2560 by 1600 picture becomes 800 by 500.
        const QSize box = m_strip->size().expandedTo(QSize(64, 40));
        QImage shown = m_images.first().scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_strip->setPixmap(QPixmap::fromImage(shown));
    }
}

void SavePresetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pixmap was scaled for the earlier size and the label does not stretch it, so it is made
    // again.
    updateScroll();
}

void SavePresetView::addImagesFromURL(const QList<QUrl> &urls)
{
    QImage last;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // A theme's picture is shown at most screen-sized: a larger file is read at that size.
        const QImage image = LocalFile::readImage(url.toLocalFile(), {QSize(2560, 1600), Qt::KeepAspectRatio, true});
        if (!image.isNull())
            last = image;
    }
    // Nothing readable leaves the pictures as they were.
    if (last.isNull())
        return;
    // The whole list is replaced, so a theme edited with several pictures keeps just this one.
    m_images = {last};
    updateScroll();
}

// With no delegate nothing is stored, yet the form still closes. The picture list may be empty
// here.
void SavePresetView::saveTheme()
{
    if (m_delegate) {
        if (m_themeForEdit)
            m_delegate->updateTheme(m_themeForEdit, name(), m_images);
        else
            m_delegate->saveThemeWithName(name(), m_images);
    }
    closeView();
}

// This runs inside a button's click signal, so the deletion waits for the event loop; deleting at
// once would destroy the button while it is still emitting.
void SavePresetView::closeView()
{
    hide();
    deleteLater();
}

void SavePresetView::openImages()
{
    OpenPanel::chooseFiles(this, QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"),
                           [this](const QList<QUrl> &urls) { addImagesFromURL(urls); });
}

void SavePresetView::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the form never reach the grid beneath it.
    event->accept();
}

void SavePresetView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(18, 18, 18));
    if (!m_backgroundImage.isNull()) {
        // The backdrop covers the form and its overflow is cut evenly. A 1920 by 1080 picture on a
        // form of 1000 by 800 becomes 1422 by 800, drawn from x = -211.
        const QSize fill = m_backgroundImage.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.setOpacity(0.35);
        painter.drawImage(QRect(QPoint((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill),
                          m_backgroundImage);
    }
}

void SavePresetView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the presence of addresses is checked here; whether they are local, readable pictures is
    // settled on the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void SavePresetView::dropEvent(QDropEvent *event)
{
    addImagesFromURL(event->mimeData()->urls());
    event->acceptProposedAction();
}
