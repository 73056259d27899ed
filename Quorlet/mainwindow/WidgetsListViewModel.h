#pragma once

#include "engine/templates/SavedWidgetsManager.h"
#include "mainwindow/AppWindowManager.h"

#include "engine/WidgetManager.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>
#include <optional>

class AppWindowManager;
class BaseSkin;
class SavedWidgetCollectionItemObject;
class SavedWidgetsManager;
class SkinManager;
class WidgetStorePreviewWindowController;

// What a card of the widget list shows and hands on at a drop: a variant of a
// built-in design, or one of the user's saved templates.
class WidgetCollectionItemObject
{
public:
    virtual ~WidgetCollectionItemObject() = default;
    virtual int type() const = 0;
    virtual QString nibName() const = 0;
    virtual QString themeTitle() const = 0;
    virtual QSizeF size() const = 0;
    // The widget drawn in the card's form (light or dark), drawn now when it
    // is not at hand (see isPreviewReady).
    virtual QImage preview() const = 0;
    // Whether preview() is at hand without drawing the widget.
    virtual bool isPreviewReady() const { return true; }
    // The screen's pixels per point the picture is wanted at.
    virtual void setPreviewRatio(qreal ratio) { Q_UNUSED(ratio); }
    virtual bool isLightPreview() const = 0;
    virtual void setIsLightPreview(bool light) = 0;
    virtual qint64 lineIndex() const = 0;
    virtual void setLineIndex(qint64 index) = 0;
    virtual bool canDelete() const = 0;
    virtual std::optional<QJsonObject> customization() const = 0;
    virtual double previewPadding() const = 0;
    // Names of the card's decorative pictures ("Theme Logo dark 8",
    // "Beginning_dark_card_01"); empty where the design has none.
    virtual QString titleImageName() const = 0;
    virtual QString backgroundImageName() const = 0;
    // The moment the preview shows, as a text that changes when it must be
    // drawn again (a clock's minute); empty for a picture that never ages.
    virtual QString previewMoment() const { return QString(); }
};

// What a card asks of the list while it is dragged and from its commands.
class WidgetCollectionItemDelegate
{
public:
    virtual ~WidgetCollectionItemDelegate() = default;
    // Frames are y-up global points.
    virtual bool widgetCanDropInFrame(int type, const QRectF &frame) = 0;
    virtual QRectF widgetPositionForFrame(int type, const QRectF &frame, WidgetStorePreviewWindowController *window) = 0;
    virtual void widgetDidDropInFrame(int type, const QRectF &frame, const QString &nibName, const QString &themeName,
                                      bool isDark, const std::optional<QJsonObject> &customization) = 0;
    virtual void didPressCastomizeWindow(WidgetCollectionItemObject *object) = 0;
    virtual void deleteCustomWidget(WidgetCollectionItemObject *object) = 0;
};

// Renders the card pictures of built-in variants from the real widgets (demo
// data) at the screen's pixels per point, and keeps the ones last used up to
// a number of bytes: a user who browses every design and kind in both forms
// sees several hundred pictures, of which only a screenful is wanted at once.
class WidgetPreviewCache
{
public:
    // A few screenfuls of cards at one pixel per point, one at two.
    static constexpr qint64 kByteBudget = 16 * 1024 * 1024;

    explicit WidgetPreviewCache(qint64 byteBudget = kByteBudget);
    ~WidgetPreviewCache();
    WidgetPreviewCache(const WidgetPreviewCache &) = delete;
    WidgetPreviewCache &operator=(const WidgetPreviewCache &) = delete;

    // The picture of a variant in a form with its demonstration data, drawn
    // again once the moment it shows has passed (see pictureMoment).
    QImage preview(int type, const QString &nibName, bool isWhite, qreal ratio = 1.0);
    // Whether preview() would come from the cache, without drawing.
    bool contains(int type, const QString &nibName, bool isWhite, qreal ratio = 1.0) const;
    int count() const { return int(m_images.size()); }
    // Bytes of the pictures kept; no more than the budget once a picture
    // beyond it was added.
    qint64 bytes() const { return m_bytes; }
    qint64 byteBudget() const { return m_budget; }
    // How many pictures were drawn (not taken from the cache).
    int renders() const { return m_renders; }

private:
    struct Entry
    {
        QString moment;
        QImage image;
        quint64 lastUse = 0;
    };
    static QString keyOf(int type, const QString &nibName, bool isWhite, qreal ratio);
    void evictBeyondBudget(const QString &keep);

    QHash<QString, Entry> m_images;
    qint64 m_budget;
    qint64 m_bytes = 0;
    qint64 m_freedSinceTrim = 0;
    quint64 m_useClock = 0;
    int m_renders = 0;
};

// The model behind the widgets tab: which cards it lists, in which sections,
// under the kind and design filters, and what a drop, a customise or a delete
// of a card does. Only kinds that a widget factory is registered for are
// offered, so a new kind appears here once it registers.
class WidgetsListViewModel : public QObject, public WidgetCollectionItemDelegate
{
    Q_OBJECT
public:
    // One built-in card.
    class WidgetObjectPreview : public WidgetCollectionItemObject
    {
    public:
        WidgetObjectPreview(QString themeTitle, int type, QString nibName, QSizeF size,
                            std::shared_ptr<WidgetPreviewCache> cache);
        int type() const override { return m_type; }
        QString nibName() const override { return m_nibName; }
        QString themeTitle() const override { return m_themeTitle; }
        QSizeF size() const override { return m_size; }
        QImage preview() const override;
        bool isPreviewReady() const override;
        void setPreviewRatio(qreal ratio) override { m_ratio = ratio > 0 ? ratio : 1.0; }
        bool isLightPreview() const override { return m_isLightPreview; }
        void setIsLightPreview(bool light) override { m_isLightPreview = light; }
        qint64 lineIndex() const override { return m_lineIndex; }
        void setLineIndex(qint64 index) override { m_lineIndex = index; }
        bool canDelete() const override { return false; }
        std::optional<QJsonObject> customization() const override { return std::nullopt; }
        double previewPadding() const override;
        QString titleImageName() const override;
        QString backgroundImageName() const override;
        QString previewMoment() const override;

    private:
        QString m_themeTitle;
        int m_type;
        QString m_nibName;
        QSizeF m_size;
        bool m_isLightPreview = true;
        qint64 m_lineIndex = 0;
        qreal m_ratio = 1.0;
        std::shared_ptr<WidgetPreviewCache> m_cache;
    };

    WidgetsListViewModel(SkinManager *skinManager, AppWindowManager *windowManager,
                         SavedWidgetsManager *savedWidgetsManager, QObject *parent = nullptr);
    ~WidgetsListViewModel() override;

    SkinManager *skinManager() const { return m_skinManager; }
    AppWindowManager *windowManager() const { return m_windowManager; }
    SavedWidgetsManager *savedWidgetsManager() const { return m_savedWidgetsManager; }
    const WidgetPreviewCache &previewCache() const { return *m_cache; }

    bool isDefaultWidgets() const { return m_isDefaultWidgets; }
    void setIsDefaultWidgets(bool on) { m_isDefaultWidgets = on; }
    int widgetTypeSort() const { return m_widgetTypeSort; }
    void setWidgetTypeSort(int type) { m_widgetTypeSort = type; }
    std::optional<QString> styleSort() const { return m_styleSort; }
    void setStyleSort(std::optional<QString> name) { m_styleSort = std::move(name); }
    std::optional<QString> styleName() const { return m_styleName; }

    bool needShowHeaderForWidgets() const;
    int countOfSections() const;
    int countOfWidgetsInSectionAt(int section) const;
    std::unique_ptr<WidgetCollectionItemObject> widgetPreviewFor(int section, int item) const;
    QList<int> widgetsTypes() const;
    bool isBatteryAvailable() const;
    bool isFanAvailable() const;
    int countOfAvailableWidgetsPages() const;
    QString baseSkinNameAt(int index) const;
    QString headerBaseSkinNameAt(int index) const;
    QString baseSkinNamesFor(int section) const;
    void updateStyleNameAt(int index);
    void updateStyleWithThemeName(const QString &name) { m_styleName = name; }
    QStringList availableThemeNames() const;
    QString baseSkinNameFor(const QString &name) const;
    bool needHideWidgetsView() const;

    // Base skins in design order ("Flat" first, the others as the catalogue has them).
    static QList<std::shared_ptr<BaseSkin>> designOrder(QList<std::shared_ptr<BaseSkin>> skins);
    // The kinds a widget factory exists for; tests replace it.
    static bool isKindOffered(int type);
    // "CPUWindow3" -> "CPU3": the name a dropped widget is logged with.
    static QString eventWidgetName(const QString &nibName);

    // WidgetCollectionItemDelegate
    bool widgetCanDropInFrame(int type, const QRectF &frame) override;
    QRectF widgetPositionForFrame(int type, const QRectF &frame, WidgetStorePreviewWindowController *window) override;
    void widgetDidDropInFrame(int type, const QRectF &frame, const QString &nibName, const QString &themeName,
                              bool isDark, const std::optional<QJsonObject> &customization) override;
    void didPressCastomizeWindow(WidgetCollectionItemObject *object) override;
    void deleteCustomWidget(WidgetCollectionItemObject *object) override;

private:
    QList<std::shared_ptr<BaseSkin>> allSkins() const;
    QList<std::shared_ptr<BaseSkin>> availableDesigns() const;
    std::vector<std::unique_ptr<WidgetObjectPreview>> cardsOf(const BaseSkin &skin, int type) const;
    std::vector<std::unique_ptr<WidgetObjectPreview>> flatList() const;
    std::optional<int> typeFilter() const;

    SkinManager *m_skinManager;
    QPointer<AppWindowManager> m_windowManager;
    QPointer<SavedWidgetsManager> m_savedWidgetsManager;
    std::shared_ptr<WidgetPreviewCache> m_cache;
    bool m_isDefaultWidgets = true;
    std::optional<QString> m_styleSort;
    std::optional<QString> m_styleName;
    int m_widgetTypeSort = -1;
};

// A saved template as a card.
class SavedWidgetCard : public WidgetCollectionItemObject
{
public:
    explicit SavedWidgetCard(std::unique_ptr<SavedWidgetCollectionItemObject> row);
    ~SavedWidgetCard() override;
    SavedWidgetCollectionItemObject *row() const { return m_row.get(); }

    int type() const override;
    QString nibName() const override;
    QString themeTitle() const override;
    QSizeF size() const override;
    QImage preview() const override;
    bool isLightPreview() const override;
    void setIsLightPreview(bool light) override;
    qint64 lineIndex() const override;
    void setLineIndex(qint64 index) override;
    bool canDelete() const override;
    std::optional<QJsonObject> customization() const override;
    double previewPadding() const override;
    QString titleImageName() const override;
    QString backgroundImageName() const override;

private:
    std::unique_ptr<SavedWidgetCollectionItemObject> m_row;
};

// The card picture names of a design title (lower-cased key of the table).
namespace WidgetCardImages {
QString titleImageName(const QString &themeTitle, bool isLightPreview);
QString backgroundImageName(const QString &themeTitle, bool isLightPreview, qint64 lineIndex);
double previewPadding(const QString &themeTitle);
} // namespace WidgetCardImages
