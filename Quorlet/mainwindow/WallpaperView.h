#pragma once

#include "mainwindow/StoreView.h"
#include "mainwindow/WallpaperDownloadService.h"
#include "uikit/ActionReceiverWindow.h"
#include "uikit/LoaderViews.h"

#include <QCache>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScreen;
class QAbstractScrollArea;
class QTimer;
class SkinManager;
class WallpaperFullscreenPreview;

// The wallpapers tab's model: forwards to the catalogue service the skin
// manager holds, and applies a wallpaper through the skin manager.
class WallpaperViewModel : public QObject
{
    Q_OBJECT
public:
    explicit WallpaperViewModel(SkinManager *skinManager, QObject *parent = nullptr);
    ~WallpaperViewModel() override;

    WallpaperDownloadService *service() const;
    int wallpaperCount() const;
    // fill: the box the picture is drawn into, when it is drawn smaller than 800 points wide.
    void getWallpaperPrewiewForIndex(int index, std::function<void(const QImage &, int)> block, QSize fill = QSize());
    QImage getExistingWallpaperPrewiewForIndex(int index) const;
    QString getWallpaperPath(int index) const;
    bool getIsNewForWallpaperWithIndex(int index) const;
    QStringList getWallpaperAllCategory() const;
    void sortWallpapersByCategory(const QString &title);
    QVariantMap getAnalityProperties(int index) const;
    bool isDefaultWallpaper() const { return m_isDefaultWallpaper; }
    void setIsDefaultWallpaper(bool on);
    // Each picture is added on the service's worker; done runs when it is
    // stored or could not be.
    void uploadWallpaper(const QUrl &file, WallpaperDownloadService::SaveCompletion done = {});
    // The desktop's picture, named "Wallpaper - HH:mm:ss:SS dddd, MMM d, yyyy".
    void saveCurrentWallpaper(WallpaperDownloadService::SaveCompletion done = {});
    static QString currentWallpaperName(const QDateTime &at);
    void deleteWallpaperPreviewWithIndex(int index);
    // Fetches the full picture and applies it; block(false) when it cannot be had.
    void applyWallpaper(int index, std::function<void(bool)> block);
    void cancelDownloadWallpaper();
    void openWallpaperPreviewWithIndex(int index, QScreen *screen);
    void fullScreenDidClose();
    WallpaperFullscreenPreview *previewWallpaperWindow() const { return m_previewWallpaperWindow; }

private:
    SkinManager *m_skinManager;
    bool m_isDefaultWallpaper = true;
    QPointer<WallpaperFullscreenPreview> m_previewWallpaperWindow;
};

class WallpaperCollectionViewItem;

class WallpaperItemDelegate
{
public:
    virtual ~WallpaperItemDelegate() = default;
    virtual void selectWallpaper(WallpaperCollectionViewItem *item) = 0;
    virtual void deleteWallpaper(WallpaperCollectionViewItem *item) = 0;
};

// One thumbnail of the grid: spinning until its picture arrives, a "new"
// mark, and a delete menu for the user's own pictures.
class WallpaperCollectionViewItem : public QWidget
{
    Q_OBJECT
public:
    explicit WallpaperCollectionViewItem(QWidget *parent = nullptr);
    void configurateItem(const QImage &image, WallpaperItemDelegate *delegate, bool isSave, bool isNew);
    void setImage(const QImage &image);
    bool isLoading() const { return m_image.isNull(); }
    int itemIndex = 0;
    QSize thumbnailBox; // what the picture shown was decoded to fill
    QPushButton *moreButton() const { return m_moreButton; }
    QWidget *wallpaperNewView() const { return m_newView; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSpinner();
    WallpaperItemDelegate *m_delegate = nullptr;
    QImage m_image;
    QPushButton *m_moreButton = nullptr;
    QWidget *m_newView = nullptr;
    QPointF m_down;
    int m_clicks = 0;
    int m_spinTimer = 0;
    int m_spin = 0;
};

// One wallpaper of the tab's list over the whole screen: steps through the
// list, applies the shown one with a progress overlay while it downloads.
class WallpaperFullscreenPreview : public QWidget, public ButtonActionTarget, public WallpaperDownloadServiceDelegate
{
    Q_OBJECT
public:
    WallpaperFullscreenPreview(int index, WallpaperViewModel *delegate);
    ~WallpaperFullscreenPreview() override;

    int index() const { return m_index; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *prevButton() const { return m_prevButton; }
    QPushButton *nextButton() const { return m_nextButton; }
    QLabel *errorLabel() const { return m_errorLabel; }
    bool isApplying() const { return m_applying; }
    // The ring over the picture and its dimming while the full picture
    // downloads; nothing otherwise.
    CircularProgressView *progressView() const { return m_progressView; }
    QWidget *progressBackgroundView() const { return m_progressBackgroundView; }
    QPushButton *closeButton() const { return m_closeButton; }
    ActionReceiverWindowController *targetWindowController() const { return m_targetWindowController.get(); }

    void showOnScreen(QScreen *screen);
    void didPress(unsigned key) override;
    void updateProgressValueWithProgress(double progress) override;
    void nextWallpaper();
    void prevWallpaper();
    void applyWallpaper();
    void close();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateWindow();
    void rotate(bool forward);
    void showLoadingScreen(bool show);
    void needClose();

    int m_index;
    QPointer<WallpaperViewModel> m_delegate;
    std::unique_ptr<ActionReceiverWindowController> m_targetWindowController;
    QImage m_image;
    QLabel *m_newView = nullptr;
    QLabel *m_downloadInfoText = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_applying = false;
    bool m_closed = false;
    QWidget *m_previewView = nullptr;
    QPointer<QWidget> m_progressBackgroundView;
    QPointer<CircularProgressView> m_progressView;
    quint64 m_shown = 0;
};

// The wallpapers tab (tab 3): the catalogue by category, or the user's own
// pictures with add and save; a click opens the full-screen preview.
class WallpaperView : public StoreView, public WallpaperItemDelegate
{
    Q_OBJECT
public:
    explicit WallpaperView(QWidget *parent = nullptr);
    ~WallpaperView() override;
    void setViewModel(std::unique_ptr<WallpaperViewModel> viewModel);
    WallpaperViewModel *viewModel() const { return m_viewModel.get(); }
    // The items in sight, by index: only the rows on screen have items.
    QList<WallpaperCollectionViewItem *> items() const;
    QAbstractScrollArea *scrollArea() const { return m_scroll; }
    class QRSegmentControll *segmentControl() const { return m_segment; }
    QWidget *emptyWallpaperView() const { return m_emptyView; }
    QWidget *noInternetWallpaperView() const { return m_noInternetView; }
    QComboBox *wallpaperPopUp() const { return m_popUp; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *resetWallpaperButton() const { return m_resetButton; }

    void selectSegment(int segment);
    // "Add wallpaper": the files chosen are added in their order while the
    // window goes on answering; each shows once stored, and one that cannot
    // be added says so.
    void addWallpapers(const QList<QUrl> &files);
    // What the tab last had to tell about adding pictures (hidden when nothing).
    QLabel *addMessageView() const { return m_addMessageView; }
    void chooseCategory(const QString &title);
    void resetWallpaper();
    void reloadData();
    void resetContent() override;
    void selectWallpaper(WallpaperCollectionViewItem *item) override;
    void deleteWallpaper(WallpaperCollectionViewItem *item) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutItems();
    void bindItem(WallpaperCollectionViewItem *item, int index);
    void requestPictures();
    QString thumbnailKey(int index) const;
    std::unique_ptr<WallpaperViewModel> m_viewModel;
    class QRSegmentControll *m_segment = nullptr;
    QComboBox *m_popUp = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QAbstractScrollArea *m_scroll = nullptr;
    QWidget *m_emptyView = nullptr;
    QWidget *m_noInternetView = nullptr;
    QLabel *m_addMessageView = nullptr;
    void added(const QString &file, WallpaperDownloadService::SaveResult result);
    // A catalogue may list tens of thousands of wallpapers: items exist for
    // the rows in sight only and are reused as the grid scrolls.
    QHash<int, WallpaperCollectionViewItem *> m_shown;
    QList<WallpaperCollectionViewItem *> m_spare;
    QSet<int> m_asked;  // indexes whose picture was asked for since the last reload
    QCache<QString, QImage> m_thumbnails; // recent thumbnails at the size drawn, by picture path
    // The size thumbnails are decoded to fill: the largest item yet, in
    // pixels. It only grows; when it does, smaller thumbnails are made again.
    QSize m_thumbnailBox;
    QTimer *m_requestTimer = nullptr;
    int m_count = 0;
    quint64 m_reload = 0;
};
