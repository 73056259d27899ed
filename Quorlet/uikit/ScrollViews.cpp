#include "uikit/ScrollViews.h"

#include "platform/LocalFile.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcKitScrollViews, "quorlet.uikit.scroll", QtWarningMsg)
}

// --- QRLContentScrollView ----------------------------------------------------

namespace {
// A height a data source gives that is zero, negative or not a number would
// make every offset a new row; one point is the least a row takes.
double usableRowHeight(double height)
{
    return std::isfinite(height) && height >= 1 ? height : 1;
}
} // namespace

QRLContentScrollView::QRLContentScrollView(QWidget *parent) : QScrollArea(parent)
{
    // Runs after the scroll area has moved the document for the new offset.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeRows(false); });
}

QRLContentScrollView::~QRLContentScrollView() = default;

void QRLContentScrollView::setScale(double scale)
{
    m_scale = scale;
    layoutRows();
}

void QRLContentScrollView::setUp()
{
    m_setUp = true;
    auto *document = new QWidget;
    setWidget(document);
    // No background drawn: the rows show over whatever is behind the list.
    document->setAutoFillBackground(false);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

bool QRLContentScrollView::fitViews(QRLContentScrollViewDataSource *source)
{
    const double rowHeight = usableRowHeight(source->heightForItem(this));
    // The scrollers are off, so the visible area is the whole inside; at an
    // offset between rows it shows a cut row at the top and one at the foot.
    const double visible = std::max(0, maximumViewportSize().height());
    const qint64 shown = qint64(std::ceil(visible / rowHeight)) + 1;
    const qint64 wanted = std::min(m_count, shown);
    bool made = false;
    while (qint64(m_views.size()) < wanted) {
        m_views.push_back(source->createView(this));
        made = true;
    }
    while (qint64(m_views.size()) > wanted) {
        // A reload may run from inside a row's own event (a click that
        // changes the list): the row goes once that event is over.
        if (QWidget *surplus = m_views.back()) {
            surplus->hide();
            surplus->setParent(nullptr);
            surplus->deleteLater();
        }
        m_views.pop_back();
    }
    return made;
}

void QRLContentScrollView::reloadData()
{
    QRLContentScrollViewDataSource *source = m_dataSource.get();
    if (!source)
        return;
    m_count = std::max<qint64>(0, source->countOfItem(this));
    if (!m_setUp)
        setUp();
    fitViews(source);
    // Every row's item may have changed, not only those that moved.
    layoutRows(true);
}

void QRLContentScrollView::layoutRows(bool configureAll)
{
    QRLContentScrollViewDataSource *source = m_dataSource.get();
    if (!source || m_views.empty() || !widget())
        return;
    const double rowHeight = usableRowHeight(source->heightForItem(this));
    const QSize visible = maximumViewportSize();
    // The document is never shorter than the visible area; rows stack from
    // its top and any empty space stays at the bottom. Past the tallest
    // widget there is, the last rows cannot be scrolled to.
    const double height = std::min<double>(QWIDGETSIZE_MAX, std::max<double>(visible.height(),
                                                                                 rowHeight * double(m_count)));
    widget()->setGeometry(QRectF(0, widget()->y(), visible.width(), height).toRect());
    // A list not shown yet gets no resize event, so the scroll area would not
    // learn the document's height before it is shown; the wheel and a scroll
    // to a row need the range now.
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(1, visible.height()));
    bar->setRange(0, std::max(0, widget()->height() - visible.height()));
    placeRows(configureAll);
}

void QRLContentScrollView::placeRows(bool all)
{
    QRLContentScrollViewDataSource *source = m_dataSource.get();
    QWidget *document = widget();
    if (!source || !document || m_views.empty())
        return;
    const double rowHeight = usableRowHeight(source->heightForItem(this));
    const qint64 n = qint64(m_views.size());
    const qint64 offset = std::max(0, verticalScrollBar()->value());
    const qint64 first = std::clamp<qint64>(qint64(double(offset) / rowHeight), 0, m_count - n);
    // A view whose row is still in the area keeps it; the others take the
    // rows that came in and are configured for them.
    std::vector<bool> fresh(std::size_t(n), all);
    const qint64 shift = first - m_first;
    if (shift != 0 && !all) {
        if (std::abs(shift) >= n) {
            fresh.assign(std::size_t(n), true);
        } else if (shift > 0) {
            std::rotate(m_views.begin(), m_views.begin() + shift, m_views.end());
            std::fill(fresh.end() - shift, fresh.end(), true);
        } else {
            std::rotate(m_views.begin(), m_views.end() + shift, m_views.end());
            std::fill(fresh.begin(), fresh.begin() - shift, true);
        }
    }
    m_first = first;
    const int width = maximumViewportSize().width();
    for (qint64 k = 0; k < n; ++k) {
        QWidget *view = m_views[std::size_t(k)];
        if (!view)
            continue;
        // A new row joins the document before it is configured: a row that
        // shows or hides itself while it has no parent would be a window of
        // its own, mapped on the desktop for a moment.
        const bool joined = view->parentWidget() != document;
        if (joined) {
            view->setParent(document);
            view->show();
        }
        if (fresh[std::size_t(k)] || joined)
            source->configurateView(this, first + k, view);
        view->setGeometry(QRectF(0, double(first + k) * rowHeight, width, rowHeight).toRect());
    }
}

void QRLContentScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    QRLContentScrollViewDataSource *source = m_dataSource.get();
    if (!source || !widget())
        return;
    const bool made = fitViews(source);
    layoutRows();
    if (made)
        Q_EMIT viewsAdded();
}

// --- OMVerticalScrollView ----------------------------------------------------

void OMVerticalScrollView::wheelEvent(QWheelEvent *event)
{
    QScrollArea::wheelEvent(event);
    event->accept();
    const QPoint d = event->angleDelta().isNull() ? event->pixelDelta() : event->angleDelta();
    QWidget *behind = parentWidget();
    // Mostly vertical motion also goes to the views behind.
    if (behind && std::abs(d.y()) > std::abs(d.x())) {
        const QPointF at = mapTo(behind, event->position().toPoint());
        QWheelEvent copy(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                         event->modifiers(), event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(behind, &copy);
    }
}

// --- DragAndDropScrollView ---------------------------------------------------

DragAndDropScrollView::DragAndDropScrollView(QWidget *parent) : QScrollArea(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

QList<QUrl> DragAndDropScrollView::localFiles(const QList<QUrl> &urls)
{
    QList<QUrl> out;
    for (const QUrl &url : urls)
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            out << url;
    return out;
}

QImage DragAndDropScrollView::readPicture(const QUrl &url, const QSize &maxSize)
{
    if (!url.isLocalFile())
        return QImage();
    // Decode no more pixels than are shown.
    QImage image = LocalFile::readImage(url.toLocalFile(), {maxSize, Qt::KeepAspectRatio, true});
    if (image.isNull())
        qCWarning(lcKitScrollViews).noquote() << "[DROP] picture not read:" << url.fileName();
    return image;
}

void DragAndDropScrollView::dragEnterEvent(QDragEnterEvent *event)
{
    event->setDropAction(event->proposedAction());
    event->accept();
}

void DragAndDropScrollView::dragMoveEvent(QDragMoveEvent *event)
{
    event->accept();
}

void DragAndDropScrollView::dropEvent(QDropEvent *event)
{
    handleDrop(event->mimeData());
    event->acceptProposedAction();
}

void DragAndDropScrollView::handleDrop(const QMimeData *mime)
{
    if (mime && mime->hasUrls()) {
        // Only files on this machine: a remote address would be fetched by
        // whoever reads it.
        const QList<QUrl> files = localFiles(mime->urls());
        if (!files.isEmpty())
            if (auto *d = m_delegate.get())
                d->didDropURL(files);
    }
}

// --- HorizontalScrollView ----------------------------------------------------

HorizontalScrollView::HorizontalScrollView(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void HorizontalScrollView::updateDocumentSize()
{
    QWidget *document = widget();
    if (!document)
        return;
    QWidget *stack = nullptr;
    for (QObject *child : document->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        auto *box = w ? qobject_cast<QBoxLayout *>(w->layout()) : nullptr;
        if (box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)) {
            stack = w;
            break;
        }
    }
    if (!stack)
        return;
    stack->installEventFilter(this);
    if (lcKitScrollViews().isDebugEnabled()) {
        QStringList widths;
        for (int i = 0; i < stack->layout()->count(); ++i)
            if (QWidget *item = stack->layout()->itemAt(i)->widget())
                widths << QString::number(item->width());
        qCDebug(lcKitScrollViews).noquote() << "STACK width =" << stack->width()
                                    << "summSize = [" + widths.join(QStringLiteral(", ")) + "]";
    }
    document->setGeometry(document->x(), document->y(), stack->width(), 20);
}

bool HorizontalScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched != widget())
        updateDocumentSize();
    return QScrollArea::eventFilter(watched, event);
}

void HorizontalScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateDocumentSize();
}

// --- CustomScroller ----------------------------------------------------------

CustomScroller::CustomScroller(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize CustomScroller::sizeHint() const
{
    return orientation() == Qt::Vertical ? QSize(2, 30) : QSize(30, 2);
}

QRectF CustomScroller::knobRect() const
{
    const bool vertical = orientation() == Qt::Vertical;
    const double length = vertical ? height() : width();
    const double range = double(maximum()) - double(minimum());
    const double page = std::max(1, pageStep());
    const double knob = range <= 0 ? length : std::max(8.0, length * page / (range + page));
    const double pos = range <= 0 ? 0 : (double(value()) - minimum()) / range * (length - knob);
    return vertical ? QRectF(0, pos, width(), knob) : QRectF(pos, 0, knob, height());
}

void CustomScroller::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(knobRect(), palette().color(QPalette::Active, QPalette::Highlight));
}

// --- clearStack --------------------------------------------------------------

void clearStack(QLayout *stack)
{
    if (!stack)
        return;
    while (QLayoutItem *item = stack->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}
