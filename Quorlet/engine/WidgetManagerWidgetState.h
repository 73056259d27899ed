#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

struct OMBWidgetInfo;
class WidgetSettings;

// A frame recorded for one screen configuration (y-up global points).
struct ScreenPosition
{
    QRectF widgetFrame;
    QString allScreensSize;   // the screen-set key when it was written
    QRectF widgetScreenFrame; // the screen that contained the frame then

    QJsonObject toJson() const;
    static std::optional<ScreenPosition> fromJson(const QJsonValue &value);
    bool operator==(const ScreenPosition &o) const
    {
        return widgetFrame == o.widgetFrame && allScreensSize == o.allScreensSize && widgetScreenFrame == o.widgetScreenFrame;
    }
};

// A scale recorded for one screen configuration.
struct ScreenScale
{
    double scale = 1.0;
    QSizeF screenSize;
    QString allScreensSize;

    QJsonObject toJson() const;
    static std::optional<ScreenScale> fromJson(const QJsonValue &value);
    bool operator==(const ScreenScale &o) const
    {
        return scale == o.scale && screenSize == o.screenSize && allScreensSize == o.allScreensSize;
    }
};

// JSON forms of geometry: a rectangle [[x, y], [w, h]], a size [w, h]. The
// readers refuse anything that is not finite numbers in that shape.
namespace GeometryJson {
QJsonArray rect(const QRectF &r);
QJsonArray size(const QSizeF &s);
std::optional<QRectF> rect(const QJsonValue &v);
std::optional<QSizeF> size(const QJsonValue &v);
std::optional<double> number(const QJsonValue &v);
} // namespace GeometryJson

// The read-only view of a widget state that routers and the customisation
// window hold.
class WidgetInfoStateObject
{
public:
    virtual ~WidgetInfoStateObject() = default;
    virtual int type() const = 0;
    virtual QString nibName() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool isWhite() const = 0;
    virtual double scale() const = 0;
    virtual double defaultScale() const = 0;
    virtual QRectF frame() const = 0;
    virtual QRectF defaultFrame() const = 0;
    virtual std::shared_ptr<WidgetSettings> settings() const = 0;
    virtual std::optional<QJsonObject> appereanceConfig() const = 0;
};

// The saved record of one placed widget: kind, variant, lock, light or dark
// form, settings, look, and a frame and a scale per screen configuration. Frame
// and scale reads follow the screens attached now (nothing is cached); entries
// of earlier configurations are kept and used again when they return.
//
// Held by shared pointer: the manager and the widget's router share one record.
class WidgetManagerWidgetState : public WidgetInfoStateObject
{
public:
    // A new widget of a kind at a frame and scale (designated initialiser).
    WidgetManagerWidgetState(int type, const QString &nibName, bool isWhite, const QRectF &frame, double scale);
    // From the older per-kind profile.
    static std::shared_ptr<WidgetManagerWidgetState> fromWidgetInfo(const OMBWidgetInfo &info);
    // One record of the stored list; null with a reason when it does not decode.
    static std::shared_ptr<WidgetManagerWidgetState> fromJson(const QJsonValue &value, QString *error = nullptr);
    QJsonObject toJson() const;
    // A copy for editing: shares the settings record, deep-copies lists and look.
    std::shared_ptr<WidgetManagerWidgetState> copy() const;
    bool hasSameAppereance(const WidgetManagerWidgetState &other) const;

    int type() const override { return m_type; }
    QString nibName() const override { return m_nibName; }
    bool isLocked() const override { return m_isLocked; }
    bool isWhite() const override { return m_isWhite; }
    double scale() const override;
    double defaultScale() const override { return m_defaultScale; }
    QRectF frame() const override;
    QRectF defaultFrame() const override;
    std::shared_ptr<WidgetSettings> settings() const override { return m_settings; }
    std::optional<QJsonObject> appereanceConfig() const override;

    void setType(int type) { m_type = type; }
    void setNibName(const QString &name) { m_nibName = name; }
    void setIsLocked(bool locked) { m_isLocked = locked; }
    void setIsWhite(bool white) { m_isWhite = white; }
    void setFrame(const QRectF &frame);
    void setScale(double scale);
    void setDefaultFrame(const QRectF &frame);
    void setDefaultScale(double scale) { m_defaultScale = scale; }
    void setSettings(std::shared_ptr<WidgetSettings> settings) { m_settings = std::move(settings); }
    void setAppereanceConfig(const std::optional<QJsonObject> &appearance);

    const QList<ScreenPosition> &frames() const { return m_frames; }
    const QList<ScreenScale> &scales() const { return m_scales; }
    void setFrames(QList<ScreenPosition> frames) { m_frames = std::move(frames); }
    void setScales(QList<ScreenScale> scales) { m_scales = std::move(scales); }
    ScreenPosition defaultPosition() const { return m_defaultPosition; }

    // A stored position placed on a screen: same relative centre, aspect kept,
    // sized by the smaller ratio of the two screens.
    static QRectF place(const ScreenPosition &position, const std::optional<QRectF> &screenFrame);

private:
    WidgetManagerWidgetState() = default;
    static ScreenPosition positionNow(const QRectF &frame);
    void writeScale(double scale, const QRectF &frame);

    // The look as compact JSON text: a widget's look parsed into a QJsonObject
    // held about 17 kB, and it is read only when a widget is built, saved as a
    // template or customised. Null when the widget has no look of its own.
    QByteArray m_appearance;
    double m_defaultScale = 1.0;
    ScreenPosition m_defaultPosition;
    int m_type = 0;
    QString m_nibName;
    bool m_isLocked = false;
    bool m_isWhite = true;
    std::shared_ptr<WidgetSettings> m_settings;
    QList<ScreenPosition> m_frames;
    QList<ScreenScale> m_scales;
};
