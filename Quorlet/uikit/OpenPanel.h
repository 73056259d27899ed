#pragma once

#include <QList>
#include <QUrl>
#include <functional>

class QFileDialog;
class QWidget;

// The open panel: a file dialog for choosing existing files, over `owner`'s
// window and blocking it until it closes. `chosen` receives the chosen files
// once the user confirms, on the main thread, and never after `owner` has
// gone; cancelling calls nothing. The desktop's own dialog is used where it
// offers one (a portal, a platform theme), Qt's own dialog elsewhere, and
// both answer the same way. Returns the dialog, already open; it deletes
// itself when it closes.
namespace OpenPanel {

QFileDialog *chooseFiles(QWidget *owner, const QString &nameFilter,
                         std::function<void(const QList<QUrl> &)> chosen);

} // namespace OpenPanel
