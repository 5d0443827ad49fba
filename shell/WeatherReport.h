#pragma once

#include "shell/WeatherAnswer.h"

#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// The weather of a location from the weather source: one GET of the
// configured address with the location's identifier appended (URL-encoded),
// asynchronous with a time-out and a size limit, the answer read as text field
// by field (never run), the values kept between fetches, and what the window
// shows composed from them. The two tables of the program folder turn
// location names into identifiers and forecast codes into texts. Failures
// are shown in the error box. Main thread only.
class WeatherReport : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 15000;
    // A weather answer is a few hundred bytes; anything much larger is no weather.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;

    explicit WeatherReport(QObject* parent = nullptr);

    // Reads "forecasts.txt", then "accids.txt" from the program folder. A table
    // that cannot be read is named in the error box (once the event loop runs)
    // and the rest is not read.
    bool LoadTables();
    const WeatherTable& Accids() const { return accids_; }
    const WeatherTable& Forecasts() const { return forecasts_; }
    // The identifier of a location name (ignoring case), "Unknown accid" when none.
    QString AccidOf(const QString& name) const;
    // The text of a forecast code, empty when none.
    QString ForecastText(int code) const;

    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
    // The window the report's boxes stand over.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
    void FetchWeather(const QString& accid);
    bool IsFetching() const { return reply_ != nullptr; }

    const QMap<QString, QString>& Values() const { return values_; }
    const QStringList& ForecastFields() const { return forecast_; }

signals:
    void FetchStarted();
    // What to show; a display with an error shows what it got before the failure.
    void Shown(const WeatherDisplay& display);
    void FetchFinished();

private:
    void ResetHttpClient();
    void AnswerArrived(QNetworkReply* reply);
    void TakeAnswer(const QString& body);
    void Fail(const QString& text);

    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QPointer<QWidget> dialogParent_;
    bool tooLarge_ = false;
    int timeoutMs_ = DefaultTimeoutMs;
    WeatherTable accids_;
    WeatherTable forecasts_;
    QMap<QString, QString> values_;
    QStringList forecast_;
};
