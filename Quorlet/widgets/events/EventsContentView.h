#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/ScrollViews.h"
#include "uikit/WeakTarget.h"
#include "widgets/common/EventManager.h"

#include <QPointer>

class BackgroundShapeView;
class CalendarArrowButton;
class EventsBackgroundView;
class EventsViewModel;
class NSBackgroundShapeView;
class QRLAlphaTextField;
class QRLLabel;
class QRLView;
class ScaledImageView;
class StockBorderShapeView2;

// What the window tells the content view about its rows.
class EventsContentViewDataSource : public QRLWeakTarget
{
public:
    // The skin's row layout ("EventCell", "EventCell2", ...).
    virtual QString cellNibName() = 0;
    virtual double itemHeight() = 0;
};

// skin 8's row background.
class EventsCellBackground8 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit EventsCellBackground8(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    QColor shapeColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = QColor(255, 255, 255, 13);
};

// One row of an events list: the item's title, its kind and time, and a mark
// in the calendar's colour. Which parts a row has follows the skin's layout.
class EventCell : public QWidget
{
    Q_OBJECT
public:
    // layout: "EventCell" (skin 1) ... "EventCell8".
    explicit EventCell(const QString &layout, QWidget *parent = nullptr);

    void configurate(const QRLEvent &event, const QColor &color);
    // A row without an item is invisible.
    void makeEmpty();
    double scale() const { return m_scale; }
    void setScale(double scale);
    void didUpdateScale(double scale);
    // The constants that follow the scale: 2 / s and (below 1) 2 / s, else 1.
    double changeScaleWidth() const { return m_scaleWidth; }
    double changeScaleHeight() const { return m_scaleHeight; }
    double alphaValue() const { return m_alpha; }

    // "Calendar, 09:30" (or just the kind for an all-day item) and the time alone.
    static QString descriptionText(const QRLEvent &event, bool twelveHour, QString *time = nullptr);

    QPointer<QRLLabel> nameLabel, descriptionLabel, timeLabel, coloredLabel;
    QPointer<QRLView> coloredView;
    // Hidden: stands for coloredLabel in the look (its font and alpha reach it).
    QPointer<QRLAlphaTextField> colorLabel;
    QPointer<BackgroundShapeView> backgroundView;
    QPointer<StockBorderShapeView2> borderedView;
    QPointer<EventsCellBackground8> backgroundCellView;

protected:
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAlphaValue(double alpha);
    QString m_layout;
    double m_scale = 1.0;
    double m_scaleWidth = 2.0;
    double m_scaleHeight = 1.0;
    double m_alpha = 1.0;
};

// The event list: rows from the content view, with a centred text over an
// empty list (nothing to show, or no access to the calendars).
class QRLEventsContentScrollView : public QRLContentScrollView
{
    Q_OBJECT
public:
    explicit QRLEventsContentScrollView(QWidget *parent = nullptr);

    QRLLabel *noItemTextField();
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont &font);
    double fontSize() const;
    void setFontSize(double size);
    bool hasAccess() const { return m_hasAccess; }
    // From any thread; the text changes on the main thread.
    void setHasAccess(bool granted);
    void updateNoItemText(bool granted);
    void layoutNoItemText();
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    double alphaLabel() const { return m_alphaLabel; }
    void setAlphaLabel(double alpha);
    void reloadData() override;
    void scrollToTop();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QRLLabel> m_noItem;
    QFont m_textFont;
    bool m_hasAccess = true;
    QColor m_textColor = Qt::white;
    double m_alphaLabel = 0.7;
};

// Base of the eight events skins: today's list, its rows, preview items and
// the look re-applied after each reload so new rows get it too.
class EventsContentView : public WidgetContentView,
                          public QRLContentScrollViewDataSource,
                          public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    explicit EventsContentView(int variant, QWidget *parent = nullptr);

    int variant() const { return m_variant; }
    EventsContentViewDataSource *delegate() const { return m_delegate.get(); }
    void setDelegate(EventsContentViewDataSource *d) { m_delegate.reset(d); }
    std::shared_ptr<WidgetAppereanceInfo> currentAppereance() const { return m_currentAppereance; }
    bool isWhite() const { return m_isWhite; }
    bool forceFakeEvents() const { return m_forceFakeEvents; }
    QRLEventsContentScrollView *todayContentsScroll() const { return m_todayContentsScroll; }
    const QList<QRLEvent> &todayEvents() const { return m_todayEvents; }
    QColor color() const { return m_color; }

    virtual void reloadEventsWithViewModel(EventsViewModel *viewModel);
    virtual void updateAppereanceWithIsWhite(bool isWhite, const QColor &color);
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void scrollToTop();
    // Shows the preview items from now on (at once, the first time).
    void makePreviewData() override;
    // The row height without a window: the skin's own.
    virtual double defaultItemHeight() const;
    // The six preview items at today's date.
    static QList<QRLEvent> fakeEvents();

    // The look.
    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;

    // The list's data source.
    double heightForItem(QRLContentScrollView *list) override;
    qint64 countOfItem(QRLContentScrollView *list) override;
    QWidget *createView(QRLContentScrollView *list) override;
    void configurateView(QRLContentScrollView *list, qint64 index, QWidget *view) override;

    // The EventCell rows of a list, in order.
    static QList<EventCell *> cells(const QRLContentScrollView *list);

protected:
    void setTodayContentsScroll(QRLEventsContentScrollView *list);
    // Makes this view the list's data source and styles the rows it adds.
    void adoptList(QRLEventsContentScrollView *list);
    // The look's row-title colour of a form, for the list's message on a
    // skin whose panel keeps one colour whatever the form (fallback: none set).
    QColor rowTitleColor(bool isWhite, const QColor &fallback) const;
    void setTodayEvents(const QList<QRLEvent> &events) { m_todayEvents = events; }
    // Asks the model for access and hands the answer to the lists.
    void checkAccess(EventsViewModel *viewModel, QList<QRLEventsContentScrollView *> lists);
    // The views a key paints besides the content view's own keys.
    virtual QList<QWidget *> variantViews(const QString &key) const;
    void wheelEvent(QWheelEvent *event) override;
    QList<QWidget *> rowViews(const QRLContentScrollView *list, QPointer<QRLLabel> EventCell::*label) const;

    bool m_isWhite = true;
    QColor m_color = Qt::white;

private:
    int m_variant;
    std::shared_ptr<WidgetAppereanceInfo> m_currentAppereance;
    bool m_forceFakeEvents = false;
    QPointer<QRLEventsContentScrollView> m_todayContentsScroll;
    QRLWeakRef<EventsContentViewDataSource> m_delegate;
    QList<QRLEvent> m_todayEvents;
};

class EventsContentView1 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView1(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    QPointer<QRLLabel> titleLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class EventsContentView2 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView2(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void setScale(double scale) override;
    void reloadEventsWithViewModel(EventsViewModel *viewModel) override;
    QPointer<QRLLabel> titleLabel;
    QPointer<StockBorderShapeView2> borderedTitleView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void updateBorderWidths();
};

class EventsContentView3 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView3(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    QPointer<QRLLabel> titleLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class EventsContentView4 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView4(QWidget *parent = nullptr);
    void reloadEventsWithViewModel(EventsViewModel *viewModel) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void setScale(double scale) override;
    qint64 countOfItem(QRLContentScrollView *list) override;
    void configurateView(QRLContentScrollView *list, qint64 index, QWidget *view) override;
    double stackSpacing() const { return m_spacing; }

    QPointer<QRLLabel> titleLabel, dateLabel1, dateLabel2, dateLabel3;
    QPointer<NSBackgroundShapeView> topView, backView1, backView2, backView3;
    QPointer<QRLEventsContentScrollView> day2ContentScroll, day3ContentScroll;
    QList<QRLEvent> day2Events, day3Events;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void reloadLists();
    void layoutColumns();
    double m_spacing = 1.0;
};

class EventsContentView5 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView5(QWidget *parent = nullptr);
    void reloadEventsWithViewModel(EventsViewModel *viewModel) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    QPointer<QRLLabel> titleLabel, dateLabel1;
    QPointer<NSBackgroundShapeView> backgroundView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Carries the "event background" colour of skin 6 to its vertical wash.
class EventsContentGradientView6 : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit EventsContentGradientView6(QWidget *target);
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    QColor color() const { return m_color; }
    double alphaValue() const { return m_alpha; }

private:
    QPointer<QWidget> m_target;
    QColor m_color = QColor(0, 0, 0, 0);
    double m_alpha = 1.0;
};

// Skin 6's list area. While the list does not fit, its rows fade out towards
// the foot: opaque down to minLocation, one tenth at maxLocation (0 is the
// top, 1 the foot). The fade is painted here from a picture of the list (the
// list itself is then kept out of the direct drawing), so that the fade
// comes and goes with the overflow, decided at each reload.
class EventsGradientView6 : public QWidget
{
    Q_OBJECT
public:
    explicit EventsGradientView6(QWidget *parent = nullptr);
    double minLocation() const { return m_min; }
    double maxLocation() const { return m_max; }
    void setLocations(double minLocation, double maxLocation);
    // The list this view holds and fades; it fills the view.
    void setList(QRLEventsContentScrollView *list);
    bool isFading() const { return m_fading; }
    void setFading(bool on);
    // The list with the fade applied, at `pixelRatio` pixels per point.
    QImage fadedPicture(double pixelRatio) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QRLEventsContentScrollView> m_list;
    bool m_fading = false;
    double m_min = 0.0;
    double m_max = 1.0;
};

class EventsContentView6 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView6(QWidget *parent = nullptr);
    void reloadEventsWithViewModel(EventsViewModel *viewModel) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    qint64 countOfItem(QRLContentScrollView *list) override;
    EventsContentGradientView6 *gradientView6();
    // The list fades out at its foot while it overflows.
    bool isFading() const { return m_fading; }

    QPointer<NSBackgroundShapeView> backgroundToday;
    // Holds the list and fades its foot while it overflows.
    QPointer<EventsGradientView6> gradientView;
    QPointer<CalendarArrowButton> nextButton, prevButton;
    QPointer<QRLLabel> selectedDateLabel;

Q_SIGNALS:
    void nextDayRequested();
    void prevDayRequested();

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<EventsContentGradientView6> m_gradientView6;
    bool m_fading = false;
};

class EventsContentView7 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView7(QWidget *parent = nullptr);
    void reloadEventsWithViewModel(EventsViewModel *viewModel) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void configurateView(QRLContentScrollView *list, qint64 index, QWidget *view) override;
    void setScale(double scale) override;
    double defaultItemHeight() const override { return 69.0; }
    // 4 for a face whose name has "Most" in it, else -4.
    double todayLabelTopConstraint() const { return m_titleOffset; }

    QPointer<QRLLabel> todayLabel;
    QPointer<EventsBackgroundView> cellBackground, titleBackground;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void applyTitleOffset();
    double m_titleOffset = -4.0;
};

class EventsContentView8 : public EventsContentView
{
    Q_OBJECT
public:
    explicit EventsContentView8(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void setScale(double scale) override;
    // The header picture's name in the bundle; one picture serves both forms.
    static QString headerImageName();
    QPointer<QRLLabel> titleLabel;
    QPointer<ScaledImageView> headerImageView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace EventsLayouts {
// "EventsWindow", "EventsWindow2" ... "EventsWindow8".
const WidgetLayoutTable<EventsContentView> &table();
// The row layout and height each skin's window gives its list.
QString cellNibName(int variant);
double itemHeight(int variant);
} // namespace EventsLayouts
