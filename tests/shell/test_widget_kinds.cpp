// Every variant the designs offer is built by its kind at the size the
// designs give it: a kind's own layout and the size table the themes and the
// main window place widgets by must never disagree (a widget would be cut, or
// stand off its frame).
#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "shell/WidgetKinds.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/PreviewWidgetFactory.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(WidgetKinds, EveryOfferedVariantIsBuiltAtItsDesignSize)
{
    TestEnvironment::resetUserDefaults();
    registerWidgetKinds();
    QSet<QString> checked;
    for (int design = 1; design <= BaseSkinHelper::kDesignCount; ++design) {
        for (int type = 0; type <= 13; ++type) {
            for (const BaseSkinWidgetItem &item : BaseSkinHelper::getAllWidgetsFor(design, type)) {
                const QString key = QStringLiteral("%1/%2").arg(type).arg(item.nibName);
                if (checked.contains(key))
                    continue;
                checked.insert(key);
                SCOPED_TRACE(key.toStdString());
                PreviewWidgetFactory::Preview preview = PreviewWidgetFactory::makePreviewWidget(type, item.nibName);
                ASSERT_TRUE(preview.contentView) << "no widget for an offered variant";
                if (type == 4) {
                    // A disk widget is as tall as the drives it lists, and a
                    // preview without a widget manager lists none.
                    EXPECT_EQ(preview.contentView->width(), item.size.width());
                } else {
                    EXPECT_EQ(QSizeF(preview.contentView->size()), item.size);
                }
            }
        }
    }
    EXPECT_GT(checked.size(), 100);
}
