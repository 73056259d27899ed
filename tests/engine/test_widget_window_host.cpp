// How a widget window hosts its content: a plain child at scale 1, a scaled
// graphics view otherwise, and the pointer reaching the window before the
// content at every scale.
#include "support/EngineTestSupport.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/DemoWidget.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetRouter.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A patch of the content that takes presses and double clicks, as a button does.
class PressTaker : public QWidget
{
public:
    using QWidget::QWidget;
    QStringList log;

protected:
    void mousePressEvent(QMouseEvent *e) override { record(QStringLiteral("press"), e); }
    void mouseReleaseEvent(QMouseEvent *e) override { record(QStringLiteral("release"), e); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { record(QStringLiteral("double"), e); }

private:
    void record(const QString &what, QMouseEvent *e)
    {
        log << QStringLiteral("%1 %2,%3").arg(what).arg(e->position().x()).arg(e->position().y());
        e->accept();
    }
};

class WidgetWindowHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        useScreens({QRectF(0, 0, 1440, 900)});
        DemoWidget::registerKind(8);
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    }
    void TearDown() override
    {
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetFactory::unregisterKind(8);
        ScreenGeometry::setProvider(nullptr);
    }
    // A shown CPU widget (264 x 40 points) at the scale; its content's left
    // half takes presses.
    BaseWindowController *place(double scale)
    {
        manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 300, 264 * scale, 40 * scale), scale);
        BaseWindowController *widget = manager->routers().last()->widget();
        taker = new PressTaker(widget->widgetContentView());
        taker->setGeometry(0, 0, 132, 40);
        taker->show();
        BaseWidgetWindow *window = widget->widgetWindow();
        window->show();
        EXPECT_TRUE(TestEventLoop::waitUntil([window] { return window->windowHandle() && window->isVisible(); }));
        return widget;
    }
    RecordingShell shell;
    std::unique_ptr<WidgetManager> manager;
    PressTaker *taker = nullptr;
};

// What the native window receives from the windowing system, before Qt hands
// it to the widget under the pointer.
void pointer(QWindow *native, QEvent::Type type, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = down || type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), QPointF(pos), native->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(native, &e);
}

void click(QWindow *native, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    pointer(native, QEvent::MouseButtonPress, pos, modifiers);
    pointer(native, QEvent::MouseButtonRelease, pos, modifiers);
}

void doubleClick(QWindow *native, QPoint pos)
{
    click(native, pos);
    pointer(native, QEvent::MouseButtonPress, pos);
    pointer(native, QEvent::MouseButtonDblClick, pos);
    pointer(native, QEvent::MouseButtonRelease, pos);
}

// Counts the presses a watched widget sees.
class PressCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

QImage picture(QWidget *window) { return window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

} // namespace

// At scale 1 the content is a child of the window and shares its backing
// store; at another scale it goes through a graphics view whose transform is
// the scale. Back and forth, the window shows the same picture as before.
TEST_F(WidgetWindowHost, ContentIsAChildAtScaleOneAndScaledThroughAViewOtherwise)
{
    BaseWindowController *widget = place(1.0);
    BaseWidgetWindow *window = widget->widgetWindow();
    WidgetContentView *content = widget->widgetContentView();
    ASSERT_TRUE(content);
    window->displayNow();
    const QImage atOne = picture(window);
    ASSERT_EQ(atOne.size(), QSize(264, 40));

    struct Step
    {
        double scale;
        QSize window;
    };
    for (const Step step : {Step{1.5, QSize(396, 60)}, Step{0.75, QSize(198, 30)}, Step{1.0, QSize(264, 40)},
                            Step{1.5, QSize(396, 60)}, Step{1.0, QSize(264, 40)}}) {
        SCOPED_TRACE(step.scale);
        widget->setScale(step.scale);
        widget->setFrame(QRectF(100, 300, step.window.width(), step.window.height()));
        QCoreApplication::processEvents();
        ASSERT_EQ(window->contentView(), content);
        EXPECT_EQ(window->size(), step.window);
        EXPECT_EQ(content->size(), QSize(264, 40)) << "the content keeps its design size";
        if (step.scale == 1.0) {
            EXPECT_EQ(content->parentWidget(), window);
            EXPECT_FALSE(content->graphicsProxyWidget());
            EXPECT_FALSE(window->scaledView());
            EXPECT_TRUE(content->isVisible());
            EXPECT_EQ(content->backingStore(), window->backingStore()) << "one backing store for window and content";
            window->displayNow();
            EXPECT_EQ(picture(window), atOne);
        } else {
            ASSERT_TRUE(window->scaledView());
            ASSERT_TRUE(content->graphicsProxyWidget());
            EXPECT_DOUBLE_EQ(window->scaledView()->transform().m11(), step.scale);
            EXPECT_DOUBLE_EQ(window->scaledView()->transform().m22(), step.scale);
            EXPECT_EQ(window->scaledView()->geometry(), window->rect());
            EXPECT_TRUE(window->scaledView()->isVisible());
        }
    }

    // Taken out, the content belongs to no window; the window shows nothing of it.
    WidgetContentView *taken = window->takeContentView();
    EXPECT_EQ(taken, content);
    EXPECT_FALSE(taken->parentWidget());
    EXPECT_FALSE(window->contentView());
    window->setContentView(taken);
    EXPECT_EQ(taken->parentWidget(), window);
}

// Until its window is first shown a content is laid out as a shown widget of
// its own (in the graphics view): its children get their resize events at once.
TEST_F(WidgetWindowHost, ContentOfAWindowNeverShownIsLaidOutAtOnce)
{
    BaseWidgetWindow window;
    auto *content = new DemoContentView(QStringLiteral("CPU"), QSizeF(264, 40));
    auto *child = new QWidget(content);
    window.setContentView(content);
    window.resize(264, 40);
    EXPECT_TRUE(window.scaledView());
    EXPECT_TRUE(content->isVisible());
    child->resize(100, 20);
    EXPECT_FALSE(child->testAttribute(Qt::WA_PendingResizeEvent)) << "the resize was delivered";
    window.show();
    EXPECT_FALSE(window.scaledView()) << "shown at scale 1, the content is a child of the window";
    EXPECT_EQ(content->parentWidget(), &window);
    EXPECT_TRUE(content->isVisible());
}

// The look's opacity dims the whole content as one at every scale: through
// the proxy's opacity when scaled, an opacity effect on the child at scale 1.
TEST_F(WidgetWindowHost, LookOpacityDimsTheContentAtEveryScale)
{
    BaseWindowController *widget = place(1.0);
    BaseWidgetWindow *window = widget->widgetWindow();
    WidgetContentView *content = widget->widgetContentView();
    window->displayNow();
    const QImage bright = picture(window);
    auto alphaSum = [](const QImage &image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    ASSERT_GT(alphaSum(bright), 0);
    for (const double scale : {1.0, 1.5, 1.0}) {
        SCOPED_TRACE(scale);
        widget->setScale(scale);
        widget->setFrame(QRectF(100, 300, 264 * scale, 40 * scale));
        content->setAlphaValue(0.5);
        window->displayNow();
        const QImage dim = picture(window);
        const QImage full = (content->setAlphaValue(1.0), window->displayNow(), picture(window));
        EXPECT_NEAR(double(alphaSum(dim)) / double(alphaSum(full)), 0.5, 0.03);
        if (scale != 1.0)
            EXPECT_DOUBLE_EQ(content->graphicsProxyWidget()->opacity(), 1.0);
    }
}

// Pointer events reach the window before the content: outside editing mode a
// press goes to the content; in editing mode it drags the window and the
// content never sees it; a ctrl-click opens the widget's menu; a double click
// the content leaves alone starts editing, one it takes does not. Event
// filters on viewport() (the long press watch) see every press.
TEST_F(WidgetWindowHost, PointerReachesTheWindowBeforeTheContentAtEveryScale)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        BaseWindowController *widget = place(scale);
        BaseWidgetWindow *window = widget->widgetWindow();
        QWindow *native = window->windowHandle();
        ASSERT_TRUE(native);
        const QPoint onTaker(qRound(20 * scale), qRound(10 * scale));
        const QPoint offTaker(qRound(200 * scale), qRound(10 * scale));
        PressCounter watch;
        window->viewport()->installEventFilter(&watch);

        click(native, onTaker);
        EXPECT_EQ(taker->log, (QStringList{"press 20,10", "release 20,10"})) << "in design points at every scale";
        EXPECT_EQ(watch.presses, 1) << "the viewport sees the press first";
        taker->log.clear();

        manager->setIsEditingMode(true);
        ASSERT_TRUE(widget->isInEditingMode());
        const QRectF before = widget->frame();
        pointer(native, QEvent::MouseButtonPress, onTaker);
        pointer(native, QEvent::MouseMove, onTaker + QPoint(120, 0));
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return widget->frame().x() > before.x() + 50; }))
            << "the press dragged the window";
        pointer(native, QEvent::MouseButtonRelease, onTaker + QPoint(120, 0));
        EXPECT_TRUE(taker->log.isEmpty()) << taker->log.join(u';').toStdString();
        EXPECT_EQ(watch.presses, 2);
        manager->setIsEditingMode(false);

        QMenu *menu = widget->widgetControlMenu();
        ASSERT_TRUE(menu);
        pointer(native, QEvent::MouseButtonPress, onTaker, Qt::ControlModifier);
        EXPECT_TRUE(TestEventLoop::waitUntil([menu] { return menu->isVisible(); }));
        menu->hide();
        pointer(native, QEvent::MouseButtonRelease, onTaker, Qt::ControlModifier);
        EXPECT_TRUE(taker->log.filter(QStringLiteral("press")).isEmpty()) << taker->log.join(u';').toStdString();
        taker->log.clear();

        const int startsBefore = shell.editingStarts;
        doubleClick(native, onTaker);
        EXPECT_TRUE(taker->log.contains(QStringLiteral("double 20,10"))) << taker->log.join(u';').toStdString();
        EXPECT_EQ(shell.editingStarts, startsBefore) << "the content took the double click";
        doubleClick(native, offTaker);
        EXPECT_EQ(shell.editingStarts, startsBefore + 1) << "a double click the content leaves alone starts editing";
        taker->log.clear();

        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    }
}
