/*
 * Shows a searchable font list over a window and remembers the fonts chosen last. show() covers
 * the window with a transparent layer and puts the list on it; the search text and the recent
 * fonts decide what rows() returns, and reload() fills the table from that. A click reaches
 * select(), which updates and stores the recents, calls didSelectFont and reloads, leaving the
 * list open. A press on the layer posts the state change and removes both.
 */
#include "customization/EditorFontListView.h"

#include "appearance/FontList.h"
#include "appearance/FontResolver.h"
#include "customization/CustomizationEvents.h"
#include "customization/CustomizationRows.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "uikit/ColorHex.h"
#include "uikit/ImageHelpers.h"
#include "uikit/QRLFont.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The transparent layer behind the list: a press on it closes the list.
class EditorFontListViewParent : public QWidget
{
public:
    explicit EditorFontListViewParent(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(CustomizationNames::didSelectFontViewChangeState),
                                                 nullptr,
                                                 {{QString::fromLatin1(CustomizationNames::selectFontViewState), true}});
        hide();
        // The list is a child of this layer and is destroyed with it. Deletion is deferred because
        // this handler is still running on the object.
        deleteLater();
    }
};

QString familyOf(const QFont &font)
{
    return QuorletCustomizationFontView::familyName(font);
}

QList<QFont> offeredFonts()
{
    QList<QFont> fonts;
    const FontList &list = FontList::shared();
    for (const QString &family : list.familyList())
        if (const auto f = list.font(family))
            fonts.append(*f);
    return fonts;
}

} // namespace

EditorFontListView::EditorFontListView(std::optional<QList<QFont>> allFonts, QWidget *parent)
    : QWidget(parent)
    , m_allFonts(allFonts ? *allFonts : offeredFonts())
{
    const QVariant stored = UserDefaults::standard().objectForKey(QString::fromLatin1(CustomizationNames::lastUsedFontsKey));
    if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList) {
        // One entry that is not a string discards the whole stored list, while a name that gives
        // no font is just left out. The stored order, oldest first, is kept.
        const QVariantList names = stored.toList();
        bool allStrings = true;
        for (const QVariant &v : names)
            allStrings = allStrings && v.typeId() == QMetaType::QString;
        if (allStrings)
            for (const QVariant &v : names)
                if (const auto f = FontResolver::fontForName(v.toString(), 14))
                    m_lastUsedFonts.append(*f);
    }

    setAttribute(Qt::WA_StyledBackground, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setStyleSheet(QStringLiteral(
        "QLineEdit { background-color: #343434; color: white; border: none; border-radius: 8px; padding: 4px 8px; }"));
    layout->addWidget(m_searchField);
    m_table = new QListWidget(this);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setStyleSheet(QStringLiteral(
        "QListWidget { background: transparent; color: white; outline: none; }"
        "QListWidget::item { height: 24px; padding-left: 4px; }"
        "QListWidget::item:hover { background-color: rgba(255,255,255,20); border-radius: 6px; }"
        "QListWidget::item:selected { background: transparent; color: white; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    layout->addWidget(m_table, 1);
    m_emptyView = new QLabel(QStringLiteral("No fonts found"), this);
    m_emptyView->setAlignment(Qt::AlignCenter);
    m_emptyView->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
    m_emptyView->hide();
    layout->addWidget(m_emptyView, 1);

    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) { setFilterText(text); });
    // reload() also moves the current row while it clears and fills the table; without the flag
    // that could choose a font nobody clicked.
    connect(m_table, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_reloading && row >= 0)
            select(row);
    });
    reload();
}

QRect EditorFontListView::frameForAnchor(const QRect &anchor, int windowHeight)
{
    // Placed with its top at the anchor's top (y-up: maxY - 389), kept 8
    // points inside the window when that would leave it.
    const int anchorTopYUp = windowHeight - anchor.top();
    // Normally the window height cancels out and the returned top is anchor.top(). With y set to
    // 8, the list's bottom edge sits 8 points above the window's bottom instead.
    int y = anchorTopYUp - kHeight;
    if (y < 0)
        y = 8;
    return QRect(anchor.left() - 24, windowHeight - y - kHeight, kWidth, kHeight);
}

EditorFontListView *EditorFontListView::show(QWidget *anchor, const QString &family,
                                             std::function<void(const QFont &)> didSelectFont)
{
    if (!anchor)
        return nullptr;
    QWidget *window = anchor->window();
    if (!window)
        return nullptr;
    // The window owns the layer and the layer owns the list, so the returned pointer is good only
    // until the layer is pressed or the window is destroyed.
    auto *overlay = new EditorFontListViewParent(window);
    overlay->setGeometry(window->rect());
    auto *list = new EditorFontListView(std::nullopt, overlay);
    const QRect anchorInWindow(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
    QRect frame = frameForAnchor(anchorInWindow, window->height());
    // Kept inside the window sideways as well, 8 points from its edges.
    frame.moveLeft(std::clamp(frame.left(), 8, std::max(8, window->width() - kWidth - 8)));
    list->setGeometry(frame);
    auto *shadow = new QGraphicsDropShadowEffect(list);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 12);
    list->setGraphicsEffect(shadow);
    list->m_currentFontFamily = family.isEmpty() ? std::nullopt : std::optional<QString>(family);
    list->didSelectFont = std::move(didSelectFont);
    // The constructor filled the table before the current family was known; filling it again puts
    // the checkmark in place.
    list->reload();
    overlay->show();
    overlay->raise();
    list->m_searchField->setFocus();
    return list;
}

void EditorFontListView::setFilterText(const QString &text)
{
    m_filterText = text.toLower();
    reload();
}

// reload() and select() both index into this list, so a table row matches its font only while the
// filter and the recents are unchanged between them. A nullopt entry is the separator. A filter
// leaves out the recents and the separator; without one, a recent font can appear twice, at the
// top and in the full list.
QList<std::optional<QFont>> EditorFontListView::rows() const
{
    QList<std::optional<QFont>> out;
    if (!m_filterText.isEmpty()) {
        for (const QFont &f : m_allFonts) {
            const QString family = familyOf(f);
            if (!family.isEmpty() && family.toLower().contains(m_filterText))
                out.append(f);
        }
        return out;
    }
    if (!m_lastUsedFonts.isEmpty()) {
        for (auto it = m_lastUsedFonts.crbegin(); it != m_lastUsedFonts.crend(); ++it)
            out.append(*it);
        out.append(std::nullopt);
    }
    for (const QFont &f : m_allFonts)
        out.append(f);
    return out;
}

bool EditorFontListView::isEmptyViewShown() const
{
    // isHidden() reports the label's own state, so the answer holds even before the list is on
    // screen, when isVisible() would be false.
    return !m_emptyView->isHidden();
}

void EditorFontListView::reload()
{
    m_reloading = true;
    m_table->clear();
    const QList<std::optional<QFont>> entries = rows();
    for (const std::optional<QFont> &entry : entries) {
        auto *item = new QListWidgetItem(m_table);
        item->setSizeHint(QSize(0, 24));
        if (!entry) {
            item->setFlags(Qt::NoItemFlags);
            item->setData(Qt::UserRole, QStringLiteral("separator"));
            // The 1-point bar at 4 leaves 4 points above and below it in these 9.
            item->setSizeHint(QSize(0, 9));
            auto *line = new QWidget();
            line->setStyleSheet(QStringLiteral("background: transparent;"));
            auto *bar = new QWidget(line);
            bar->setStyleSheet(QStringLiteral("background-color: rgba(255,255,255,25);"));
            bar->setGeometry(4, 4, EditorFontListView::kWidth - 40, 1);
            m_table->setItemWidget(item, line);
            continue;
        }
        const QString family = familyOf(*entry);
        item->setText(family.isEmpty() ? QStringLiteral("Unknown") : family);
        item->setFont(QRLFontSize::withSize(*entry, 14));
        // With no current family, the checkmark goes to fonts whose family name is empty, the ones
        // shown as "Unknown".
        const bool selected = m_currentFontFamily ? (family == *m_currentFontFamily) : family.isEmpty();
        if (selected)
            item->setIcon(QIcon(QPixmap::fromImage(QRLImage::named(QStringLiteral("checkmark"), QSize(14, 14)))));
        item->setData(Qt::UserRole + 1, selected);
    }
    // With no current row, a later click on a font counts as a change and reaches select(), even
    // if it is the one chosen last.
    m_table->setCurrentRow(-1);
    m_reloading = false;
    const bool empty = entries.isEmpty();
    m_emptyView->setVisible(empty);
    m_table->setVisible(!empty);
}

void EditorFontListView::select(int row)
{
    // Taken before the recents change, because rows() includes them and the row number refers to
    // the table as shown.
    const QList<std::optional<QFont>> entries = rows();
    if (row < 0 || row >= entries.size() || !entries[row])
        return;
    const QFont chosen = *entries[row];
    const QString name = FontResolver::postScriptName(chosen);
    int found = -1;
    for (int i = 0; i < m_lastUsedFonts.size(); ++i)
        if (FontResolver::postScriptName(m_lastUsedFonts[i]) == name) {
            found = i;
            break;
        }
    // The newest font sits at the end: choosing A in [A, B, C] gives [B, C, A], which rows() shows
    // as A, C, B. Only a new font can push the list past kMaxRecent, and then the oldest goes from
    // the front.
    if (found < 0) {
        m_lastUsedFonts.append(QRLFontSize::withSize(chosen, 14));
        while (m_lastUsedFonts.size() > kMaxRecent)
            m_lastUsedFonts.removeFirst();
    } else {
        m_lastUsedFonts.removeAt(found);
        m_lastUsedFonts.append(QRLFontSize::withSize(chosen, 14));
    }
    QStringList names;
    for (const QFont &f : std::as_const(m_lastUsedFonts))
        names.append(FontResolver::postScriptName(f));
    UserDefaults::standard().setObject(QString::fromLatin1(CustomizationNames::lastUsedFontsKey), names);
    m_currentFontFamily = familyOf(chosen);
    // reload() still runs after the callback, so the callback must not delete this view directly.
    if (didSelectFont)
        didSelectFont(chosen);
    reload();
}

void EditorFontListView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorWithHexValue(0x272727));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}
