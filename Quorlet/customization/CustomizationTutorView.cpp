/*
 * Draws a half-transparent black layer over its parent, with a title, a video and a confirm button
 * in a centred column. A press on the button goes to the delegate; the view does not hide itself.
 * One layout function places the three children, and it runs again on a resize or when the content
 * area changes.
 */
#include "customization/CustomizationTutorView.h"

#include "platform/UserDefaults.h"
#include "uikit/Localization.h"
#include "uikit/LoopingVideoView.h"
#include "uikit/QRLFont.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

CustomizationTutorView::CustomizationTutorView(QWidget *parent)
    : QWidget(parent)
{
    m_titleLabel = new QLabel(qrlLocalized(QStringLiteral("tutorCustomizationTitle")), this);
    m_titleLabel->setFont(QRLFont::systemFont(14));
    m_titleLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,153);"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_videoView = new LoopingVideoView(this);
    const QString own = UserDefaults::standard().stringForKey(kVideoPathKey);
    m_videoView->setVideo(own.isEmpty() ? kBundledVideo : own);
    m_okey = new QPushButton(qrlLocalized(QStringLiteral("Okey")), this);
    m_okey->setFont(QRLFont::systemFont(16));
    m_okey->setCursor(Qt::PointingHandCursor);
    m_okey->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background-color: rgba(255,255,255,26); border: none; border-radius: 8px; }"
        "QPushButton:pressed { background-color: rgba(255,255,255,50); }"));
    connect(m_okey, &QPushButton::clicked, this, [this] { okeyButtonAction(); });
}

void CustomizationTutorView::okeyButtonAction()
{
    // Without a delegate the press has no effect and the overlay stays up.
    if (m_delegate)
        m_delegate->tutorViewDidPressOk(this);
}

void CustomizationTutorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 128));
}

void CustomizationTutorView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // the overlay covers what is under it
}

QWidget *CustomizationTutorView::titleLabel() const { return m_titleLabel; }

void CustomizationTutorView::setContentArea(const QRect &area)
{
    if (area == m_contentArea)
        return;
    m_contentArea = area;
    layOut();
}

QRect CustomizationTutorView::contentArea() const
{
    // The default QRect is invalid and stands for the whole overlay. A valid area is clipped to
    // the overlay, so it may come out smaller than the one set.
    return m_contentArea.isValid() ? (m_contentArea & rect()) : rect();
}

void CustomizationTutorView::resizeEvent(QResizeEvent *)
{
    layOut();
}

void CustomizationTutorView::layOut()
{
    // Title, video and OK in a column centred in the content area, with a
    // margin all round; the video shrinks (keeping its shape) before anything
    // leaves the area.
    constexpr int kInset = 16, kGap = 16, kOkGap = 24, kOkW = 120, kOkH = 40;
    const QRect a = contentArea();
    const int inner = std::max(0, a.width() - 2 * kInset);
    const int titleH = std::max(24, m_titleLabel->heightForWidth(inner));
    int videoW = std::min(inner, 420);
    int videoH = videoW * 260 / 420;
    // Height left for the video. An area 340 high with a 24-high title leaves 340 - 32 - 24 - 16 -
    // 24 - 40 = 204, so a 420 by 260 video shrinks to 329 by 204.
    const int room = a.height() - 2 * kInset - titleH - kGap - kOkGap - kOkH;
    if (videoH > room) {
        videoH = std::max(0, room);
        videoW = std::min(videoW, videoH * 420 / 260);
    }
    const int total = titleH + kGap + videoH + kOkGap + kOkH;
    // Centres the column, but starts it no higher than the inset when the area is too low for it.
    const int top = a.y() + std::max(kInset, (a.height() - total) / 2);
    m_titleLabel->setGeometry(a.x() + kInset, top, inner, titleH);
    m_videoView->setGeometry(a.x() + (a.width() - videoW) / 2, top + titleH + kGap, videoW, videoH);
    m_okey->setGeometry(a.x() + (a.width() - kOkW) / 2, top + titleH + kGap + videoH + kOkGap, kOkW, kOkH);
}
