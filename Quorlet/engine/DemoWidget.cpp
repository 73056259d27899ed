/*
 * Supplies a simple widget kind that paints its layout name in a rounded box. registerKind gives
 * the factory a creator, which builds a controller only for layouts the installed designs know.
 * The controller makes the content view at the design size and passes it the light or dark look in
 * updateAppereance.
 */
#include "engine/DemoWidget.h"

#include "engine/WidgetDesigns.h"
#include "engine/WidgetFactory.h"

#include <QPainter>
#include <QPainterPath>

DemoContentView::DemoContentView(const QString &title, const QSizeF &designSize, QWidget *parent)
    : WidgetContentView(parent), m_title(title)
{
    setFixedSize(designSize.toSize());
}

void DemoContentView::setWhite(bool white)
{
    m_white = white;
    update();
}

void DemoContentView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset of 1 leaves room for the outer half of the 2-wide border, which would otherwise be
    // cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    p.fillPath(path, m_white ? QColor(0xf2, 0xf2, 0xf7) : QColor(0x1c, 0x1c, 0x1e));
    p.setPen(QPen(QColor(0x0a, 0x84, 0xff), 2));
    p.drawPath(path);
    p.setPen(m_white ? QColor(0x1c, 0x1c, 0x1e) : QColor(0xf2, 0xf2, 0xf7));
    QFont f = font();
    // Half the height, held between 10 and 18: a height of 40 gives 18, 30 gives 15 and 16 gives
    // 10.
    f.setPixelSize(std::max(10, std::min(height() / 2, 18)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, m_title);
}

DemoWindowController::DemoWindowController(int type, const QString &nibName,
                                           BaseWindowControllerScreenDelegate *delegate)
    : BaseWindowController(nibName, delegate), m_type(type)
{
}

WidgetContentView *DemoWindowController::makeContentView()
{
    const auto size = WidgetDesigns::installed().variantSize(m_type, nibName());
    return new DemoContentView(nibName(), size.value_or(QSizeF(264, 40)));
}

void DemoWindowController::updateAppereance()
{
    BaseWindowController::updateAppereance();
    // The cast gives null when there is no view or it is of another class, and the look is then
    // skipped.
    if (auto *view = qobject_cast<DemoContentView *>(widgetContentView()))
        view->setWhite(isWhite());
}

namespace DemoWidget {

void registerKind(int type)
{
    WidgetFactory::registerKind(type, [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // Refusing an unknown layout here means a controller from this creator starts with a
        // layout that has a design size.
        if (!WidgetDesigns::installed().variantSize(ctx.type, ctx.nibName))
            return nullptr;
        return std::make_unique<DemoWindowController>(ctx.type, ctx.nibName, ctx.screenDelegate);
    });
}

} // namespace DemoWidget
