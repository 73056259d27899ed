#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class ActivityIndicatorView;

// An empty view that swallows presses: layouts lay it over content that must
// not be touched while work runs.
class LoaderView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The dimming overlay of showLoaderInCurrentView: covers its host, keeps a
// spinner in its middle and lets no press through.
class LoaderOverlayView : public LoaderView
{
    Q_OBJECT
public:
    explicit LoaderOverlayView(QWidget *host);
    QSize loaderSize() const { return m_loaderSize; }
    void setLoaderSize(const QSize &size);
    QColor loaderBackgroundColor() const { return m_color; }
    void setLoaderBackgroundColor(const QColor &color);
    ActivityIndicatorView *activityProgressView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeSpinner();
    QSize m_loaderSize{64, 64};
    QColor m_color;
    ActivityIndicatorView *m_spinner = nullptr;
};

// A ring that fills clockwise from the top with the progress (0 to 1), with
// an optional percentage in its middle and an optional check mark at 100 %.
class CircularProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit CircularProgressView(double size, QWidget *parent = nullptr);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool showsCheckmark() const { return m_checkmark; }
    void setShowsCheckmark(bool on);
    bool hidesPercentage() const { return m_hideLabel; }
    void setHidesPercentage(bool on);
    double progress() const { return m_progress; }
    // Clamped to 0...1; NaN counts as 0. Repaints only on a visible change.
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_lineWidth = 3;
    QColor m_color = Qt::white;
    bool m_checkmark = true;
    bool m_hideLabel = false;
    double m_progress = 0;
};

// Dark overlay with a centred spinner over `host`, replacing any earlier one.
LoaderOverlayView *showLoaderInCurrentView(QWidget *host, const QColor &color = QColor::fromRgbF(0, 0, 0, 0.7f),
                                           const QSize &spinnerSize = QSize(32, 32));
// Removes the host's overlays (its direct children of the overlay's class).
void dismissLoader(QWidget *host);
// A black view at `alpha` over the host's bounds; the caller removes it.
QWidget *addBacgkrounProgressView(QWidget *host, double alpha = 0.3);
// A 32-point white ring without label or check mark, centred in the host.
CircularProgressView *addProgressView(QWidget *host);
