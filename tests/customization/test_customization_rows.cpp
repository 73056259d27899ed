// The editor rows and panels of the customisation window, offscreen: the value
// field's parsing, clamping and typing filter, the colour row's hide button,
// panel building per config kind, the default toggle on a config that has a
// key without a row, and the recent fonts of the font list.
#include "appearance/FontList.h"
#include "appearance/FontResolver.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "customization/CustomizationEvents.h"
#include "customization/CustomizationPanels.h"
#include "customization/CustomizationRows.h"
#include "customization/EditorFieldTextField.h"
#include "customization/EditorFontListView.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/FontRegistry.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using Format = EditorFieldTextField::EditorFormat;

// Each case gets a fresh field, so nothing carries over: the text replaces the value set before
// it, then commit must leave the clamped number, its normalised text, exactly one action and a
// field that is out of editing.
TEST(EditorValueField, CommitClampsParsesAndSendsItsAction)
{
    struct Case
    {
        Format format;
        qint64 before;
        const char *typed;
        // Without a minimum the floor is 0, which is why "-5" ends as 0. The ceiling follows the
        // format: 20 becomes 16 for int_, and 250% becomes 100 for percentage.
        std::optional<qint64> minimum;
        qint64 value;
        const char *text;
    };
    // Text that yields no number keeps the earlier value instead of being clamped: the empty
    // string and the twenty-digit number, too large for qint64, both leave 9, not 0 or 16. The
    // percent sign is optional on input and put back on output, so "3" with a minimum of 5 reads
    // "5%".
    const Case cases[] = {
        {Format::percentage, 50, "7%", std::nullopt, 7, "7%"},
        {Format::int_, 3, "20", std::nullopt, 16, "16"},
        {Format::int_, 3, "007", std::nullopt, 7, "7"},
        {Format::percentage, 40, "250%", std::nullopt, 100, "100%"},
        {Format::percentage, 100, "abc%", std::nullopt, 100, "100%"},
        {Format::int_, 9, "-5", std::nullopt, 0, "0"},
        {Format::int_, 9, "+8", std::nullopt, 8, "8"},
        {Format::int_, 9, "", std::nullopt, 9, "9"},
        {Format::int_, 9, "99999999999999999999", std::nullopt, 9, "9"},
        // The opacity field keeps the slider's minimum: a typed 0 never hides the widget.
        {Format::percentage, 80, "0%", 5, 5, "5%"},
        {Format::percentage, 80, "3", 5, 5, "5%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EditorFieldTextField field;
        field.setFormat(c.format);
        field.setMinimumValue(c.minimum);
        field.setEditorValue(c.before);
        int actions = 0;
        QObject::connect(&field, &EditorFieldTextField::committed, [&] { ++actions; });
        field.setEditable(true);
        field.setText(QString::fromLatin1(c.typed));
        field.commit();
        EXPECT_EQ(field.editorValue(), c.value);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.text));
        // The action is sent even when the value did not change, as with the empty text that stays
        // at 9. A listener that cares only about real changes has to compare for itself.
        EXPECT_EQ(actions, 1);
        EXPECT_FALSE(field.isEditable());
    }
}

TEST(EditorValueField, ArrowsStepWithoutActionAndTheDeselectNotificationCommitsOnlyWhileEditing)
{
    EditorFieldTextField field;
    int actions = 0;
    QObject::connect(&field, &EditorFieldTextField::committed, [&] { ++actions; });
    field.setEditorValue(0);
    field.setEditable(true);
    // The value already sits at the floor of 0, so stepping down must leave it there.
    field.step(-1);
    EXPECT_EQ(field.editorValue(), 0);
    field.step(+1);
    EXPECT_EQ(field.editorValue(), 1);
    // Both steps changed or tried to change the value while editing, yet nothing is reported until
    // a commit.
    EXPECT_EQ(actions, 0);

    const QString name = QString::fromLatin1(CustomizationNames::didDeselectEditorTextField);
    field.setText(QStringLiteral("12"));
    // The expectations follow with no event loop in between, so the notification has to reach the
    // field, and the field has to commit, before post returns.
    NotificationCenter::defaultCenter().post(name);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(field.editorValue(), 12);
    // The first post ended the editing, so this one finds nothing to commit and the count stays at
    // 1. Without that check each deselect would repeat the action.
    NotificationCenter::defaultCenter().post(name); // idle now
    EXPECT_EQ(actions, 1);
}

TEST(EditorValueField, TypingFilterDropsTheStrayCharacter)
{
    struct Case
    {
        const char *typed;
        Format format;
        const char *kept;
    };
    // The filter only removes characters and does no range check: "-3" passes here, and it is
    // commit that later raises a negative number to the floor. Text with nothing usable, such as
    // "x", becomes empty.
    const Case cases[] = {
        {"12a", Format::int_, "12"},  {"5a%", Format::percentage, "5%"}, {"45%", Format::percentage, "45%"},
        {"", Format::int_, ""},       {"-3", Format::int_, "-3"},        {"5%a", Format::percentage, "5%%"},
        {"x", Format::int_, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditorFieldTextField::filtered(QString::fromLatin1(c.typed), c.format), QString::fromLatin1(c.kept))
            << c.typed;
}

TEST(ColorRow, SwatchSliderFieldAndTheHideButton)
{
    QList<QColor> reported;
    // The starting alpha of 0.5 has to show up in both controls: the slider works in fractions
    // from the colour, the field in whole percent.
    QuorletCustomizationColorView row(QColor::fromRgbF(1, 0, 0, 0.5f), QStringLiteral("Text color"),
                                      [&](const QColor &c) { reported.append(c); });
    EXPECT_NEAR(row.slider()->value(), 0.5, 0.0001);
    EXPECT_EQ(row.field()->text(), QStringLiteral("50%"));

    struct Step
    {
        const char *what;
        std::function<void()> act;
        double alpha;
        const char *image;
    };
    auto alpha = [&] { return row.currentColor().alphaF(); };
    // This sets the opacity that the first hide must remember; the second step expects 0.7 back,
    // not the 0.5 the row was built with.
    row.setCurrentColor(QColor::fromRgbF(1, 0, 0, 0.7f));
    // The steps share one row and depend on their order, because forceOpacity toggles: it hides a
    // visible colour and shows a hidden one. Dragging the slider to 0 counts as hidden too, so the
    // button's image changes without a press and the next press shows the colour.
    const Step steps[] = {
        {"hide", [&] { row.forceOpacity(); }, 0.0, "customization_opacity_close"},
        {"show gives 0.7 back", [&] { row.forceOpacity(); }, 0.7, "customization_opacity"},
        {"slider to 0", [&] { row.changeOpacity(0); }, 0.0, "customization_opacity_close"},
        // After one hide-and-show the remembered opacity is 0: the button still shows the colour.
        {"show after a cycle", [&] { row.forceOpacity(); }, 1.0, "customization_opacity"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        const int before = reported.size();
        s.act();
        // The tolerance is about one step of an 8-bit alpha channel, 1/255, so rounding in the
        // colour does not fail the test.
        EXPECT_NEAR(alpha(), s.alpha, 0.004);
        EXPECT_EQ(row.hideButton()->imageName(), QString::fromLatin1(s.image));
        // Comparing with the count taken just before the action shows that each step reports once,
        // so a change that moves slider, field and button together must not call back several
        // times.
        EXPECT_EQ(reported.size(), before + 1);
    }

    // A colour that arrived transparent comes back opaque; typing the value shown reports nothing.
    QuorletCustomizationColorView clear(QColor::fromRgbF(0, 0, 1, 0), QStringLiteral("Fill"), [&](const QColor &c) {
        reported.append(c);
    });
    clear.forceOpacity();
    EXPECT_NEAR(clear.currentColor().alphaF(), 1.0, 0.0001);
    // Taken after forceOpacity, which may report on its own, so that only the commit below is
    // measured. The field still sends its action for an unchanged value; the row has to swallow
    // it.
    const int before = reported.size();
    clear.field()->setText(QStringLiteral("100%"));
    clear.field()->commit();
    EXPECT_EQ(reported.size(), before);

    // A picked hue keeps the slider's opacity.
    clear.changeOpacity(0.4);
    // The colour passed in is fully opaque, so an alpha of 0.4 afterwards shows that only its hue
    // was taken.
    clear.colorDidChange(QColor(Qt::red));
    EXPECT_EQ(clear.currentColor().red(), 255);
    EXPECT_NEAR(clear.currentColor().alphaF(), 0.4, 0.004);
}

// A config with a key that gets no row (isVisible) before the keys that do.
class VisibleFirstConfig final : public WidgetElementAppereanceConfig
{
public:
    // In both arrays index 0 holds the dark look and index 1 the light one; every access through
    // isDark relies on this order.
    VisibleFirstConfig(QColor colorDark, QColor colorLight, qint64 cornerDark, qint64 cornerLight)
        : m_color{colorDark, colorLight}, m_corner{cornerDark, cornerLight}
    {
        setTitle(QStringLiteral("badge"));
    }
    void apply(QWidget *, bool) const override {}
    // A value is stored only if its variant type matches exactly. A plain int for the corner, or
    // any value for isVisible, is silently ignored.
    void setValue(const QVariant &v, ElementKey key, bool isDark) override
    {
        if (key == ElementKey::foregroundColor && v.typeId() == QMetaType::QColor)
            m_color[isDark ? 0 : 1] = v.value<QColor>();
        if (key == ElementKey::cornerRaidus && v.typeId() == QMetaType::LongLong)
            m_corner[isDark ? 0 : 1] = v.toLongLong();
    }
    QVariant value(ElementKey key, bool isDark) const override
    {
        switch (key) {
        case ElementKey::isVisible: return true;
        case ElementKey::foregroundColor: return m_color[isDark ? 0 : 1];
        // The explicit qint64 makes the variant a LongLong, the one type setValue accepts for this
        // key, so a value read here can be written back.
        case ElementKey::cornerRaidus: return QVariant::fromValue<qint64>(m_corner[isDark ? 0 : 1]);
        default: return {};
        }
    }
    // Every key has a title, isVisible included, so the missing row for that key cannot be put
    // down to a missing title.
    std::optional<QString> titleForKey(ElementKey) const override { return QStringLiteral("Row"); }
    QList<ElementKey> availableKeys() const override
    {
        // The key without a row comes first on purpose: it shifts the positions, so the first row
        // belongs to the second key. Code that pairs rows and keys by index would hand the colour
        // row the value of isVisible.
        return {ElementKey::isVisible, ElementKey::foregroundColor, ElementKey::cornerRaidus};
    }
    void randomize(bool) override {}
    StorageType storageType() const override { return StorageType::shape; }
    QJsonObject encode() const override { return {}; }
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override
    {
        // The colours and corners are held by value, so editing the clone leaves this config's
        // values alone.
        return std::make_shared<VisibleFirstConfig>(*this);
    }

private:
    QColor m_color[2];
    qint64 m_corner[2];
};

// Hands the panel whatever defaults the test put in, whichever config is asked about, and records
// what the panel reports: a count of config changes and the list of edited keys.
class DefaultsDelegate : public WidgetElementCustomizationViewDelegate
{
public:
    std::shared_ptr<WidgetElementAppereanceConfig> defaults;
    int changes = 0;
    QList<ElementKey> keys;
    void elementConfigDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &) override { ++changes; }
    void elementHoverDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &) override {}
    std::shared_ptr<WidgetElementAppereanceConfig> defaultConfig(const std::shared_ptr<WidgetElementAppereanceConfig> &) override
    {
        return defaults;
    }
    void elementKeyDidChange(ElementKey key) override { keys.append(key); }
};

// The edited look is the light one, so the first toggle should bring yellow and 14 from the
// defaults, and the second should bring back green and 6. All eight values differ, so a mix-up of
// look, key or source shows.
TEST(ElementPanel, DefaultToggleRefreshesEachRowFromItsOwnKey)
{
    auto config = std::make_shared<VisibleFirstConfig>(Qt::red, Qt::green, 4, 6);
    // Declared before the panel, which receives its plain address, so it is destroyed after the
    // panel.
    DefaultsDelegate delegate;
    delegate.defaults = std::make_shared<VisibleFirstConfig>(Qt::blue, Qt::yellow, 12, 14);
    WidgetBaseCustomizationView panel;
    panel.setStyle(false); // the light look
    panel.setConfig(config);
    panel.setDelegate(&delegate);
    panel.buildRows();
    auto *colorRow = dynamic_cast<QuorletCustomizationColorView *>(panel.rowForKey(ElementKey::foregroundColor));
    auto *cornerRow = dynamic_cast<QuorletCustomizationIntView *>(panel.rowForKey(ElementKey::cornerRaidus));
    ASSERT_TRUE(colorRow && cornerRow);
    EXPECT_EQ(panel.rowForKey(ElementKey::isVisible), nullptr);

    panel.toggleDefault();
    EXPECT_EQ(colorRow->currentColor(), QColor(Qt::yellow));
    EXPECT_EQ(cornerRow->currentNumber(), 14);
    EXPECT_EQ(config->value(ElementKey::foregroundColor, true).value<QColor>(), QColor(Qt::red)) << "dark look untouched";
    // The defaults have overwritten the light values in the config by now, so green and 6 can
    // return only if the panel kept them from before the first toggle.
    panel.toggleDefault();
    EXPECT_EQ(colorRow->currentColor(), QColor(Qt::green));
    EXPECT_EQ(cornerRow->currentNumber(), 6);
    // One report per toggle, not one per key, although each toggle changes two values.
    EXPECT_EQ(delegate.changes, 2);

    // An edit goes into the edited look and is reported with its key.
    colorRow->changeOpacity(0.5);
    EXPECT_NEAR(config->value(ElementKey::foregroundColor, false).value<QColor>().alphaF(), 0.5, 0.004);
    // Exactly one entry: the two toggles before added no key, only the slider edit did.
    EXPECT_EQ(delegate.keys, QList<ElementKey>{ElementKey::foregroundColor});
}

TEST(ElementPanel, HeaderRowsAndHeightsPerConfigKind)
{
    FontRegistry::registerShippedFonts();
    FontRegistry::installResolverHooks();
    const auto label = WidgetLabelAppereanceConfig::make(FontPair::withFace(QStringLiteral("SFProDisplay-Bold"), 14),
                                                         ColorPair::white());
    const auto background = WidgetBackgroundAppereanceConfig::makeDefault();
    const auto opacity = WidgetOpacityAppereanceConfig::make();
    const auto shape = WidgetShapeAppereanceConfig::make(ColorPair::white());
    const auto stock = WidgetStockPriceChangeAppereanceConfig::make(std::nullopt, ColorPair::withHex(0xFF0000),
                                                                    ColorPair::withHex(0x00FF00));
    for (const std::shared_ptr<WidgetElementAppereanceConfig> &c :
         QList<std::shared_ptr<WidgetElementAppereanceConfig>>{label, background, opacity, shape, stock})
        c->setTitle(QStringLiteral("element"));
    struct Case
    {
        const char *what;
        std::shared_ptr<WidgetElementAppereanceConfig> config;
        const char *image; // "" : no header
        int rows;          // editor rows, without the header
        double maxHeight;
        bool open;
    };
    // With a header, the full height is 16 per row plus 28 and 24 plus the heights of the rows:
    // shape gives 16 + 28 + 24 + 60 = 128, label gives 32 + 28 + 24 + 72 + 60 = 216. The opacity
    // panel has no header and no open button, so it starts open at a flat 40.
    const Case cases[] = {
        {"label", label, "label header", 2, 16 * 2 + 28 + 24 + 72 + 60, false},
        {"background", background, "background header", 3, 16 * 3 + 28 + 24 + 60 + 60 + 60, false},
        {"opacity", opacity, "", 1, 40, true},
        {"shape", shape, "shape header", 1, 16 * 1 + 28 + 24 + 60, false},
        {"stock change, two keys", stock, "shape header", 2, 16 * 2 + 28 + 24 + 60 + 60, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WidgetBaseCustomizationView panel;
        // This value must not survive buildRows, which works out the height from the rows. The
        // background panel shows it best, ending at 280, above the 220 set here.
        panel.setMaxHeight(220);
        panel.setConfig(c.config);
        panel.buildRows();
        const bool hasHeader = *c.image != 0;
        ASSERT_EQ(panel.stackViews().size(), c.rows + (hasHeader ? 1 : 0));
        EXPECT_EQ(panel.header() != nullptr, hasHeader);
        if (hasHeader)
            EXPECT_EQ(panel.header()->imageName(), QString::fromLatin1(c.image));
        EXPECT_EQ(panel.hasOpenButton(), hasHeader);
        EXPECT_DOUBLE_EQ(panel.maxHeight(), c.maxHeight);
        EXPECT_EQ(panel.isOpen(), c.open);
        // A closed panel is 48 high whatever it contains; an open one takes its full height.
        EXPECT_DOUBLE_EQ(panel.currentHeight(), c.open ? c.maxHeight : 48);
        if (!c.open) {
            panel.toggleOpen();
            EXPECT_DOUBLE_EQ(panel.currentHeight(), c.maxHeight);
        }
    }
    // The opacity panel's row: 5 to 100.
    WidgetBaseCustomizationView panel;
    panel.setConfig(opacity);
    panel.buildRows();
    auto *row = dynamic_cast<QuorletCustomizationOpacityView *>(panel.rowForKey(ElementKey::opacity));
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->slider()->minValue(), 5);
    EXPECT_DOUBLE_EQ(row->slider()->maxValue(), 100);
    EXPECT_EQ(QuorletCustomizationHeaderView::capitalized(QStringLiteral("text color")), QStringLiteral("Text Color"));
}

TEST(ElementPanel, ColumnStacksUpwardAndNeverGoesNegative)
{
    DisablableScrollView scroll;
    scroll.resize(300, 500);
    auto *content = new EditorScrollContentView();
    scroll.setWidget(content);
    QList<WidgetBaseCustomizationView *> panels;
    for (int i = 0; i < 2; ++i) {
        auto *p = new WidgetBaseCustomizationView(content);
        p->setConfig(WidgetShapeAppereanceConfig::make(ColorPair::white()));
        p->buildRows();
        panels.append(p);
    }
    content->relayout();
    EXPECT_EQ(panels[0]->width(), 286);
    // The first panel lies lowest; both hug the top.
    EXPECT_EQ(panels[1]->y(), 0);
    // The closed height of the panel above, 48, plus a gap of 4.
    EXPECT_EQ(panels[0]->y(), 48 + 4);
    // A width too small for the margins gives 0, since a negative width would be no use for a
    // layout.
    EXPECT_EQ(EditorScrollContentView::panelWidth(6), 0);

    // The call goes to the content view, but it is the surrounding scroll view that must change
    // state.
    content->setScrollEnabled(false);
    EXPECT_FALSE(scroll.isEnabledScroll());
}

TEST(FontList, RecentFontsKeepTheLastFiveNewestFirst)
{
    // Recent fonts live in the user defaults, so names left by an earlier run would add rows and
    // break the counts below.
    TestEnvironment::resetUserDefaults();
    FontRegistry::registerShippedFonts();
    FontRegistry::installResolverHooks();
    FontList &list = FontList::shared();
    QList<QFont> fonts;
    QStringList names;
    // Collects six fonts with distinct PostScript names. Recents are stored by that name, so two
    // families sharing one would collapse into a single entry; six is one more than the list
    // keeps, so the oldest must drop out.
    for (const QString &family : list.familyList()) {
        const auto f = list.font(family);
        if (!f || names.contains(FontResolver::postScriptName(*f)))
            continue;
        fonts.append(*f);
        names.append(FontResolver::postScriptName(*f));
        if (fonts.size() == 6)
            break;
    }
    ASSERT_EQ(fonts.size(), 6);
    EditorFontListView view(fonts);
    EXPECT_EQ(view.rows().size(), 6) << "no separator without recent fonts";
    QList<QFont> chosen;
    view.didSelectFont = [&](const QFont &f) { chosen.append(f); };
    for (int i = 0; i < 6; ++i) {
        // Rows: recents newest first, separator, all fonts.
        const int recent = std::min(i, EditorFontListView::kMaxRecent);
        // The row of font i moves as recents pile up above it. With none it is row i; at i = 3
        // there are three recents and a separator, so row 3 + 1 + 3 = 7; at i = 5 it is row 11.
        view.select(recent == 0 ? i : recent + 1 + i);
    }
    ASSERT_EQ(chosen.size(), 6);
    // The stored order is oldest first, the reverse of the display. The first font chosen has been
    // pushed out, which leaves names 1 to 5.
    EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("lastUsedFonts")).toStringList(), names.mid(1));
    const auto rows = view.rows();
    ASSERT_EQ(rows.size(), 5 + 1 + 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FontResolver::postScriptName(*rows[i]), names[5 - i]);
    // The separator is a row without a font, so code walking the rows must check for a value
    // before using one.
    EXPECT_FALSE(rows[5].has_value());

    // Choosing a recent one again moves it to the top, count kept.
    view.select(4); // the oldest recent (B)
    EXPECT_EQ(view.lastUsedFonts().size(), 5);
    EXPECT_EQ(FontResolver::postScriptName(*view.rows()[0]), names[1]);

    // A search shows matches only, without recents; no match shows the empty view.
    view.setFilterText(QStringLiteral("ZZZ-no-such-family"));
    EXPECT_TRUE(view.rows().isEmpty());
    EXPECT_TRUE(view.isEmptyViewShown());

    // A new list reads the stored names back.
    EditorFontListView again(fonts);
    EXPECT_EQ(again.lastUsedFonts().size(), 5);
}

// The first list ends at 100 + 389 = 489, well inside 600, so it keeps the anchor's top. The
// second would end at 20 + 389 = 409, past the limit of 300 - 8 = 292, so its bottom edge is held
// there. In both the left edge is 24 before the anchor's, 40 - 24 = 16.
TEST(FontList, ListIsPlacedAtTheAnchorAndKeptInsideTheWindow)
{
    // Anchor at y 100 (from the top) in a 600-high window: top aligned with the anchor.
    EXPECT_EQ(EditorFontListView::frameForAnchor(QRect(40, 100, 200, 32), 600), QRect(16, 100, 298, 389));
    // Near the top of a short window: 8 points from the bottom instead of off the window.
    EXPECT_EQ(EditorFontListView::frameForAnchor(QRect(40, 20, 200, 32), 300), QRect(16, 300 - 8 - 389, 298, 389));
}

} // namespace
