#include "uikit/OpenPanel.h"

#include <QFileDialog>
#include <QWindow>

namespace OpenPanel {

QFileDialog *chooseFiles(QWidget *owner, const QString &nameFilter, std::function<void(const QList<QUrl> &)> chosen)
{
    // No parent widget: a dialog takes the style sheets of every widget above
    // it, and the app's dark windows make labels, pop-up menus and dialog
    // buttons white for their own dark backgrounds. Qt's own dialog keeps the
    // desktop's light background under them, which left its text white on
    // light grey. Without a parent it is drawn as in any other application;
    // the owner's window is its transient parent, so it still stands over
    // that window, centred on it, and blocks it.
    auto *dialog = new QFileDialog(nullptr, QString(), QString(), nameFilter);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->winId();
    if (QWindow *handle = dialog->windowHandle())
        handle->setTransientParent(owner->window()->windowHandle());
    QObject::connect(owner, &QObject::destroyed, dialog, &QObject::deleteLater);
    // The choice is read on acceptance: Qt's own dialog reports it only
    // through filesSelected, the desktop's through urlsSelected as well;
    // selectedUrls() holds it in both cases.
    QObject::connect(dialog, &QDialog::accepted, owner,
                     [dialog, chosen = std::move(chosen)]() { chosen(dialog->selectedUrls()); });
    dialog->open();
    return dialog;
}

} // namespace OpenPanel
