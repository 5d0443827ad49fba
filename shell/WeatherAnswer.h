#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <utility>

// The weather source's answer is a small script that defines an object whose
// fields carry the values. It is read here as text, token by token, field by
// field; nothing of it is ever run. Pure functions.

// Cuts text into tokens: blanks (and control characters) and the delimiter
// separate them; a token that begins with a double quote runs to the closing
// quote (a doubled quote inside stands for one) and loses its quotes; what
// follows a closing quote up to the next separator is a token of its own; two
// delimiters in a row give an empty token, and a delimiter at the very end one
// more. A NUL ends the text: a broken or binary answer is read as far as it is
// text, and every character is read at most once.
QStringList SplitCommaText(const QString& text, QChar delimiter);

// The 18 fields of an answer, by their names in the script ("this.swCity"...).
const QStringList& WeatherFieldNames();

struct ParsedWeather {
    QList<std::pair<QString, QString>> fields; // known fields, in the answer's order
    QStringList unknownFactors;                // "Unknown Factor: key = value", one per unknown key
    QString keyWithoutValue;                   // the answer ended after this key
};

// Reads the key and value pairs of an answer, passing over the script's own
// words ("function", "makeWeatherObj()", ";", "=", "{", "}").
ParsedWeather ParseWeatherAnswer(const QString& body);

// The five-day forecast's fields: "this.swFore" cut at "|".
QStringList SplitForecastFields(const QString& fore);

// Units as the settings ask for them. The input is read as a number with "."
// as decimal separator (a text that is no number counts as 0) and, converted,
// rounded to the nearest integer with halves to the even neighbour.
QString FormatTemperature(const QString& fahrenheit, bool celsius);
QString FormatWindSpeed(const QString& mph, bool km);
// A visibility that is no number ("unlimited") shows as it is.
QString FormatVisibility(const QString& miles, bool km);
QString FormatPressure(const QString& inches, bool millibar);

// A table of the program folder: "accids.txt" (location name;identifier) or
// "forecasts.txt" (code,text), one entry a line, at most 300 entries.
class WeatherTable {
public:
    static constexpr int Size = 300;

    // Line n fills entry n, split at the first separator; a line without it
    // has an empty key and the whole line as value. Entries past the last
    // line read have the key "-1".
    void Load(const QStringList& lines, QChar separator);
    // The keys from the first entry up to the first unused one.
    QStringList Keys() const;
    // Their values.
    QStringList Values() const;
    // The value of the first key equal to key (ignoring case when asked);
    // nothing when none is.
    std::optional<QString> Find(const QString& key, Qt::CaseSensitivity cs) const;

private:
    // The entries up to the first unused one.
    qsizetype UsedCount() const;

    std::array<std::pair<QString, QString>, Size> entries_;
};

constexpr int ForecastFieldCount = 45;

// The longest text shown for one value of an answer (a line of the current
// conditions or of a day, the city, the date): a longer one is cut and ends
// in an ellipsis. No place name or weather reads longer; the window keeps its
// size whatever the source sends.
constexpr qsizetype MaxShownLength = 60;
QString CutToShownLength(const QString& text);

// What a day's column must hold on one line for any forecast: the day names,
// each word of the forecast texts, and the widest temperature lines.
QStringList DayColumnPieces(const WeatherTable& forecasts);

// What the window shows of the values, filled in the order the window shows
// them; an error stops the filling where it happened and names the failure.
struct WeatherDisplay {
    std::optional<QString> heading;
    std::optional<QString> current;
    std::optional<QString> currentPicture;             // the picture code
    std::array<std::optional<QString>, 5> dayPictures; // picture codes
    std::array<std::optional<QString>, 5> days;
    QString error;
};

struct WeatherUnits {
    bool km = true;
    bool celsius = true;
    bool millibar = true;
};

// The heading, the current conditions and the five days from the values (by
// their last name part: "City", "Temp"...), the forecast fields and the
// forecast texts, each value cut to the shown length. hasPicture says whether
// a picture code can be drawn.
WeatherDisplay ComposeWeather(const QMap<QString, QString>& values, const QStringList& forecast,
                              const WeatherTable& forecasts, const WeatherUnits& units,
                              const std::function<bool(const QString&)>& hasPicture);
