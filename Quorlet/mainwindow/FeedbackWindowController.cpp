#include "mainwindow/FeedbackWindowController.h"

#include "core/UsageEvents.h"
#include "mainwindow/FeedbackService.h"
#include "platform/Queues.h"
#include "uikit/DarkControls.h"
#include "uikit/LoaderViews.h"
#include "uikit/Localization.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
std::function<void(const QString &)> &alertHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

QString trimmedOfBlanks(const QString &text)
{
    int begin = 0;
    int end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

FeedbackWindowController::FeedbackWindowController(QWidget *parent)
    : MovableWindow(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qrlLocalized(QStringLiteral("Feedback")));
    setObjectName(QStringLiteral("FeedbackWindow"));
    setStyleSheet(QStringLiteral(
        "#FeedbackWindow { background: #1C1C1E; }"
        "QLabel { color: white; }"
        "QLineEdit, QPlainTextEdit { color: white; background: transparent; border: 1px solid rgba(255,255,255,0.1);"
        " border-radius: 8px; padding: 8px 10px; font-size: 14px; selection-background-color: #0A84FF; }"
        "QPushButton { color: black; background: white; border: none; border-radius: 8px; padding: 8px 24px;"
        " font-size: 14px; }") + DarkControls::styleSheet());
    resize(420, 420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto *title = new QLabel(qrlLocalized(QStringLiteral("Tell us what you think")), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    column->addWidget(title);
    m_email = new QLineEdit(this);
    m_email->setPlaceholderText(qrlLocalized(QStringLiteral("Your e-mail")));
    column->addWidget(m_email);
    m_text = new QPlainTextEdit(this);
    m_text->setPlaceholderText(qrlLocalized(QStringLiteral("Your message")));
    column->addWidget(m_text, 1);
    m_send = new QPushButton(qrlLocalized(QStringLiteral("Send")), this);
    m_send->setGraphicsEffect(new QGraphicsOpacityEffect(m_send));
    column->addWidget(m_send, 0, Qt::AlignRight);
    connect(m_email, &QLineEdit::textChanged, this, &FeedbackWindowController::setSendButtonActive);
    connect(m_text, &QPlainTextEdit::textChanged, this, &FeedbackWindowController::setSendButtonActive);
    connect(m_send, &QPushButton::clicked, this, &FeedbackWindowController::sendButtonAction);
    FeedbackService::configurate();
    setSendButtonActive();
}

FeedbackWindowController::~FeedbackWindowController() = default;

void FeedbackWindowController::setAlertHandlerForTesting(std::function<void(const QString &)> handler)
{
    alertHandler() = std::move(handler);
}

void FeedbackWindowController::showWindow()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    UsageEvents::log(QStringLiteral("feedback.show"));
}

void FeedbackWindowController::setSendButtonActive()
{
    const bool ok = !trimmedOfBlanks(m_email->text()).isEmpty()
                    && !trimmedOfBlanks(m_text->toPlainText()).isEmpty();
    m_send->setEnabled(ok);
    static_cast<QGraphicsOpacityEffect *>(m_send->graphicsEffect())->setOpacity(ok ? 1.0 : 0.5);
}

void FeedbackWindowController::sendButtonAction()
{
    if (!m_send->isEnabled())
        return;
    m_loader = showLoaderInCurrentView(this);
    m_send->setEnabled(false);
    QPointer<FeedbackWindowController> self(this);
    FeedbackService::sendFeedbackWithMail(m_email->text(), m_text->toPlainText(),
                                          [self](const std::optional<QString> &error) {
                                              MainQueue::async([self, error]() {
                                                  if (self)
                                                      self->didSend(error);
                                              });
                                          });
}

void FeedbackWindowController::didSend(const std::optional<QString> &error)
{
    if (m_loader)
        m_loader->deleteLater();
    setSendButtonActive();
    if (error) {
        UsageEvents::log(QStringLiteral("feedback.error"), {{QStringLiteral("error"), *error}});
        showAlertWithText(*error, {});
        return;
    }
    UsageEvents::log(QStringLiteral("feedback.send"));
    QPointer<FeedbackWindowController> self(this);
    showAlertWithText(qrlLocalized(QStringLiteral("Thank you for share your opinion")), [self]() {
        if (!self)
            return;
        self->m_email->clear();
        self->m_text->clear();
        self->close();
    });
}

void FeedbackWindowController::showAlertWithText(const QString &text, std::function<void()> after)
{
    if (alertHandler()) {
        alertHandler()(text);
        if (after)
            after();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Whatever the service answered is shown as text, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    connect(box, &QMessageBox::finished, this, [after]() {
        if (after)
            after();
    });
    box->open();
}

void FeedbackWindowController::closeEvent(QCloseEvent *event)
{
    m_email->clear();
    m_text->clear();
    MovableWindow::closeEvent(event);
    UsageEvents::log(QStringLiteral("feedback.close"));
}

void FeedbackWindowController::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Close)) {
        close();
        return;
    }
    MovableWindow::keyPressEvent(event);
}
