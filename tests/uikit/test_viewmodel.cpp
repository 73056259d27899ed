/*
 * Checks how a view model reaches its delegate and how widgets are built from registered names.
 * The model looks its delegate up by interface type at each tick, so a missing, destroyed or
 * unrelated delegate turns the call into nothing. The layout registry is one shared object, so
 * names added here stay visible to later code in the process until they are unregistered.
 */
#include "uikit/BaseViewModel.h"
#include "uikit/LayoutRegistry.h"
#include "uikit/QRLView.h"
#include "uikit/ViewModelDelegates.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {
class FakeCPUWindow : public QObject, public CPUViewModelDelegate
{
public:
    int updates = 0;
    void cpuViewModelDidUpdateData() override { ++updates; }
};

class CPUViewModel : public BaseViewModel
{
public:
    void tick()
    {
        // The lookup gives null both without a delegate and for one of another interface, so this
        // single check covers both cases.
        if (auto *d = delegateAs<CPUViewModelDelegate>())
            d->cpuViewModelDidUpdateData();
    }
};
} // namespace

TEST(BaseViewModel, HoldsItsDelegateWeakly)
{
    CPUViewModel model;
    EXPECT_EQ(model.delegate(), nullptr);
    model.tick(); // no delegate: dropped
    {
        // The inner scope destroys the window before the model, which is what exercises the weak
        // hold.
        FakeCPUWindow window;
        model.setDelegate(&window);
        model.tick();
        EXPECT_EQ(window.updates, 1);
        EXPECT_EQ(model.delegate(), static_cast<BaseViewModelDelegate *>(&window));
    }
    EXPECT_EQ(model.delegate(), nullptr); // released delegate answers none
    model.tick();                         // and calls are dropped
}

TEST(BaseViewModel, DelegateOfAnotherKindIsNotCalled)
{
    class Other : public WeatherViewModelDelegate
    {
    public:
        void weatherDidUpdate() override {}
    } other;
    CPUViewModel model;
    model.setDelegate(&other);
    EXPECT_NE(model.delegate(), nullptr);
    EXPECT_EQ(model.delegateAs<CPUViewModelDelegate>(), nullptr);
}

TEST(LayoutRegistry, BuildsByNameAndReportsUnknownNames)
{
    auto &registry = LayoutRegistry::shared();
    ASSERT_TRUE(registry.registerBuilder(QStringLiteral("TestLayout1"), [](QWidget *parent) {
        auto *v = new QRLView(parent);
        v->setObjectName(QStringLiteral("built"));
        return v;
    }));
    // A null name and an empty builder are both refused at registration, before any build can meet
    // them.
    EXPECT_FALSE(registry.registerBuilder(QString(), [](QWidget *) { return nullptr; }));
    EXPECT_FALSE(registry.registerBuilder(QStringLiteral("x"), {}));
    EXPECT_TRUE(registry.contains(QStringLiteral("TestLayout1")));

    QWidget parent;
    QString error;
    QWidget *w = registry.build(QStringLiteral("TestLayout1"), &parent, &error);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(w->parentWidget(), &parent);
    // Each build makes a new widget, here a second child of the same parent.
    EXPECT_NE(registry.buildAs<QRLView>(QStringLiteral("TestLayout1"), &parent), nullptr);
    EXPECT_EQ(registry.buildAs<QAbstractButton>(QStringLiteral("TestLayout1"), &parent, &error), nullptr);

    // Unknown names, including ones that look like file paths, are errors.
    for (const QString &name : {QStringLiteral("NoSuchLayout"), QStringLiteral("../../etc/passwd"), QString()}) {
        error.clear();
        EXPECT_EQ(registry.build(name, &parent, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
    // Registration cannot foresee a null result, so this failure shows up only in build, with its
    // own error text.
    registry.registerBuilder(QStringLiteral("Empty"), [](QWidget *) { return nullptr; });
    EXPECT_EQ(registry.build(QStringLiteral("Empty"), nullptr, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("built nothing")));
    registry.unregisterBuilder(QStringLiteral("Empty"));
    registry.unregisterBuilder(QStringLiteral("TestLayout1"));
    EXPECT_FALSE(registry.contains(QStringLiteral("TestLayout1")));
}
