/*
 * Shows one fan's speed and load either in a content view made for the layout's name or, for
 * FANWindow8, in widgets found by name and written here. windowDidLoad() starts following the
 * window's visibility and writes the first values; later samples arrive in
 * fanViewModelDidUpdateValues(), which has one branch for a reading and one for none.
 * updateAppereance() sets the plain colours and then runs that update again, because the load
 * colours have to go on last.
 */
#include "widgets/fan/FANWindow.h"

#include "appearance/ViewPainting.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "uikit/Localization.h"
#include "widgets/common/DiskInfoLine.h"
#include "widgets/common/LoadMath.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/fan/FanViews.h"

FANWindow::FANWindow(const QString &nibName, std::unique_ptr<FAN_ViewModel> viewModel,
                     BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

FANWindow::~FANWindow()
{
    // The view model is a member and still alive here; with the delegate cleared, nothing it does
    // during its own destruction can call back into a half-destroyed window.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &FANWindow::layoutNames()
{
    return FanLayouts::table().names();
}

void FANWindow::setFanContentView(FanContentView *view)
{
    m_fanContentView = view;
    if (view)
        view->setDatasource(this, this);
}

WidgetContentView *FANWindow::makeContentView()
{
    // A null from the table means that the name has no content class; a name that also fails the
    // test below ends in a null view.
    if (FanContentView *view = FanLayouts::table().make(nibName())) {
        setFanContentView(view);
        return view;
    }
    if (nibName() == QLatin1String("FANWindow8")) {
        WidgetContentView *layout = FanLayouts::makeLayout8();
        bindOutlets(layout);
        return layout;
    }
    return nullptr;
}

void FANWindow::bindOutlets(QWidget *root)
{
    // T is the widget class taken from the outlet's own QPointer type. findChild() searches the
    // whole tree and gives null unless a widget has both that name and that class; the outlet is
    // then empty and later writes skip it.
    auto find = [root](auto &outlet, const char *name) {
        using T = std::remove_pointer_t<decltype(outlet.data())>;
        outlet = root->findChild<T *>(QLatin1String(name));
    };
    find(funLoadValueLabel, "funLoadValueLabel");
    find(percentLabel, "percentLabel");
    find(fanLoadLabel, "fanLoadLabel");
    find(fanSpeedLabel, "fanSpeedLabel");
    find(fanRPMLabel, "fanRPMLabel");
    find(fanLabel, "fanLabel");
    find(fanLabel5, "fanLabel5");
    find(backgroundProgressLine, "backgroundProgressLine");
    find(fanProgressView, "fanProgressView");
    find(borderLine, "borderLine");
    find(noDataView, "noDataView");
    find(borderView, "borderView");
    find(fanView, "fanView");
    find(progressLine, "progressLine");
    find(progressLine7, "progressLine7");
}

void FANWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    if (auto *vm = m_viewModel.get())
        SharedSampler::followWindow(widgetWindow(), vm, [vm](bool shown) { vm->setShown(shown); });
    // The view model takes its first sample in its constructor, before a delegate is set, so the
    // window has to fetch those values itself.
    fanViewModelDidUpdateValues();
}

void FANWindow::setAlphaForNonAvailableLabel(float alpha)
{
    m_alphaForNonAvailableLabel = alpha;
    // While a reading is shown the value is only stored; it is applied at the next update without
    // one.
    if (!m_viewModel || !m_viewModel->isAvailable())
        setLabelsAlpha(alpha);
}

void FANWindow::setLabelsAlpha(double alpha)
{
    for (QWidget *w : {static_cast<QWidget *>(fanLoadLabel.data()), static_cast<QWidget *>(fanSpeedLabel.data()),
                       static_cast<QWidget *>(fanRPMLabel.data()), static_cast<QWidget *>(fanLabel.data()),
                       static_cast<QWidget *>(fanLabel5.data())})
        if (w)
            ViewPainting::setAlphaValue(w, alpha);
}

namespace {
void setAlpha(QWidget *w, double alpha)
{
    if (w)
        ViewPainting::setAlphaValue(w, alpha);
}

void setText(ValueLabel *label, const QString &text)
{
    if (label)
        label->setText(text);
}
} // namespace

void FANWindow::fanViewModelDidUpdateValues()
{
    if (m_fanContentView)
        m_fanContentView->updateValuesWithViewModel(m_viewModel.get());
    // Both branches below dereference the optional, so it has to hold at least an empty text.
    if (!m_aditionalText)
        m_aditionalText = QString();
    const QString word = Localization::localized(QStringLiteral("FAN"));
    if (m_viewModel && m_viewModel->isAvailable()) {
        const float load = m_viewModel->fanLoad();
        // A load that is not finite (a spinning fan without a known maximum)
        // shows no number, empty gauges and the colours of 0 %.
        const float shown = FanContentView::shownLoad(load);
        if (progressLine7)
            progressLine7->setPercent(shown);
        setLabelsAlpha(1.0);
        setAlpha(backgroundProgressLine, 0.3);
        setAlpha(fanProgressView, 1.0);
        setAlpha(funLoadValueLabel, 1.0);
        setAlpha(percentLabel, 1.0);
        // This has to follow setLabelsAlpha(1.0), which also sets fanLabel; in the other order the
        // label would end at 1.0.
        setAlpha(fanLabel, 0.6);
        setAlpha(fanView, 1.0);
        if (noDataView)
            noDataView->hide();
        const std::optional<qint64> p = LoadMath::wholePercent(load);
        const QString number = FanContentView::percentNumber(load);
        if (progressLine)
            progressLine->setFillPercentRate(shown);
        // One arg() call inserts all the texts, so a place marker inside an inserted text is not
        // replaced in turn. With the word FAN, no additional text and the number 45 the label
        // reads FAN 45 %.
        setText(fanLoadLabel, m_hideFanLabel ? QStringLiteral("%1%2 %").arg(*m_aditionalText, number)
                                             : QStringLiteral("%1%2 %3 %").arg(word, *m_aditionalText, number));
        setText(fanSpeedLabel, FanContentView::speedText(m_viewModel->fanSpeed()));
        setText(funLoadValueLabel, number);
        if (fanProgressView) {
            // A whole percent of 70 gives highLoadColor() and 69 gives currentColor(); a load
            // without a whole percent counts as 0.
            const QColor colour = p.value_or(0) > 69 ? highLoadColor() : currentColor();
            fanProgressView->setContentTintColor(colour);
            if (percentLabel)
                percentLabel->setTextColor(colour);
            if (funLoadValueLabel)
                funLoadValueLabel->setTextColor(colour);
            // The mask stays attached at every load (it is never taken off below 70 %).
            fanProgressView->setMaskWidth(shown);
        }
        return;
    }
    setText(fanLoadLabel, m_hideFanLabel ? QStringLiteral("%1 - %").arg(*m_aditionalText)
                                         : QStringLiteral("%1%2 - %").arg(word, *m_aditionalText));
    setText(fanSpeedLabel, QStringLiteral("-"));
    if (noDataView)
        noDataView->show();
    // An alpha of 0 counts as not set. The 0.7 is stored, so alphaForNonAvailableLabel() returns
    // it from then on.
    if (m_alphaForNonAvailableLabel == 0)
        m_alphaForNonAvailableLabel = 0.7f;
    setLabelsAlpha(m_alphaForNonAvailableLabel);
    setText(funLoadValueLabel, QStringLiteral("--"));
    if (progressLine7)
        progressLine7->setPercent(-1);
    setAlpha(funLoadValueLabel, 0.5);
    setAlpha(backgroundProgressLine, 0);
    setAlpha(fanProgressView, 0);
    setAlpha(percentLabel, 0.5);
    setAlpha(fanLabel, 0.3);
    setAlpha(fanView, 0.75);
}

void FANWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    const QColor colour = currentColor();
    if (m_fanContentView)
        m_fanContentView->updateAppereanceWithIsWhite(isWhite(), colour);
    // borderView is bound as a plain QWidget; it is coloured only if it is a WidgetShapeColorView,
    // and an empty outlet fails the cast as well.
    if (auto *shape = dynamic_cast<WidgetShapeColorView *>(borderView.data()))
        shape->setShapeColor(colour);
    for (ValueLabel *l : {fanLoadLabel.data(), fanSpeedLabel.data(), fanRPMLabel.data()})
        if (l)
            l->setTextColor(colour);
    if (progressLine) {
        progressLine->setFillColor(colour);
        progressLine->setBackColor(colour);
    }
    for (ValueLabel *l : {fanLabel.data(), fanLabel5.data()})
        if (l)
            l->setTextColor(colour);
    if (auto *shape = dynamic_cast<WidgetShapeColorView *>(borderLine.data())) {
        shape->setShapeColor(colour);
        ViewPainting::setAlphaValue(borderLine, 0.5);
    }
    // With a tick strip and a reading, the update at the end replaces this colour; at 75 % both
    // labels end in highLoadColor().
    for (ValueLabel *l : {percentLabel.data(), funLoadValueLabel.data()})
        if (l)
            l->setTextColor(colour);
    if (backgroundProgressLine)
        backgroundProgressLine->setContentTintColor(colour);
    if (progressLine7) {
        progressLine7->setColor(isWhite() ? QColor(Qt::white) : QColor(Qt::black));
        progressLine7->setIsWhite(isWhite());
    }
    // The load colours of the tick strip depend on the form's colour too.
    fanViewModelDidUpdateValues();
}

void registerFanWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::Fan),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        if (!FANWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        // Without a manager the view model gets a null fan manager, so isAvailable() stays false
        // and the labels show dashes.
        FAN_Manager *fans = ctx.manager ? ctx.manager->fanManager() : nullptr;
        auto viewModel = std::make_unique<FAN_ViewModel>(fans);
        return std::make_unique<FANWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
