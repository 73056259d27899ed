#pragma once

#include "appearance/ElementKey.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QWidget;
class WidgetElementAppereanceConfig;

// The error of a storage record whose tag is none of the seven types.
struct AppearanceDecodeError {
    QString domain;  // "QRL" for an unknown tag
    int code = 0;    // -1 for an unknown tag
    QString message; // what was wrong, for the log
};

// A config wrapped with the tag that names its class: the only form in which
// a config is written, and the only way its class is chosen when reading.
struct WidgetElementAppereanceConfigStorageData {
    enum class StorageType { label, borderedLabel, background, opacity, shape, progressShape, stockChange };

    StorageType type = StorageType::label;
    std::shared_ptr<WidgetElementAppereanceConfig> config; // shared, not a copy

    static QString rawValue(StorageType type);
    static std::optional<StorageType> storageTypeFromRawValue(const QString &raw); // exact, case matters
    static const QList<StorageType> &allStorageTypes();

    // {"type": <raw value>, "config": {...}}
    QJsonObject encode() const;
    // Fails on a missing "type", a tag outside the seven (domain "QRL", code
    // -1), or a "config" that is not a valid object of the tagged class.
    static std::optional<WidgetElementAppereanceConfigStorageData> decode(const QJsonValue &record,
                                                                          AppearanceDecodeError *error = nullptr);
};

// One element of a widget's look (a label, a shape, the background...): its
// values twice, for the dark and the light look. Configs are shared: every
// holder sees a change; deepCopy() makes an independent one.
//
// Editor values cross as QVariant: colours as QColor, fonts as QFont,
// integers as qint64 (opacity per cent, corner radius).
class WidgetElementAppereanceConfig : public std::enable_shared_from_this<WidgetElementAppereanceConfig>
{
public:
    using StorageType = WidgetElementAppereanceConfigStorageData::StorageType;

    virtual ~WidgetElementAppereanceConfig() = default;

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Paints one view with one look; a view that is none of the class's
    // targets is left as it is.
    virtual void apply(QWidget *view, bool isDark) const = 0;
    // Stores one edited value for one look; a value of the wrong kind or a key
    // the class does not hold changes nothing.
    virtual void setValue(const QVariant &value, ElementKey key, bool isDark) = 0;
    // The current value for one look, or an invalid QVariant.
    virtual QVariant value(ElementKey key, bool isDark) const = 0;
    // The editor row title of a key, or nullopt.
    virtual std::optional<QString> titleForKey(ElementKey key) const = 0;
    // The keys the editor offers, in row order.
    virtual QList<ElementKey> availableKeys() const = 0;
    virtual void randomize(bool isDark) = 0;
    virtual StorageType storageType() const = 0;
    // The class's own JSON object (what sits under a record's "config").
    virtual QJsonObject encode() const = 0;
    // A member-wise copy; deepCopy() falls back on it when the JSON round
    // trip refuses the values (a value set out of the stored bounds).
    virtual std::shared_ptr<WidgetElementAppereanceConfig> clone() const = 0;

    WidgetElementAppereanceConfigStorageData storageData() const;

    // apply() with isDark = !isWhite: the entry from the content view.
    void applyWhite(QWidget *view, bool isWhite) const { apply(view, !isWhite); }

    // An independent copy: written as a storage record and read back, so the
    // copy is exactly what a save and load would give; never shares state.
    std::shared_ptr<WidgetElementAppereanceConfig> deepCopy() const;

    // Same values, key by key over the keys of both configs, in both looks.
    // A key that answers nothing on both sides is skipped; a value present on
    // one side only makes the configs differ. Fonts compare by their stored
    // record, so faces missing on this machine still compare.
    bool isEqual(const WidgetElementAppereanceConfig *other) const;

    // Takes every value of one look that the source answers for the
    // receiver's own keys; keys only the source has are not transferred.
    void copyValues(const WidgetElementAppereanceConfig &source, bool isDark);

protected:
    WidgetElementAppereanceConfig() = default;
    WidgetElementAppereanceConfig(const WidgetElementAppereanceConfig &) = default;
    WidgetElementAppereanceConfig &operator=(const WidgetElementAppereanceConfig &) = default;

    // The value isEqual compares; fonts override it with the stored record.
    virtual QVariant comparableValue(ElementKey key, bool isDark) const { return value(key, isDark); }

    QString m_title;
};
