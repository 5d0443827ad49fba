#pragma once

// Runs bytes through the weather window's reading of an answer as the
// window does it: decoded as text, its fields read, the forecast cut into its
// fields, and the window's texts composed from what came. Nothing is shown.
// Shared by the fuzz target and the replay of its corpus in the ordinary tests.

#include "core/TextFiles.h"
#include "shell/WeatherAnswer.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace WeatherAnswerExercise {

// Folds what was composed into a number so that nothing can be optimised away.
inline quint64 Exercise(const QByteArray& bytes)
{
    const ParsedWeather parsed = ParseWeatherAnswer(DecodeText(bytes));
    QMap<QString, QString> values;
    for (const auto& [field, value] : parsed.fields)
        values[field.mid(QStringLiteral("this.sw").size())] = value;
    WeatherTable forecasts;
    forecasts.Load({QStringLiteral("3,Severe thunderstorms"), QStringLiteral("30,Partly cloudy")}, QLatin1Char(','));
    const auto anyPicture = [](const QString& code) { return code.size() <= 2; };
    quint64 sink = quint64(parsed.unknownFactors.size());
    for (const WeatherUnits& units : {WeatherUnits{}, WeatherUnits{false, false, false}}) {
        const WeatherDisplay display = ComposeWeather(values, SplitForecastFields(values.value(QStringLiteral("Fore"))),
                                                      forecasts, units, anyPicture);
        sink = sink * 31 + quint64(display.error.size());
        for (const auto& day : display.days)
            sink = sink * 31 + quint64(day.value_or(QString()).size());
        sink = sink * 31
               + quint64(display.heading.value_or(QString()).size() + display.current.value_or(QString()).size());
    }
    return sink;
}

} // namespace WeatherAnswerExercise
