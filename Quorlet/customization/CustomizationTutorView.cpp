#include "customization/CustomizationTutorView.h"

#include "platform/UserDefaults.h"
#include "uikit/Localization.h"
#include "uikit/LoopingVideoView.h"
#include "uikit/QRLFont.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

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

void CustomizationTutorView::resizeEvent(QResizeEvent *)
{
    const int W = width(), H = height();
    const int videoW = std::min(W - 64, 420), videoH = std::min(H - 160, 260);
    const int top = std::max(16, (H - (24 + 16 + videoH + 24 + 40)) / 2);
    m_titleLabel->setGeometry(32, top, W - 64, 24);
    m_videoView->setGeometry((W - videoW) / 2, top + 40, std::max(0, videoW), std::max(0, videoH));
    m_okey->setGeometry((W - 120) / 2, top + 40 + videoH + 24, 120, 40);
}
