/*
 * Declares the abstract base of the memory contents and its variants 1, 2 and 4 to 8. Raw figures
 * come in through updateWithIsActive, and a variant puts finished texts and a progress fraction on
 * its own views in showValues. Looks come in by element key, and variantViews answers with the
 * views that a key colours. The variants keep their child views in QPointers, which do not own
 * them, so a view's lifetime is settled elsewhere.
 */
#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"
#include "widgets/common/ShapeViews.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

// Forward declarations are enough because these types appear here only inside QPointer; a source
// file that calls into one of them has to include its full definition.
class DiskBorderView;
class DiskInfoLine7;
class RamProgressView2;
class RamScaledImageView;
class RamTintImageView;
class RamTopView8;
class RamView;
class BorderedTextField;

// Base of the memory content views. The window hands it raw figures; the base
// turns them into texts once and every variant shows them its own way.
class RamContentView : public WidgetContentView, public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    explicit RamContentView(int variant, QWidget *parent = nullptr);

    int variant() const { return m_variant; }

    // Empty bodies instead of pure virtuals let a caller treat the variants alike: 1 and 4
    // override configure, 5 and 6 override updateImage, and the others take the calls without
    // effect.
    virtual void updateAppereanceWithIsWhite(bool, const QColor &) {}
    virtual void configure() {}
    virtual void updateImage(const QImage &, const QColor &) {}
    virtual void updateWithIsActive(bool isActive, double total, double used, double usage, const QString &units);
    void makePreviewData() override;
    // The arguments follow the field order of RamDisplayValues. Six of the seven are strings, so
    // two swapped texts still compile and simply show in the wrong labels; progress is the
    // fraction used / total there, not the percentage.
    virtual void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                            const QString &percent, const QString &free, const QString &units) = 0;

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;

protected:
    // The views of the variant's own keys ("opacity" and "background" are the base's).
    virtual QList<QWidget *> variantViews(const QString &key) const = 0;
    // The "background" element's fill and stroke, under the figures.

private:
    // No setter is declared and subclasses can read it only through variant(), so a variant's
    // number is what its constructor passes up.
    int m_variant;
};

class RamContentView1 : public RamContentView
{
    Q_OBJECT
public:
    explicit RamContentView1(QWidget *parent = nullptr);
    void configure() override;
    void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                    const QString &percent, const QString &free, const QString &units) override;
    // A QPointer turns null by itself when its widget is deleted, so code using these views has to
    // allow for null instead of holding on to a raw pointer.
    QPointer<QLabel> totalRAMLabel, ramValuesLabel, ramTextLabel;
    QPointer<QWidget> ramValuesView;
    QPointer<RamView> rapProgressView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class RamContentView2 : public RamContentView
{
    Q_OBJECT
public:
    explicit RamContentView2(QWidget *parent = nullptr);
    void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                    const QString &percent, const QString &free, const QString &units) override;
    void setScale(double scale) override;
    QPointer<QLabel> absoluteRamLabel, ramTextLabel;
    QPointer<DiskBorderView> borderView, borderView2;
    QPointer<RamProgressView2> ramProgressView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class RamContentView4 : public RamContentView
{
    Q_OBJECT
public:
    explicit RamContentView4(QWidget *parent = nullptr);
    void configure() override;
    void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                    const QString &percent, const QString &free, const QString &units) override;
    QPointer<QLabel> totalRAMLabel, ramTextLabel, absoluteRAMLabel, ramValuesLabel;
    QPointer<QWidget> ramValuesView;
    // Typed as the base RamView, which also admits a RamView4: that class overrides just the track
    // radius, 8 instead of 1, and is otherwise driven the same way.
    QPointer<RamView> rapProgressView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class RamContentView5 : public RamContentView
{
    Q_OBJECT
public:
    explicit RamContentView5(QWidget *parent = nullptr);
    void updateImage(const QImage &image, const QColor &color) override;
    void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                    const QString &percent, const QString &free, const QString &units) override;
    QPointer<QLabel> absoluteRAMLabel, ramLabel;
    // Two views of one kind: a mask fraction crops the view it is set on from the right, while a
    // view without a mask shows its whole picture.
    QPointer<RamTintImageView> ramProgressView, backgroundView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class RamContentView6 : public RamContentView
{
    Q_OBJECT
public:
    explicit RamContentView6(QWidget *parent = nullptr);
    void updateImage(const QImage &image, const QColor &color) override;
    void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                    const QString &percent, const QString &free, const QString &units) override;
    QPointer<QLabel> ramValuesLabel, percentLabel, ramLabel;
    QPointer<RamTintImageView> ramProgressView, backgroundView, borderView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class RamContentView7 : public RamContentView
{
    Q_OBJECT
public:
    explicit RamContentView7(QWidget *parent = nullptr);
    // Takes over the raw figures itself, the one variant here that does not leave this step to the
    // base.
    void updateWithIsActive(bool isActive, double total, double used, double usage, const QString &units) override;
    void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                    const QString &percent, const QString &free, const QString &units) override;
    void setScale(double scale) override;
    QPointer<BorderedTextField> totalRAMLabel, freeRAMLabel, titleLabel;
    QPointer<DiskInfoLine7> ramProgressView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class RamContentView8 : public RamContentView
{
    Q_OBJECT
public:
    explicit RamContentView8(QWidget *parent = nullptr);
    void showValues(const QString &used, const QString &total, const QString &usage, double progress,
                    const QString &percent, const QString &free, const QString &units) override;
    void setScale(double scale) override;
    QPointer<QLabel> titleLabel, ramValuesLabel, percentLabel;
    QPointer<RamTopView8> ramTopView;
    QPointer<RamScaledImageView> ramborderImageView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace RamLayouts {
// "RAMWindow", "RAMWindow2", "RAMWindow4" ... "RAMWindow8"; their labels show plain text.
const WidgetLayoutTable<RamContentView> &table();
} // namespace RamLayouts
