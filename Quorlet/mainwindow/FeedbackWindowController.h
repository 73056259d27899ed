#pragma once

#include "uikit/MovableWindows.h"

#include <QPointer>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class LoaderOverlayView;

// The feedback form: an e-mail address and a message, sent through
// FeedbackService. It lives while its window is open and deletes itself when
// closed, so a new form always starts empty.
class FeedbackWindowController : public MovableWindow
{
    Q_OBJECT
public:
    explicit FeedbackWindowController(QWidget *parent = nullptr);
    ~FeedbackWindowController() override;

    // Centres the window on the primary screen and logs "feedback.show".
    void showWindow();

    QLineEdit *emailTextField() const { return m_email; }
    QPlainTextEdit *feedbackTextView() const { return m_text; }
    QPushButton *sendButton() const { return m_send; }

    void setSendButtonActive();
    void sendButtonAction();
    // Tells the user (alerts replace it in tests; empty: a message box).
    static void setAlertHandlerForTesting(std::function<void(const QString &)> handler);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void didSend(const std::optional<QString> &error);
    void showAlertWithText(const QString &text, std::function<void()> after);

    QLineEdit *m_email = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_send = nullptr;
    QPointer<LoaderOverlayView> m_loader;
};
