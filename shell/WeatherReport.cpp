/*
 * Fetches a location's weather over HTTP and turns the answer into what the window shows.
 * FetchWeather starts one GET per call and drops any running one. AnswerArrived takes the finished
 * reply, checks its size and error state, and passes the decoded text to TakeAnswer. TakeAnswer
 * parses the text, merges it into the kept values and composes the display. TakeAnswer and Fail
 * each end with FetchFinished, which closes the FetchStarted that FetchWeather emits. The two
 * tables are read from the program folder and serve identifier and forecast-text lookups.
 */
#include "shell/WeatherReport.h"

#include "core/LogCategories.h"
#include "core/MessageBoxes.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "core/uOptions.h"
#include "shell/WeatherPictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const QString UnknownAccid = QStringLiteral("Unknown accid");
const QString ForeField = QStringLiteral("this.swFore");
// The answers the window is written for, as the source has always been asked.
const QByteArray UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
// Unknown fields shown in the one box of an answer; an answer full of them is no weather.
constexpr int MaxUnknownShown = 10;

// When the file is missing or unreadable, the box is queued on the event loop with a zero-delay
// timer, so start-up is not stopped by a modal box. The false return stops LoadTables.
bool ReadTable(const QString& name, QChar separator, WeatherTable& table)
{
    const QString path = AppFolder() + name;
    QString text;
    if (!QFileInfo(path).isFile() || !ReadTextFile(path, text)) {
        // Shown once the program runs: the start-up goes on meanwhile.
        const QString error = QStringLiteral("Cannot open file \"%1\".").arg(path);
        qCWarning(LogWeather) << "cannot read the weather table" << path;
        QTimer::singleShot(0, QCoreApplication::instance(), [error] { ShowError(error); });
        return false;
    }
    QStringList lines = SplitLines(text);
    // Text that ends in a line break splits into a last empty line. If kept, it would fill an
    // entry with an empty key and value that counts as used.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    table.Load(lines, separator);
    return true;
}

// The field's last name part: "this.swCity" is "City".
QString ValueName(const QString& field)
{
    // Drops the 7 characters of "this.sw"; a field without that prefix still loses its first 7
    // characters.
    return field.mid(QStringLiteral("this.sw").size());
}

} // namespace

WeatherReport::WeatherReport(QObject* parent) : QObject(parent), network_(this)
{
    // Loading no lines marks all 300 entries unused, so lookups find nothing until LoadTables
    // succeeds.
    accids_.Load({}, QLatin1Char(';'));
    forecasts_.Load({}, QLatin1Char(','));
}

bool WeatherReport::LoadTables()
{
    // && stops at the first failure: without forecasts.txt, accids.txt is not read at all.
    return ReadTable(QStringLiteral("forecasts.txt"), QLatin1Char(','), forecasts_)
           && ReadTable(QStringLiteral("accids.txt"), QLatin1Char(';'), accids_);
}

QString WeatherReport::AccidOf(const QString& name) const
{
    return accids_.Find(name, Qt::CaseInsensitive).value_or(UnknownAccid);
}

QString WeatherReport::ForecastText(int code) const
{
    // The code's decimal text is the key, so code 12 finds the entry whose key is exactly "12".
    return forecasts_.Find(QString::number(code), Qt::CaseSensitive).value_or(QString());
}

void WeatherReport::ResetHttpClient()
{
    if (!reply_)
        return;
    // reply_ is cleared and the reply disconnected before abort, so nothing the aborted reply
    // emits reaches AnswerArrived as an answer or a failure.
    QNetworkReply* old = reply_;
    reply_ = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

void WeatherReport::FetchWeather(const QString& accid)
{
    // A fetch that replaces a running one emits no second FetchStarted, and the dropped reply, now
    // disconnected, emits no FetchFinished, so starts and finishes stay paired.
    const bool wasFetching = IsFetching();
    ResetHttpClient();
    if (!wasFetching)
        emit FetchStarted();
    // The identifier is percent-encoded before it is appended, so reserved characters in it stay
    // inside the appended text and do not reshape the address.
    const QUrl url(Options.Weather.Url + QString::fromLatin1(QUrl::toPercentEncoding(accid)), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // Fail emits FetchFinished, closing the FetchStarted emitted above.
        Fail(QStringLiteral("The weather address is not an http address: ") + Options.Weather.Url);
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/html"));
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    request.setTransferTimeout(timeoutMs_);
    request.setMaximumRedirectsAllowed(3);
    // Reset for each fetch, because the flag belongs to the reply that is current.
    tooLarge_ = false;
    reply_ = network_.get(request);
    QNetworkReply* reply = reply_;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // total is -1 when the server announces no length, so received catches an unannounced
        // large body, while a declared length over the limit aborts at once.
        if (received > MaxAnswerBytes || total > MaxAnswerBytes) {
            tooLarge_ = true;
            // abort ends the reply with an error; tooLarge_ lets AnswerArrived report the size
            // instead of that error's text.
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { AnswerArrived(reply); });
}

void WeatherReport::AnswerArrived(QNetworkReply* reply)
{
    // Deleted later in every case, so the early return for a reply that is no longer current still
    // frees it.
    reply->deleteLater();
    if (reply != reply_)
        return;
    reply_ = nullptr;
    if (tooLarge_) {
        Fail(QStringLiteral("The weather answer is larger than %1 bytes").arg(MaxAnswerBytes));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        Fail(reply->errorString());
        return;
    }
    // At most MaxAnswerBytes + 1 bytes are read, however much the reply holds.
    TakeAnswer(DecodeText(reply->read(MaxAnswerBytes + 1)));
}

void WeatherReport::TakeAnswer(const QString& body)
{
    const ParsedWeather parsed = ParseWeatherAnswer(body);
    // Values merge into values_: a field missing from this answer keeps the value from an earlier
    // fetch.
    for (const auto& [field, value] : parsed.fields)
        values_[ValueName(field)] = value;
    if (!parsed.keyWithoutValue.isEmpty())
        qCWarning(LogWeather) << "the weather answer ends after the key" << parsed.keyWithoutValue;
    // One box for all of an answer's unknown fields: a page that is no weather
    // must not hold the operator up box after box.
    if (!parsed.unknownFactors.isEmpty()) {
        // For example, 14 unknown fields show the first 10 and the line "(4 more)".
        QStringList shown = parsed.unknownFactors.mid(0, MaxUnknownShown);
        if (parsed.unknownFactors.size() > MaxUnknownShown)
            shown << QStringLiteral("(%1 more)").arg(parsed.unknownFactors.size() - MaxUnknownShown);
        ShowMessage(shown.join(QLatin1Char('\n')), dialogParent_);
    }
    // A visibility of "999.00" becomes "unlimited", a text FormatVisibility shows as it is.
    if (values_.value(QStringLiteral("Vis")) == QLatin1String("999.00"))
        values_[QStringLiteral("Vis")] = QStringLiteral("unlimited");
    if (values_.value(QStringLiteral("CIcon")).isEmpty())
        values_[QStringLiteral("CIcon")] = QStringLiteral("66");
    // Cut to ForecastFieldCount, so extra "|" pieces in the answer are ignored.
    forecast_ = SplitForecastFields(values_.value(ValueName(ForeField))).mid(0, ForecastFieldCount);
    const WeatherUnits units{Options.Weather.UseKm, Options.Weather.UseCelsius, Options.Weather.UseMillibar};
    const WeatherDisplay display = ComposeWeather(values_, forecast_, forecasts_, units, HasWeatherPicture);
    emit Shown(display);
    // Shown goes out first, so the window holds what was composed before the error box opens.
    if (!display.error.isEmpty())
        ShowError(display.error, dialogParent_);
    emit FetchFinished();
}

void WeatherReport::Fail(const QString& text)
{
    qCWarning(LogWeather) << "the weather could not be fetched:" << text;
    ShowError(text, dialogParent_);
    emit FetchFinished();
}
