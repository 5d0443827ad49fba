/*
 * Turns a weather service's script-like answer into displayable text. SplitCommaText tokenizes
 * with quotes, blanks and a delimiter, and ParseWeatherAnswer drops script words and pairs the
 * rest into known fields, unknown ones and a dangling key. The Format functions convert units from
 * text. WeatherTable holds forecast texts loaded from key-separator-value lines, and
 * ComposeWeather builds the heading, current conditions and five day columns, stopping at the
 * first missing picture or bad number.
 */
#include "shell/WeatherAnswer.h"

#include <algorithm>
#include <cmath>

namespace {

const QChar Quote = QLatin1Char('"');
const QString Degrees = QString(QChar(0xB0));
// Index 0 is Sunday; ComposeWeather maps a day number from 1 to 7 to index day - 1.
const char* const DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool IsBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

// The answer as far as it is text: a NUL ends it, as it ends a C string. What
// comes after one is no part of a script.
QStringView TextPart(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? QStringView(text) : QStringView(text).left(nul);
}

// The quoted token at text[at] (a quote); at moves past the closing quote.
QString QuotedToken(QStringView text, qsizetype& at)
{
    QString token;
    ++at;
    while (at < text.size()) {
        if (text[at] == Quote) {
            // A doubled quote stands for one quote: "a""b" gives a"b.
            if (at + 1 < text.size() && text[at + 1] == Quote) {
                token += Quote;
                at += 2;
                continue;
            }
            ++at;
            return token;
        }
        token += text[at++];
    }
    // Without a closing quote the token runs to the end of the text, and at then equals its size.
    return token;
}

double NumberOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Text that is no number, or that gives a value that is not finite, counts as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

// Written from the double itself: a number beyond any integer type (a
// temperature of 1e300, say) is still written as the number it is. A
// conversion that overflows to infinity counts as no number.
QString Rounded(double value)
{
    // In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded))
        return QStringLiteral("0");
    // A negative value that rounds to zero, such as -0.4, would print as -0; it is written as 0.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 0);
}

QString Converted(const QString& input, bool convert, double factor, const QString& unitOff, const QString& unitOn)
{
    if (!convert)
        return input + unitOff;
    return Rounded(NumberOf(input) * factor) + unitOn;
}

std::optional<int> IntegerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString NotAnInteger(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(CutToShownLength(text));
}

QStringList CutLines(const QStringList& lines)
{
    QStringList cut;
    for (const QString& line : lines)
        cut << CutToShownLength(line);
    return cut;
}

} // namespace

QStringList SplitCommaText(const QString& answer, QChar delimiter)
{
    const QStringView text = TextPart(answer);
    QStringList tokens;
    qsizetype at = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (at < n && IsBlank(text[at]))
            ++at;
    };
    // Each round takes at least one character: a quoted token its quote, an
    // unquoted one its first character or, when it is empty, the delimiter
    // that ends it.
    skipBlanks();
    while (at < n) {
        if (text[at] == Quote) {
            tokens << QuotedToken(text, at);
        } else {
            const qsizetype start = at;
            // An unquoted token ends at a blank as well as at the delimiter, so "a b" gives two
            // tokens with no delimiter between them.
            while (at < n && !IsBlank(text[at]) && text[at] != delimiter)
                ++at;
            tokens << text.mid(start, at - start).toString();
        }
        skipBlanks();
        if (at < n && text[at] == delimiter) {
            // A delimiter as the very last character adds an empty token; ",," gives three empty
            // tokens.
            if (at + 1 == n)
                tokens << QString();
            ++at;
            skipBlanks();
        }
    }
    return tokens;
}

const QStringList& WeatherFieldNames()
{
    static const QStringList names = {
        "this.swCity",  "this.swSubDiv", "this.swRegion", "this.swCountry", "this.swTemp",  "this.swTempCel",
        "this.swCIcon", "this.swWindS",  "this.swWindD",  "this.swBaro",    "this.swHumid", "this.swReal",
        "this.swUV",    "this.swVis",    "this.swLastUp", "this.swConText", "this.swFore",  "this.swAcid",
    };
    return names;
}

ParsedWeather ParseWeatherAnswer(const QString& body)
{
    // These whole tokens are dropped wherever they stand, before the rest are paired as key then
    // value.
    static const QStringList scriptWords = {"function", "makeWeatherObj()", ";", "=", "{", "}"};
    QStringList taken;
    for (const QString& token : SplitCommaText(body, QLatin1Char(',')))
        if (!scriptWords.contains(token))
            taken << token;
    ParsedWeather parsed;
    for (qsizetype i = 0; i + 1 < taken.size(); i += 2) {
        const QString& key = taken[i];
        const QString& value = taken[i + 1];
        if (WeatherFieldNames().contains(key))
            parsed.fields.append({key, value});
        else
            parsed.unknownFactors << QStringLiteral("Unknown Factor: ") + CutToShownLength(key) + QStringLiteral(" = ")
                                         + CutToShownLength(value);
    }
    // With an odd count, the last token is a key that got no value.
    if (taken.size() % 2 == 1)
        parsed.keyWithoutValue = taken.last();
    return parsed;
}

QStringList SplitForecastFields(const QString& fore)
{
    return SplitCommaText(fore, QLatin1Char('|'));
}

QString FormatTemperature(const QString& fahrenheit, bool celsius)
{
    if (!celsius)
        return fahrenheit + Degrees + QStringLiteral(" F");
    // For example "212" gives (212 - 32) * 5 / 9 = 100, shown as 100° C; text that is no number
    // gives -18, from 0 °F.
    return Rounded((NumberOf(fahrenheit) - 32.0) * 5.0 / 9.0) + Degrees + QStringLiteral(" C");
}

QString FormatWindSpeed(const QString& mph, bool km)
{
    return Converted(mph, km, 1.609344, QStringLiteral(" mph"), QStringLiteral(" kmph"));
}

QString FormatVisibility(const QString& miles, bool km)
{
    // "unlimited" (the station's 999.00) and any other word are no distance:
    // they show as they are, never as 0 km.
    bool isNumber = false;
    // This only asks whether the text is a number; Converted parses the value again.
    miles.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return miles;
    return Converted(miles, km, 1.609344, QStringLiteral(" m"), QStringLiteral(" km"));
}

QString FormatPressure(const QString& inches, bool millibar)
{
    // With the factor 508/15, an input of 30 gives exactly 1016 mb.
    return Converted(inches, millibar, 508.0 / 15.0, QStringLiteral(" inchs"), QStringLiteral(" mb"));
}

void WeatherTable::Load(const QStringList& lines, QChar separator)
{
    for (int i = 0; i < Size; ++i) {
        if (i >= lines.size()) {
            // Rows past the given lines get the key "-1", which UsedCount takes as the end of the
            // used rows; every one of the Size rows is always set.
            entries_[size_t(i)] = {QStringLiteral("-1"), QString()};
            continue;
        }
        const QString& line = lines[i];
        const qsizetype cut = line.indexOf(separator);
        // Splits at the first separator only: with '=', "7=Rain=heavy" gives key "7" and value
        // "Rain=heavy"; a line without a separator gives an empty key.
        entries_[size_t(i)] = cut < 0 ? std::pair{QString(), line} : std::pair{line.left(cut), line.mid(cut + 1)};
    }
}

qsizetype WeatherTable::UsedCount() const
{
    // The used rows run up to the first key "-1", whether set by Load or read from a line whose
    // own key is "-1"; with none, all Size rows count.
    return std::find_if(entries_.begin(), entries_.end(), [](const auto& entry) { return entry.first == "-1"; })
           - entries_.begin();
}

QStringList WeatherTable::Keys() const
{
    QStringList keys;
    for (qsizetype i = 0, used = UsedCount(); i < used; ++i)
        keys << entries_[size_t(i)].first;
    return keys;
}

QStringList WeatherTable::Values() const
{
    QStringList values;
    for (qsizetype i = 0, used = UsedCount(); i < used; ++i)
        values << entries_[size_t(i)].second;
    return values;
}

std::optional<QString> WeatherTable::Find(const QString& key, Qt::CaseSensitivity cs) const
{
    for (const auto& [k, value] : entries_)
        if (k.compare(key, cs) == 0)
            return value;
    return std::nullopt;
}

QString CutToShownLength(const QString& text)
{
    if (text.size() <= MaxShownLength)
        return text;
    // Keeps MaxShownLength - 1 characters plus the ellipsis, so a cut text is MaxShownLength long,
    // or one less when the cut would split a surrogate pair.
    qsizetype keep = MaxShownLength - 1;
    // Never half of a character that takes two.
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QStringList DayColumnPieces(const WeatherTable& forecasts)
{
    QStringList pieces;
    // Collects every text a day column can show: the day names, each word of every forecast text
    // and two sample low lines.
    for (const char* day : DayNames)
        pieces << QString::fromLatin1(day);
    for (const QString& text : forecasts.Values())
        pieces << text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Three digits and a sign, in either unit.
    for (const bool celsius : {false, true})
        pieces << QStringLiteral("Lo: ") + FormatTemperature(QStringLiteral("-188"), celsius);
    return pieces;
}

WeatherDisplay ComposeWeather(const QMap<QString, QString>& v, const QStringList& forecast,
                              const WeatherTable& forecasts, const WeatherUnits& units,
                              const std::function<bool(const QString&)>& hasPicture)
{
    WeatherDisplay d;
    const QString lastUp = v.value("LastUp");
    // LastUp splits at its first blank: "x y z" gives "x " before " at " and "y z" after it;
    // without a blank, the whole text follows " at ".
    const qsizetype blank = lastUp.indexOf(QLatin1Char(' '));
    d.heading = CutToShownLength(v.value("City")) + QStringLiteral(", reported ")
                + CutToShownLength(blank < 0 ? QString() : lastUp.left(blank + 1)) + QStringLiteral(" at ")
                + CutToShownLength(blank < 0 ? lastUp : lastUp.mid(blank + 1));
    d.current =
        CutLines({v.value("ConText"), QStringLiteral("Temp: ") + FormatTemperature(v.value("Temp"), units.celsius),
                  QStringLiteral("Wind: ") + v.value("WindD") + QStringLiteral(" at ")
                      + FormatWindSpeed(v.value("WindS"), units.km),
                  QStringLiteral("Barometer: ") + FormatPressure(v.value("Baro"), units.millibar),
                  QStringLiteral("Visibility: ") + FormatVisibility(v.value("Vis"), units.km),
                  QStringLiteral("Humidity: ") + v.value("Humid")})
            .join(QLatin1Char('\n'));
    // For a code without a picture, this sets d.error and returns nothing. Each call below both
    // stores and tests the result, so the first missing picture ends the composition and leaves
    // the later parts empty.
    auto picture = [&](const QString& code) -> std::optional<QString> {
        if (hasPicture(code))
            return code;
        d.error = QStringLiteral("Resource Pic%1 not found").arg(CutToShownLength(code));
        return std::nullopt;
    };
    if (!(d.currentPicture = picture(v.value("CIcon"))))
        return d;
    // Checked before any field is read; the reads below go up to forecast[44].
    if (forecast.size() < ForecastFieldCount) {
        d.error =
            QStringLiteral("The forecast has %1 fields instead of %2").arg(forecast.size()).arg(ForecastFieldCount);
        return d;
    }
    // Fields 10 to 14 are the five day pictures; below, fields 0 to 4 are day numbers, 15 to 19
    // text codes, 20 to 24 highs and 40 to 44 lows.
    for (int k = 0; k < 5; ++k)
        if (!(d.dayPictures[size_t(k)] = picture(forecast[10 + k])))
            return d;
    for (int k = 1; k <= 5; ++k) {
        const std::optional<int> day = IntegerOf(forecast[k - 1]);
        const std::optional<int> code = IntegerOf(forecast[14 + k]);
        if (!day || !code) {
            d.error = NotAnInteger(!day ? forecast[k - 1] : forecast[14 + k]);
            return d;
        }
        // A day number outside 1 to 7 leaves the name empty instead of failing.
        const QString dayName = *day >= 1 && *day <= 7 ? QString::fromLatin1(DayNames[*day - 1]) : QString();
        // The code is looked up by the number's decimal form, so " 07" finds the row keyed "7".
        d.days[size_t(k - 1)] =
            CutLines({dayName, forecasts.Find(QString::number(*code), Qt::CaseSensitive).value_or(QString()),
                      QStringLiteral("Hi: ") + FormatTemperature(forecast[19 + k], units.celsius),
                      QStringLiteral("Lo: ") + FormatTemperature(forecast[39 + k], units.celsius)})
                .join(QLatin1Char('\n'));
    }
    return d;
}
