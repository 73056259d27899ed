#pragma once

#include "uikit/BaseViewModel.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/clock/ClockWidgetSettings.h"

#include <QDateTime>
#include <QTimeZone>
#include <memory>
#include <optional>

inline constexpr const char *kIsAmPmTimeKey = "qrl_is_ampm_time";
inline constexpr const char *kIsAmPmTimeDidChangeNotification = "qrl_is_ampm_time_did_change";

// One clock widget's model: the chosen zone (shared with the widget state),
// the time to show in it, the place name and the 12/24-hour choice. It is
// also the data source and delegate of the time-zone picker.
class ClockWidgetViewModel : public BaseViewModel,
                             public EditWidgetWindowControllerDatasource,
                             public EditWidgetWindowControllerDelegate
{
    Q_OBJECT
public:
    // One row of the picker: a zone, or none for the machine's own time.
    class TimeZoneItem : public SearchRezult
    {
    public:
        explicit TimeZoneItem(std::optional<QTimeZone> zone = std::nullopt) : m_timeZone(std::move(zone)) {}
        std::optional<QTimeZone> timeZone() const { return m_timeZone; }
        void setTimeZone(const std::optional<QTimeZone> &zone) { m_timeZone = zone; }
        QString title() const override;
        QString info() const override;

    private:
        std::optional<QTimeZone> m_timeZone;
    };

    explicit ClockWidgetViewModel(std::shared_ptr<ClockWidgetSettings> settings = nullptr, QObject *parent = nullptr);

    std::shared_ptr<ClockWidgetSettings> settings() const { return m_settings; }
    // The 12-hour form is chosen (read afresh each time; unset means 24-hour).
    bool isAMTime() const;
    std::optional<QTimeZone> selectedTimeZone() const;
    void setSelectedTimeZone(const std::optional<QTimeZone> &zone);
    // "New York" for America/New_York; empty without a chosen zone.
    QString location() const;
    // The current instant as wall time of the chosen zone (or the machine's):
    // its own fields are what the clock shows, right across either zone's
    // daylight-saving changes.
    QDateTime date() const;

    // "GMT +5:45", "GMT -3:30", "GMT -0:30", "GMT +1", "GMT 0" at an instant.
    static QString offsetText(const QTimeZone &zone, const QDateTime &at);
    static QString placeName(const QByteArray &identifier);
    // Identifiers whose lower-cased form holds the text (lower-cased, spaces as
    // "_"), in the database's order; an empty text finds nothing.
    static QList<QByteArray> searchZoneIds(const QString &text);

    // EditWidgetWindowControllerDatasource
    SearchRezultPtr defaultItem() override;
    bool isSelectedDefault() override;
    bool isSelectedItem(const SearchRezult &item) override;
    void searchWithText(const QString &text, std::function<void(QList<SearchRezultPtr>)> result) override;
    // EditWidgetWindowControllerDelegate
    void selectDefaultValue() override;
    void selectValue(const SearchRezultPtr &item) override;

private:
    void notifyDelegate();
    std::shared_ptr<ClockWidgetSettings> m_settings;
};
