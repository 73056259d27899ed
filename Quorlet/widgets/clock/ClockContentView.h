#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/FittedTextFields.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QSize>

class BorderedTextField;
class CapHeightLabel;
class Clock7BacgroundGradient;
class ClockDialView;
class ClockHandView;
class ClockLineView2;
class ClockGlowView;
class MatrixLinesSeparator;
class QRGradientFillView;
class QRLView;
class TimeClockView6;

// Base of the eight clock skins. The window hands every skin the date to show
// (already the chosen zone's wall time), the place name (empty without a
// chosen zone) and the 12-hour flag; the skin formats the date's own fields.
class ClockContentView : public WidgetContentView, public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    explicit ClockContentView(int variant, QWidget *parent = nullptr);
    int variant() const { return m_variant; }

    virtual void updateWithDate(const QDateTime &date, const QString &location, bool isAM) = 0;
    virtual void updateAppereanceWithIsWhite(bool isWhite, const QColor &color);
    // Skins with a moving second display (2 and 8) override it.
    virtual void updateSecondsWithDate(const QDateTime &date);
    virtual bool wantsSecondsUpdates() const { return false; }
    // The current time of day on 27 November 2023 at "location".
    void makePreviewData() override;

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;

    // Texts every skin shares.
    static QString amPmText(const QDateTime &date);
    static QString hourText(const QDateTime &date, bool isAM);
    static QString minuteText(const QDateTime &date);
    // "dd MMM" in the application's date locale, upper case.
    static QString dayMonthText(const QDateTime &date);
    // The weekday in the system locale (by default), in its upper case.
    static QString weekdayText(const QDateTime &date, bool full, const QLocale &locale = QLocale::system());

    // Places hours, colon and minutes side by side at the current fonts: the
    // digit boxes are as wide as the widest two digits, so nothing moves when
    // the time changes. Anchored at the hours' left edge, or at the colon's
    // middle when centred. Returns the right edge of the minutes.
    static double placeTimeRow(QWidget *hours, QWidget *colon, QWidget *minutes, double x, double top,
                               double height, bool centred);
    // Lays non-empty labels out left to right from x, each as wide as its text.
    static double flowRow(const QList<QWidget *> &labels, double x, double gap);
    // When `lack` points are missing beside a row of digits from `left` to
    // `right` (a family wider than the layout was drawn for), draws the digits
    // smaller by that share, in whole points and not below 10. Whether a size
    // changed (a fitted field of a family its table sizes keeps its size).
    static bool shrinkDigits(const QList<QRLLabel *> &digits, double left, double right, double lack);

protected:
    virtual QList<QWidget *> variantViews(const QString &key) const = 0;
    // Places the texts whose widths follow the fonts and texts; runs after a
    // look was applied and after every time update (cheap when nothing moved).
    virtual void relayout() {}
    CapHeightLabel *makeLabel(const char *name, const QRectF &frame, const QString &font, double size,
                              Qt::Alignment align, QWidget *parent = nullptr);
    // A label whose size comes from the style's table for the family a look
    // gives it (the size given here stands for families the table lacks).
    CalculateFontSizeTextField *makeFittedLabel(CalculateFontSizeStyle style, const char *name, const QRectF &frame,
                                                const QString &font, double size, Qt::Alignment align);

private:
    int m_variant;
};

class ClockContentView1 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView1(QWidget *parent = nullptr);
    void adjustFontSizesForLanguage();
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    QPointer<CapHeightLabel> amPMLabel, dateLabel, dayOfWeekFullLabel, locationLabel, hoursLabel, minutesLabel,
        timeLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void relayout() override;

private:
    void placeRowAndColumn();
    // How far the time row stands left of its place to make room beside it.
    double m_rowShift = 0;
};

class ClockContentView2 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView2(QWidget *parent = nullptr);
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    void updateSecondsWithDate(const QDateTime &date) override;
    bool wantsSecondsUpdates() const override { return true; }
    ClockLineView2 *secondsView();
    QPointer<CapHeightLabel> amPMLabel, hoursLabel, minutesLabel, locationLabel;
    QPointer<ClockDialView> backgroundImage2;
    QPointer<ClockHandView> hourLineImageView, minuteLineImageView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    QPointer<ClockLineView2> m_secondsView;
};

class ClockContentView3 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView3(QWidget *parent = nullptr);
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    // 1st, 2nd, 3rd ... in English; the plain number elsewhere.
    static QString ordinalDay(int day, const QLocale &locale);
    QPointer<CapHeightLabel> amPMLabel, dateLabel, dayOfWeekFullLabel, hoursLabel, minutesLabel, locationLabel,
        timeLabel, separatorLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void relayout() override;
};

class ClockContentView4 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView4(QWidget *parent = nullptr);
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    QPointer<CapHeightLabel> amPMLabel, dateLabel, dayOfWeekFullLabel, hoursLabel, locationLabel, minutesLabel,
        timeLabel, commaLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void relayout() override;
};

class ClockContentView5 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView5(QWidget *parent = nullptr);
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    void setScale(double scale) override;
    // "[uptime = 05:42]" for the time since boot at the real current instant.
    static QString uptimeText(const QDateTime &bootTime, const QDateTime &now);
    QPointer<CapHeightLabel> hoursLabel, minutesLabel, locationLabel, timeLabel, amPMLabel, uptimeLabel;
    QPointer<MatrixLinesSeparator> separatorLine;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void relayout() override;
};

class ClockContentView6 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView6(QWidget *parent = nullptr);
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    QPointer<TimeClockView6> hoursLabel, minutesLabel, timeLabel;
    QPointer<CapHeightLabel> locationLabel, amLabel, pmLabel;
    QPointer<ClockGlowView> shadowView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void relayout() override;
};

class ClockContentView7 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView7(QWidget *parent = nullptr);
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QPointer<BorderedTextField> amLabel, pmLabel, hoursLabel, locationLabel, minutesLabel, timeLabel, dateLabel,
        dayOfWeekFullLabel;
    QPointer<Clock7BacgroundGradient> backgroundView;
    QPointer<QRGradientFillView> gradientView, topGradientLine, bottomGradientLine;
    double separatorConstraintX() const { return m_separatorX; }

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

    void relayout() override;

private:
    void ensureLines();
    void placeBottomRow();
    double m_separatorX = 0;
    // Further left than the separator's place, to keep the AM/PM mark whole.
    double m_rowShift = 0;
};

class ClockContentView8 : public ClockContentView
{
    Q_OBJECT
public:
    explicit ClockContentView8(QWidget *parent = nullptr);
    void updateWithDate(const QDateTime &date, const QString &location, bool isAM) override;
    void updateSecondsWithDate(const QDateTime &date) override;
    bool wantsSecondsUpdates() const override { return true; }
    QPointer<QRLView> locationBackground;
    QPointer<CapHeightLabel> locationLabel;
    QPointer<ClockDialView> backgroundImage;
    QPointer<ClockHandView> hoursLineView, minutesLineView, secondsLineView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace ClockLayouts {
// "ClockWindow", "ClockWindow2" ... "ClockWindow8".
const WidgetLayoutTable<ClockContentView> &table();
} // namespace ClockLayouts
