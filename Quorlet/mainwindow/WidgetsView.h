#pragma once

#include "mainwindow/StoreView.h"
#include "mainwindow/WidgetsListViewModel.h"
#include "uikit/DesktopBackdrop.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class KindPillRows;
class LoopingVideoView;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRSegmentControll;
class QScrollArea;
class QVBoxLayout;
class VideoTutorMyWidgets;
class WidgetLightSwitcher;
class WidgetsCollectionView;

// A pill that filters the widget list by kind.
class WidgetTypeButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr double kImagePaddingLeft = 4;
    static constexpr double kTextPaddingLeft = 4;
    static constexpr double kTextPaddingTop = -2;

    explicit WidgetTypeButton(QWidget *parent = nullptr);

    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name) { m_imageName = name; update(); }
    bool isSelected() const { return m_isSelected; }
    // Every assignment restyles, also with the same value.
    void setIsSelected(bool selected);
    // The image shown now: imageName + ".select" / ".deselect".
    QString currentImageName() const;
    QSize sizeHint() const override;
    // Where the title starts: after the side inset and, when there is one,
    // the image and its gap.
    double titleLeft() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    bool m_isSelected = false;
};

// The window that follows the pointer while a card is dragged onto the
// desktop: the widget's picture on a tint that says whether it may be dropped.
class WidgetStorePreviewWindowController : public QWidget
{
    Q_OBJECT
public:
    WidgetStorePreviewWindowController();

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    double padding() const { return m_padding; }
    void setPadding(double padding);
    bool isWhite() const { return m_isWhite; }
    void setIsWhite(bool white) { m_isWhite = white; }
    // White where the widget may be dropped, red where not.
    void setCanDrop(bool can);
    bool canDrop() const { return m_canDrop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    // Without a compositor: the desktop picture under the window, read again
    // after every move (the widget is shown where it will be dropped).
    DesktopBackdrop m_desktop;
    double m_padding = 0;
    bool m_isWhite = false;
    bool m_canDrop = true;
};

// One card of the widget list. A press and a move past the drag distance
// drags the widget onto the desktop; a plain click places nothing.
class WidgetCollectionItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 255;
    static constexpr int kHeight = 306;

    explicit WidgetCollectionItem(QWidget *parent = nullptr);
    ~WidgetCollectionItem() override;

    void configurate(std::unique_ptr<WidgetCollectionItemObject> item);
    WidgetCollectionItemObject *widgetItem() const { return m_item.get(); }
    void setDelegate(WidgetCollectionItemDelegate *delegate) { m_delegate = delegate; }
    WidgetCollectionItemDelegate *delegate() const { return m_delegate; }
    WidgetStorePreviewWindowController *tempWindow() const { return m_tempWindow.get(); }
    QString typeText() const;
    QColor typeLabelColor() const;
    QColor typeLabelBackground() const;
    bool hasContextMenu() const;
    bool isHoverShown() const { return m_hover; }
    // Whether the picture shown is older than the moment its widget shows
    // (a clock card after its minute); such a card is drawn again.
    bool isPreviewStale() const;
    // Repaints the card when its picture is stale; true when it did.
    bool refreshIfStale();
    // Called when a paint finds the picture not drawn yet: the card paints
    // without it and is given it later (see loadPreview).
    void setPictureWanted(std::function<void(WidgetCollectionItem *)> wanted) { m_pictureWanted = std::move(wanted); }
    // Draws the picture now (when it is not at hand) and repaints.
    void loadPreview();
    QWidget *customizeButton() const;
    QWidget *deleteButton() const;

    // Drag steps (global Qt coordinates of the pointer).
    void startDrag(const QPoint &globalPos);
    void updateTempWindow(const QPoint &globalPos);
    void finishDrag();

    void openCustomization(const QString &how);
    void deleteWidget();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setHover(bool on);
    // The picture, drawn now when needed (a drag).
    QImage preview();
    // The picture when it is at hand; else none, and the card asks for it.
    QImage shownPreview();

    std::unique_ptr<WidgetCollectionItemObject> m_item;
    WidgetCollectionItemDelegate *m_delegate = nullptr;
    std::unique_ptr<WidgetStorePreviewWindowController> m_tempWindow;
    QPushButton *m_customize = nullptr;
    QPushButton *m_delete = nullptr;
    std::function<void(WidgetCollectionItem *)> m_pictureWanted;
    QString m_previewMoment;
    bool m_previewLoaded = false;
    bool m_hover = false;
    std::optional<QPoint> m_pressPos;
};

// The title above a section of cards.
class Header : public QWidget
{
    Q_OBJECT
public:
    explicit Header(QWidget *parent = nullptr);
    QString themeName() const;
    void setThemeName(const QString &name);

private:
    QLabel *m_label;
};

// The designs to filter by, shown over the cards under the design pop-up.
class ListThemesView : public QWidget
{
    Q_OBJECT
public:
    explicit ListThemesView(QWidget *parent = nullptr);
    void updateThemes(const QStringList &names);
    QStringList themes() const { return m_names; }
    void deselectTheme() { m_selected.reset(); }
    std::optional<QString> selected() const { return m_selected; }
    // A row chosen (none: the "Any Theme" row): selects it, or clears the
    // choice when it is the selected row; the delegate hears the result.
    void chooseRow(const std::optional<QString> &name);
    // A design chosen, or none for "Any Theme".
    std::function<void(const std::optional<QString> &)> didSelectSort;

private:
    QStringList m_names;
    std::optional<QString> m_selected;
};

// Shown for "My Widgets" without templates: how to make one, and a way back
// to the built-in widgets. The video area stays empty without a video.
class VideoTutorMyWidgets : public QWidget
{
    Q_OBJECT
public:
    // A video of the user's own in place of the bundled one.
    static inline const QString kVideoPathKey = QStringLiteral("tutorial_video_path");
    static inline const QString kBundledVideo = QStringLiteral(":/videos/tutorMyWidgets.webm");

    explicit VideoTutorMyWidgets(QWidget *parent = nullptr);
    ~VideoTutorMyWidgets() override;
    std::function<void()> selectWidget;
    QPushButton *selectButton() const { return m_select; }
    LoopingVideoView *videoView() const { return m_videoView; }

private:
    LoopingVideoView *m_videoView;
    QPushButton *m_select;
};

// The widgets tab: the "Widgets" / "My Widgets" switch, kind and design
// filters, the light switch for the previews and the cards, by design.
class WidgetsView : public StoreView
{
    Q_OBJECT
public:
    explicit WidgetsView(QWidget *parent = nullptr);
    ~WidgetsView() override;

    WidgetsListViewModel *viewModel() const { return m_viewModel.get(); }
    void setViewModel(std::unique_ptr<WidgetsListViewModel> model);

    void resetContent() override;
    void closeAllMenus() override;

    void didChangeSegmentControl();
    // Shows "Widgets" (true) or "My Widgets" with no filters, as the switch does.
    void showMode(bool isDefaultWidgets);
    void updateViewSegmentState();
    void updateTutorHidden();
    void addWidgetsItems();
    void updateListThemes();
    void selectWidgetAction(WidgetTypeButton *button);
    void listThemesViewDidSelectSort(const std::optional<QString> &name);
    void updateAfterSort(const std::optional<QString> &name);
    void resetSortWidgets();
    void didChangeIsLight();
    void hideInfoView();
    void reloadData();
    // Row split of the kind buttons: for each of the sorted titles, whether
    // it goes to the first row (while the titles there stay within the threshold).
    static QList<bool> firstRowSplit(const QStringList &sortedTitles, double threshold);

    QRSegmentControll *segmentControll() const { return m_segment; }
    WidgetLightSwitcher *lightSwitcher() const { return m_lightSwitcher; }
    const QList<WidgetTypeButton *> &buttons() const { return m_buttons; }
    QList<WidgetTypeButton *> firstRowButtons() const;
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *styleTypePopUp() const { return m_stylePopUp; }
    ListThemesView *listThemesView() const { return m_listThemes; }
    VideoTutorMyWidgets *tutorMyWidgets() const { return m_tutor; }
    QWidget *infoView() const { return m_infoView; }
    QWidget *filterArea() const { return m_filterArea; }
    QList<WidgetCollectionItem *> cards() const;
    // Repaints the visible cards whose picture is older than what their
    // widget shows (run when the minute turns while the list is shown).
    int refreshStaleCards();
    bool isWatchingTheMinute() const;
    // Whether visible cards still wait for their pictures (drawn a few per
    // turn of the event loop, after the first paint).
    bool hasCardsToDraw() const;
    QList<Header *> headers() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    int scrollContentTop() const { return m_scrollTop; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutOverlays();
    void scrollToTop();

    std::unique_ptr<WidgetsListViewModel> m_viewModel;
    QRSegmentControll *m_segment = nullptr;
    WidgetLightSwitcher *m_lightSwitcher = nullptr;
    QWidget *m_infoView = nullptr;
    QWidget *m_filterArea = nullptr;
    QWidget *m_choices = nullptr;
    KindPillRows *m_pillRows = nullptr;
    QPushButton *m_stylePopUp = nullptr;
    QPushButton *m_resetButton = nullptr;
    ListThemesView *m_listThemes = nullptr;
    VideoTutorMyWidgets *m_tutor = nullptr;
    QScrollArea *m_scroll = nullptr;
    WidgetsCollectionView *m_collection = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<WidgetTypeButton *> m_buttons;
    int m_scrollTop = 26;
};
