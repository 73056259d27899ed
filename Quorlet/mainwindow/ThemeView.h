#pragma once

#include "mainwindow/SavePresetView.h"
#include "mainwindow/StoreView.h"
#include "mainwindow/ThemeViewModel.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <memory>

class AlignedTimer;
class QGridLayout;
class QLabel;
class QPushButton;
class QRSegmentControll;
class QScrollArea;
class SavePresetView;

// What a theme card calls, with the card's theme.
class StoreCollectionCellViewTarget
{
public:
    virtual ~StoreCollectionCellViewTarget() = default;
    virtual void applyTheme(const std::shared_ptr<OMSkinItem> &theme) = 0;
    virtual void deleteTheme(const std::shared_ptr<OMSkinItem> &theme) = 0;
    virtual void editTheme(const std::shared_ptr<OMSkinItem> &theme) = 0;
    virtual void shareTheme(const std::shared_ptr<OMSkinItem> &theme) = 0;
};

// One card of the themes grid: the theme's picture in a frame (over its
// wallpaper for a user theme), its title, a "new" tag, the names of the
// designs its widgets come from, and for user themes an Edit/Delete menu. A
// click (not a drag, not a double click) opens the full-screen preview.
class ThemePreviewCollectionItem : public QWidget
{
    Q_OBJECT
public:
    explicit ThemePreviewCollectionItem(QWidget *parent = nullptr);

    void configurate(const std::shared_ptr<OMSkinItem> &theme, StoreCollectionCellViewTarget *target);
    std::shared_ptr<OMSkinItem> info() const { return m_info; }
    QPushButton *aditionalActionButton() const { return m_aditionalActionButton; }
    QWidget *tagNew() const { return m_tagNew; }
    QLabel *titleLabel() const { return m_titleLabel; }
    // The frame's border: 2 points white for the highlighted theme of the
    // first-start presentation, else 1 point black.
    int borderWidth() const { return m_borderWidth; }
    double zoom() const { return m_zoom; }
    // The theme's picture; none while it is being drawn.
    QImage shownPreview() const { return m_preview; }
    // The theme's wallpaper behind the card, once read (off the main thread).
    QImage shownDesktopImage() const { return m_desktopImage; }
    QStringList shownNames() const { return m_names; }
    // A press and release counts as a click with at most one click and a
    // move under 3 points on both axes.
    static bool isClick(const QPointF &down, const QPointF &up, int clickCount, bool hadDown);

    void showThemeMenu();
    // Draws a built-in theme's picture again (its clocks show the time now).
    void refreshPicture();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF imageRect() const;
    void setZoom(double zoom);
    void showPicture(const std::shared_ptr<OMSkinItem> &theme, const QImage &picture);

    std::shared_ptr<OMSkinItem> m_info;
    StoreCollectionCellViewTarget *m_target = nullptr;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_tagNew = nullptr;
    QPushButton *m_aditionalActionButton = nullptr;
    QImage m_preview;
    // The size of the picture being drawn (the screen's), while it is.
    QSizeF m_pictureSize;
    QImage m_desktopImage;
    QStringList m_names;
    QPointF m_mouseDownLocation;
    bool m_hadMouseDown = false;
    int m_clickCount = 0;
    int m_borderWidth = 1;
    QColor m_borderColor = Qt::black;
    double m_zoom = 1.0;
    quint64 m_generation = 0;
    bool m_dimmed = false;
};

// The themes tab (tab 0): the built-in themes or the user's own under a
// two-segment switch; on "My Themes" a button saves the desktop as a theme.
class ThemeView : public StoreView, public StoreCollectionCellViewTarget, public SkinStoreViewModelDelegate
{
    Q_OBJECT
public:
    explicit ThemeView(QWidget *parent = nullptr);
    ~ThemeView() override;

    void setViewModel(std::unique_ptr<ThemeViewModel> viewModel);
    ThemeViewModel *viewModel() const { return m_viewModel.get(); }
    QRSegmentControll *segmentControl() const { return m_segmentControl; }
    QPushButton *saveThemeButton() const { return m_saveThemeButton; }
    QWidget *emptyView() const { return m_emptyView; }
    QList<ThemePreviewCollectionItem *> cards() const { return m_cards; }
    SavePresetView *savePresetView() const { return m_savePresetView; }

    void didChangeSegmentControl();
    void reloadData();
    void saveCurrentTheme();
    void resetContent() override;

    void applyTheme(const std::shared_ptr<OMSkinItem> &theme) override;
    void deleteTheme(const std::shared_ptr<OMSkinItem> &theme) override;
    void editTheme(const std::shared_ptr<OMSkinItem> &theme) override;
    void shareTheme(const std::shared_ptr<OMSkinItem> &theme) override;
    void didUpdateThemes() override { reloadData(); }

    // Card size for the tab's width: 0.46 of it less 8, by 0.72 of that.
    static QSize cardSize(int tabWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void openSaveForm(const std::shared_ptr<OMSkinItem> &theme);
    void layoutCards();

    std::unique_ptr<ThemeViewModel> m_viewModel;
    QRSegmentControll *m_segmentControl = nullptr;
    QPushButton *m_saveThemeButton = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    QWidget *m_emptyView = nullptr;
    QList<ThemePreviewCollectionItem *> m_cards;
    QPointer<SavePresetView> m_savePresetView;
    // Each new minute while shown: the pictures' clocks move on.
    AlignedTimer *m_minuteTimer = nullptr;
};
