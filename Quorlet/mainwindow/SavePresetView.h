#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>

class OmbrelUsersSkins;
class QLabel;
class QLineEdit;
class QPushButton;
class ThemeViewModel;

// The form laid over the main window that saves the desktop as a user theme,
// or renames and re-pictures one saved before. One picture at a time: a drop
// or a choice of files keeps the last picture that reads.
class SavePresetView : public QWidget
{
    Q_OBJECT
public:
    explicit SavePresetView(QWidget *parent = nullptr);

    void setDelegate(ThemeViewModel *delegate) { m_delegate = delegate; }
    void setThemeForEdit(std::shared_ptr<OmbrelUsersSkins> theme) { m_themeForEdit = std::move(theme); }
    // Fills the form: the theme's name and pictures when editing, else the
    // default name and the desktop's widgets.
    void start();

    // "Default Name - HH:mm EEEE, MMM d, yyyy" of the moment.
    static QString defaultName();
    QString name() const;
    QList<QImage> images() const { return m_images; }
    QLineEdit *titleField() const { return m_titleField; }
    QPushButton *addButton() const { return m_addButton; }

    void addImagesFromURL(const QList<QUrl> &urls);
    void saveTheme();
    void closeView();
    void openImages();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void updateScroll();

    QPointer<ThemeViewModel> m_delegate;
    std::shared_ptr<OmbrelUsersSkins> m_themeForEdit;
    QList<QImage> m_images;
    QImage m_backgroundImage;
    QLineEdit *m_titleField = nullptr;
    QLabel *m_strip = nullptr;
    QPushButton *m_addButton = nullptr;
};
