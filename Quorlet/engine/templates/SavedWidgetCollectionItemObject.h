#pragma once

#include <QImage>
#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class WidgetManagerWidgetState;

// One template as a row of the main window's widget list. It carries its own
// copy of the template's state, and the template's id by which the store
// deletes or opens the template.
class SavedWidgetCollectionItemObject
{
public:
    SavedWidgetCollectionItemObject(QString templateId, std::shared_ptr<WidgetManagerWidgetState> state,
                                    const QImage &darkImage, const QImage &whiteImage, const QString &themeTitle);

    const QString &templateId() const { return m_templateId; }
    bool canDelete = true;
    // The state's appearance; none when the state has none.
    std::optional<QJsonObject> customization;
    std::shared_ptr<WidgetManagerWidgetState> state;
    QImage darkImage;
    QImage whiteImage;
    bool isLightPreview = true;
    qint64 lineIndex = 0;
    int type = 0;
    QString nibName;
    QSizeF size;
    QString themeTitle;
    double previewPadding = 0;

    // The light picture for a light preview, else the dark one; setting
    // replaces that same one of the two.
    QImage preview() const { return isLightPreview ? whiteImage : darkImage; }
    void setPreview(const QImage &image) { (isLightPreview ? whiteImage : darkImage) = image; }
    QString backgroundImageName() const;

private:
    QString m_templateId;
};
