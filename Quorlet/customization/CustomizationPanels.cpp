/*
 * Turns an element's appearance config into a panel of editor rows and stacks such panels in a
 * scrolling column. setConfig stores the config and picks the open state, and buildRows then
 * creates one row for each key it can show. An edit runs from the row's callback through
 * valueChanged into the config and on to the delegate. Opening or closing a panel changes its
 * height, after which the column lays out its panels again. Row callbacks reach the panel through
 * guarded pointers.
 */
#include "customization/CustomizationPanels.h"

#include "appearance/WidgetElementAppereanceConfig.h"
#include "customization/CustomizationEvents.h"
#include "platform/NotificationCenter.h"
#include "uikit/ColorHex.h"
#include "uikit/QRLFont.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

using StorageType = WidgetElementAppereanceConfigStorageData::StorageType;

// ---------------------------------------------------------------- header

QuorletCustomizationHeaderView::QuorletCustomizationHeaderView(const QString &title, const QString &imageName,
                                                               std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setFixedHeight(rowHeight());
    m_label = new QLabel(capitalized(title), this);
    QFont f = QRLFont::systemFont(14, QFont::DemiBold);
    f.setFamily(QStringLiteral("SF Pro Display"));
    f.setWeight(QFont::DemiBold);
    m_label->setFont(f);
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(p);
    // Clicks on the title pass through to the widgets below, so the panel's own press handler can
    // open or close it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_action) {
        m_openButton = new EditorIconButton(QStringLiteral("chevronHeaderCustom"), this);
        connect(m_openButton, &QAbstractButton::clicked, this, [this] {
            if (m_action)
                m_action();
        });
    }
    m_headerIcon = new EditorIconButton(imageName, this);
    // changeToDefault is looked up at the click, not here, so the owner may assign it after
    // construction.
    connect(m_headerIcon, &QAbstractButton::clicked, this, [this] {
        if (changeToDefault)
            changeToDefault();
    });
}

// Only white space starts a new word, and the rest is lowered: "heLLO wORLD" becomes "Hello
// World", "top-LEFT" becomes "Top-left".
QString QuorletCustomizationHeaderView::capitalized(const QString &text)
{
    QString out = text;
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
            continue;
        }
        c = start ? c.toUpper() : c.toLower();
        start = false;
    }
    return out;
}

QString QuorletCustomizationHeaderView::title() const
{
    return m_label->text();
}

QString QuorletCustomizationHeaderView::imageName() const
{
    return m_headerIcon->imageName();
}

void QuorletCustomizationHeaderView::updateChevron(bool isOpen)
{
    if (!m_openButton)
        return;
    // A spin still running would go on writing its own angle, so it is stopped before the new one
    // starts.
    if (m_spin)
        m_spin->stop();
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(isOpen ? 0.0 : 180.0);
    anim->setEndValue(isOpen ? 180.0 : 0.0);
    anim->setDuration(300);
    QPointer<EditorIconButton> button(m_openButton);
    connect(anim, &QVariantAnimation::valueChanged, this, [button](const QVariant &v) {
        if (button)
            button->setRotation(v.toDouble());
    });
    m_spin = anim;
    // The end state is kept whatever happens to the animation.
    m_openButton->setRotation(isOpen ? 180.0 : 0.0);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuorletCustomizationHeaderView::resizeEvent(QResizeEvent *)
{
    const double W = width(), H = height();
    m_headerIcon->setGeometry(flippedFrame(0, 0, 24, 24, H));
    m_label->adjustSize();
    // The title starts 4 points after the 24-point icon and is centred on it: a label 18 high gets
    // y = (24 - 18) * 0.5 = 3.
    m_label->setGeometry(flippedFrame(28, (24 - m_label->height()) * 0.5, m_label->width(), m_label->height(), H));
    if (m_openButton)
        m_openButton->setGeometry(flippedFrame(W - 24, 0, 24, 24, H));
}

// ---------------------------------------------------------------- panel

WidgetBaseCustomizationView::WidgetBaseCustomizationView(QWidget *parent)
    : QWidget(parent)
{
    resize(56, 48);
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(CustomizationNames::didSelectFontViewChangeState), this,
        [this](const Notification &n) {
            const QVariant v = n.userInfo.value(QString::fromLatin1(CustomizationNames::selectFontViewState));
            // A missing or mistyped entry keeps the last state, so only a real Boolean turns hover
            // reports on or off.
            if (v.typeId() == QMetaType::Bool)
                m_isNeedChangeHoverState = v.toBool();
        },
        NotificationCenter::Delivery::MainThread);
}

bool WidgetBaseCustomizationView::isOpacityConfig(const WidgetElementAppereanceConfig &config)
{
    return config.storageType() == StorageType::opacity;
}

QString WidgetBaseCustomizationView::headerImage(const WidgetElementAppereanceConfig &config)
{
    const StorageType t = config.storageType();
    if (t == StorageType::shape || t == StorageType::progressShape)
        return QStringLiteral("shape header");
    if (t == StorageType::background)
        return QStringLiteral("background header");
    // A stock change config counts as a shape only with exactly two keys; with any other number it
    // gets the label image below.
    if (t == StorageType::stockChange && config.availableKeys().size() == 2)
        return QStringLiteral("shape header");
    return QStringLiteral("label header");
}

// Opacity panels start open, the others closed. No rows are made here: until buildRows runs, the
// stack still holds those of the previous config.
void WidgetBaseCustomizationView::setConfig(std::shared_ptr<WidgetElementAppereanceConfig> config)
{
    m_config = std::move(config);
    setIsOpen(m_config && isOpacityConfig(*m_config));
}

void WidgetBaseCustomizationView::setIsOpen(bool open)
{
    m_isOpen = open;
    // Posted before the rows are hidden, so a text field being edited can end its edit while it is
    // still on screen.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(CustomizationNames::didDeselectEditorTextField));
    applyOpenState();
}

double WidgetBaseCustomizationView::currentHeight() const
{
    return m_isOpen ? m_maxHeight : closedHeight();
}

void WidgetBaseCustomizationView::applyHeight()
{
    m_height = currentHeight();
    resize(width(), static_cast<int>(m_height));
}

// A closed panel shows just its header. An opacity panel has none, so it would show nothing if it
// were closed.
void WidgetBaseCustomizationView::applyOpenState()
{
    for (QWidget *view : std::as_const(m_stack)) {
        const bool isHeader = qobject_cast<QuorletCustomizationHeaderView *>(view) != nullptr;
        view->setVisible(m_isOpen || isHeader);
    }
    applyHeight();
}

void WidgetBaseCustomizationView::buildRows()
{
    for (QWidget *v : std::as_const(m_stack))
        v->deleteLater();
    m_stack.clear();
    m_rowsByKey.clear();
    m_header = nullptr;
    if (!m_config)
        return;
    const bool isDark = m_style;
    const bool opacity = isOpacityConfig(*m_config);
    QList<QWidget *> rows;
    QPointer<WidgetBaseCustomizationView> self(this);
    if (!opacity) {
        m_header = new QuorletCustomizationHeaderView(m_config->title(), headerImage(*m_config), [self] {
            if (self)
                self->toggleOpen();
        }, this);
        m_header->changeToDefault = [self] {
            if (self)
                self->headerIconPressed();
        };
        rows.append(m_header);
    }
    m_hasOpenButton = !opacity;
    // A key gets a row only when its value has the type its editor expects and, except for fonts,
    // a title exists. Otherwise it is passed over and leaves no gap in the stack.
    for (const ElementKey key : m_config->availableKeys()) {
        const QVariant value = m_config->value(key, isDark);
        const std::optional<QString> title = m_config->titleForKey(key);
        QWidget *row = nullptr;
        switch (key) {
        case ElementKey::foregroundColor:
        case ElementKey::fillColor:
        case ElementKey::strokeColor:
        case ElementKey::stockRed:
        case ElementKey::stockGreen:
            if (value.typeId() == QMetaType::QColor && title)
                row = new QuorletCustomizationColorView(value.value<QColor>(), *title, [self, key](const QColor &c) {
                    if (self)
                        self->valueChanged(QVariant::fromValue(c), key);
                }, this);
            break;
        case ElementKey::font:
            if (value.typeId() == QMetaType::QFont)
                row = new QuorletCustomizationFontView(value.value<QFont>(), [self, key](const QFont &f) {
                    if (self)
                        self->valueChanged(QVariant::fromValue(f), key);
                }, this);
            break;
        case ElementKey::isVisible:
            break;
        case ElementKey::cornerRaidus:
            // Both integer types are accepted: the editor hands back a qint64, which a QVariant
            // reports as LongLong, while other values may come as Int.
            if ((value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) && title) {
                auto *intRow = new QuorletCustomizationIntView(value.toLongLong(), 0, 16, *title, [self, key](qint64 n) {
                    if (self)
                        self->valueChanged(QVariant::fromValue(n), key);
                }, this);
                // The callback is stored in the row it refers to, so it holds a guarded pointer;
                // resetCornerRadius accepts null.
                QPointer<QuorletCustomizationIntView> weakRow(intRow);
                intRow->changeToDefault = [self, weakRow] {
                    if (self)
                        self->resetCornerRadius(weakRow.data());
                };
                row = intRow;
            }
            break;
        case ElementKey::opacity:
            if ((value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) && title) {
                auto *opacityRow = new QuorletCustomizationOpacityView(value.toLongLong(), 5, 100, [self, key](qint64 n) {
                    if (self)
                        self->valueChanged(QVariant::fromValue(n), key);
                }, this);
                opacityRow->changeToDefault = [self] {
                    if (self)
                        self->toggleDefault();
                };
                m_hasOpenButton = false;
                row = opacityRow;
            }
            break;
        }
        // Letting go of a slider tells the delegate that the edit has ended, separately from the
        // value changes reported by valueChanged. Font rows are not connected here.
        if (row) {
            CustomizationSlider *slider = nullptr;
            if (auto *r = qobject_cast<QuorletCustomizationColorView *>(row))
                slider = r->slider();
            else if (auto *r = qobject_cast<QuorletCustomizationIntView *>(row))
                slider = r->slider();
            else if (auto *r = qobject_cast<QuorletCustomizationOpacityView *>(row))
                slider = r->slider();
            if (slider)
                connect(slider, &CustomizationSlider::released, this, [self] {
                    if (self && self->m_delegate)
                        self->m_delegate->elementEditDidEnd();
                });
            m_rowsByKey.insert(key, row);
            rows.append(row);
        }
    }
    if (opacity) {
        m_maxHeight = 40;
    } else {
        double sum = 0;
        for (QWidget *r : std::as_const(rows))
            if (auto *e = dynamic_cast<QuorletCustomizationElementView *>(r))
                sum += e->rowHeight();
        // Gaps of 16 between the stacked rows, 28 fixed, plus the row heights: three rows whose
        // heights add up to 72 give 16 * 2 + 28 + 72 = 132.
        m_maxHeight = 16.0 * (rows.size() - 1) + 28 + sum;
    }
    m_stack = rows;
    for (QWidget *r : std::as_const(m_stack))
        r->show();
    applyOpenState();
    if (m_header)
        m_header->openButton()->setRotation(m_isOpen ? 180.0 : 0.0);
    // Called directly because a resize to the size the panel already has sends no event, and the
    // new rows would stay unplaced.
    resizeEvent(nullptr);
}

void WidgetBaseCustomizationView::valueChanged(const QVariant &value, ElementKey key)
{
    if (!m_config)
        return;
    // The config is written before the delegate hears of it, so the delegate reads the new value.
    // m_style selects which of the two appearances is changed.
    m_config->setValue(value, key, m_style);
    if (m_delegate) {
        m_delegate->elementConfigDidChange(m_config);
        m_delegate->elementKeyDidChange(key);
    }
}

// Resets the corner radius alone and leaves m_savedConfig untouched, so it is independent of
// toggleDefault. The delegate is told even when it has no default to offer; without a delegate
// nothing happens.
void WidgetBaseCustomizationView::resetCornerRadius(QuorletCustomizationIntView *row)
{
    if (!m_config)
        return;
    if (m_delegate) {
        if (const auto d = m_delegate->defaultConfig(m_config)) {
            const QVariant v = d->value(ElementKey::cornerRaidus, m_style);
            if (v.isValid()) {
                if (row)
                    row->update(v);
                m_config->setValue(v, ElementKey::cornerRaidus, m_style);
            }
        }
        m_delegate->elementConfigDidChange(m_config);
    }
}

// Switches between the user's values and the defaults, with m_savedConfig marking which side is
// showing. With a radius of 8 and a default of 4, the first call saves 8 and shows 4, the second
// restores 8 and drops the saved copy. Edits made in between are replaced by the saved values.
void WidgetBaseCustomizationView::toggleDefault()
{
    if (!m_config)
        return;
    if (m_savedConfig) {
        m_config->copyValues(*m_savedConfig, m_style);
        m_savedConfig.reset();
    } else if (m_delegate) {
        if (const auto d = m_delegate->defaultConfig(m_config)) {
            // The copy has to be deep and taken first, since the next line overwrites the values
            // in place.
            m_savedConfig = m_config->deepCopy();
            m_config->copyValues(*d, m_style);
        }
    }
    if (m_delegate)
        m_delegate->elementConfigDidChange(m_config);
    // Rows are found by their key: a key without a row (isVisible) must not
    // shift the values onto the wrong rows.
    for (const ElementKey key : m_config->availableKeys()) {
        const QVariant v = m_config->value(key, m_style);
        if (!v.isValid())
            continue;
        if (auto *row = dynamic_cast<QuorletCustomizationElementView *>(m_rowsByKey.value(key)))
            row->update(v);
    }
}

void WidgetBaseCustomizationView::headerIconPressed()
{
    toggleDefault();
    // Logged after the toggle because the text depends on its outcome: a saved copy now present
    // means the defaults were just applied.
    CustomizationEvents::log(QStringLiteral("Hover_icon_tap"),
                             {{QStringLiteral("number_tap"),
                               m_savedConfig ? QStringLiteral("First_tap") : QStringLiteral("Second_tap")}});
}

void WidgetBaseCustomizationView::toggleOpen()
{
    if (!m_hasOpenButton)
        return; // the opacity panel stays open
    setIsOpen(!m_isOpen);
    // The panel has already resized itself; the column must move its neighbours to match. Under
    // any other parent this step is skipped.
    if (auto *container = qobject_cast<EditorScrollContentView *>(parentWidget()))
        container->relayout();
    if (m_header)
        m_header->updateChevron(m_isOpen);
}

void WidgetBaseCustomizationView::resizeEvent(QResizeEvent *)
{
    const bool opacity = m_config && isOpacityConfig(*m_config);
    const QRect inner = opacity ? rect() : rect().adjusted(12, 12, -12, -12);
    int y = inner.top();
    for (QWidget *v : std::as_const(m_stack)) {
        // isHidden reflects an explicit hide, whereas isVisible would also be false while the
        // window is not yet shown and would leave the rows unplaced.
        if (v->isHidden())
            continue;
        const int h = dynamic_cast<QuorletCustomizationElementView *>(v)
                          ? dynamic_cast<QuorletCustomizationElementView *>(v)->rowHeight()
                          : v->height();
        v->setGeometry(inner.left(), y, std::max(0, inner.width()), h);
        // A row 24 high at y = 12 puts the next one at 12 + 24 + 16 = 52.
        y += h + 16;
    }
}

void WidgetBaseCustomizationView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorWithHexValue(0x272727));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

void WidgetBaseCustomizationView::mousePressEvent(QMouseEvent *event)
{
    // The header band (top 48 points) opens and closes the panel.
    if (m_hasOpenButton && event->position().y() < 48) {
        toggleOpen();
        event->accept();
        return;
    }
    // The toggle path above already posts this through setIsOpen, so only presses elsewhere need
    // it here.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(CustomizationNames::didDeselectEditorTextField));
    QWidget::mousePressEvent(event);
}

void WidgetBaseCustomizationView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Entering reports this panel's config and leaving reports null. If the flag turns false in
    // between, the leave goes unreported and the delegate keeps the last hovered element.
    if (m_isNeedChangeHoverState && m_delegate)
        m_delegate->elementHoverDidChange(m_config);
}

void WidgetBaseCustomizationView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_isNeedChangeHoverState && m_delegate)
        m_delegate->elementHoverDidChange(nullptr);
}

// ---------------------------------------------------------------- scroll view

DisablableScrollView::DisablableScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content widget sets its own size in relayout, so the scroll area must not stretch it.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
}

void DisablableScrollView::wheelEvent(QWheelEvent *event)
{
    if (m_isEnabledScroll)
        QScrollArea::wheelEvent(event);
    else
        event->accept();
}

EditorScrollContentView::EditorScrollContentView(QWidget *parent)
    : QWidget(parent)
{
}

QList<WidgetBaseCustomizationView *> EditorScrollContentView::elementViews() const
{
    QList<WidgetBaseCustomizationView *> out;
    for (QObject *child : children())
        if (auto *panel = qobject_cast<WidgetBaseCustomizationView *>(child))
            if (!panel->property("qrlRemoved").toBool())
                out.append(panel);
    return out;
}

DisablableScrollView *EditorScrollContentView::enclosingScrollView() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return qobject_cast<DisablableScrollView *>(area);
    return nullptr;
}

void EditorScrollContentView::setScrollEnabled(bool on)
{
    if (auto *scroll = enclosingScrollView())
        scroll->setIsEnabledScroll(on);
}

void EditorScrollContentView::relayout()
{
    // Resizing in here can lead back to this method, and the flag makes such a nested call return
    // at once.
    if (m_inRelayout)
        return;
    m_inRelayout = true;
    DisablableScrollView *scroll = enclosingScrollView();
    const double w = scroll ? panelWidth(scroll->width()) : 86;
    const QList<WidgetBaseCustomizationView *> panels = elementViews();
    // Starting at -4 cancels the gap after the last panel: heights 48 and 100 give -4 + 52 + 104 =
    // 152.
    double total = -4;
    for (auto *p : panels)
        total += p->currentHeight() + 4;
    if (panels.isEmpty())
        total = 0;
    const double S = scroll ? scroll->viewport()->height() : 0;
    double C = total, y0 = 0;
    // With a viewport of 200 and a total of 152, the content becomes 200 high and the first panel
    // starts at y = 48. The second then covers 100 to 200 and touches the top.
    if (scroll && S > total) {
        C = S;
        y0 = S - total;
    }
    // Read before the resize, which can change the scroll bar's range and with it the value.
    const int scrollValue = scroll ? scroll->verticalScrollBar()->value() : 0;
    resize(scroll ? static_cast<int>(std::max(0.0, w)) : std::max(width(), 86), static_cast<int>(std::ceil(C)));
    // y grows upward here: the first panel lies lowest; spare height stays at the bottom.
    double y = y0;
    for (auto *p : panels) {
        const double h = p->currentHeight();
        p->setGeometry(flippedFrame(0, y, w, h, C));
        y += h + 4;
    }
    // Panels above an opened or closed one keep their place from the top, so
    // the scroll position stays what it was.
    if (scroll)
        scroll->verticalScrollBar()->setValue(scrollValue);
    m_oldHeight = C;
    m_inRelayout = false;
}
