#include "core/uOptions.h"
#include "shell/WeatherAnswer.h"
#include "shell/WeatherPictures.h"
#include "shell/uWeather.h"
#include "tests/shell/fuzz/WeatherAnswerExercise.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/TestSupport.h"
#include "tests/support/X11Desktop.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

const QString Degrees = QString(QChar(0xB0));

const QByteArray GoodAnswer =
    "function makeWeatherObj() {\r\n"
    "this.swCity = \"Valencia\";\r\nthis.swTemp = \"68\";\r\nthis.swCIcon = \"30\";\r\nthis.swWindS = \"10\";\r\n"
    "this.swWindD = \"NE\";\r\nthis.swBaro = \"30.00\";\r\nthis.swHumid = \"65\";\r\nthis.swVis = \"999.00\";\r\n"
    "this.swLastUp = \"3/9/26 10:00\";\r\nthis.swConText = \"Partly Cloudy\";\r\n"
    "this.swFore = \"2|3|4|5|6|a|a|a|a|a|30|32|11|4|26|30|32|11|4|26|77|80|70|68|60|"
    "a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|50|55|52|50|48\";\r\n}";

// ---- Reading an answer --------------------------------------------------------------------------------------------

TEST(WeatherAnswer, TokensFollowTheCommaTextRules)
{
    struct Case {
        QString text;
        QChar delimiter;
        QStringList tokens;
    };
    const Case cases[] = {
        {"  a b,c ", ',', {"a", "b", "c"}},
        {"this.swCity = \"Valencia\";", ',', {"this.swCity", "=", "Valencia", ";"}},
        {"\"say \"\"hi\"\"\" x", ',', {"say \"hi\"", "x"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {"1|2||4|", '|', {"1", "2", "", "4", ""}},
        {"\"open", ',', {"open"}},
        {"", ',', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommaText(c.text, c.delimiter), c.tokens) << qPrintable(c.text);
}

TEST(WeatherAnswer, FieldsAreReadInPairsAndUnknownOnesNamed)
{
    const ParsedWeather parsed = ParseWeatherAnswer(
        "function makeWeatherObj() {\n this.swCity = \"Valencia\";\n this.swTemp = \"68\";\n"
        " this.swOdd = \"x\";\n alert(1); }");
    ASSERT_EQ(parsed.fields.size(), 2);
    EXPECT_EQ(parsed.fields[0], std::make_pair(QString("this.swCity"), QString("Valencia")));
    EXPECT_EQ(parsed.fields[1], std::make_pair(QString("this.swTemp"), QString("68")));
    EXPECT_EQ(parsed.unknownFactors, QStringList{"Unknown Factor: this.swOdd = x"});
    EXPECT_EQ(parsed.keyWithoutValue, "alert(1);") << "code is only a word that pairs with nothing";
    // A blank inside a forecast field shifts the fields after it.
    EXPECT_EQ(SplitForecastFields("1|Partly cloudy|3"), QStringList({"1", "Partly", "cloudy", "3"}));
}

TEST(WeatherAnswer, UnitsConvertAndRoundHalvesToEven)
{
    struct Case {
        QString shown, expected;
    };
    const Case cases[] = {
        {FormatTemperature("68", true), "20" + Degrees + " C"},
        {FormatTemperature("33.8", true), "1" + Degrees + " C"},
        {FormatTemperature("77", true), "25" + Degrees + " C"},
        {FormatTemperature("33.5", true), "1" + Degrees + " C"},
        {FormatTemperature("36.5", true), "2" + Degrees + " C"},
        {FormatTemperature("n/a", true), "-18" + Degrees + " C"},
        {FormatTemperature("31.5", true), "0" + Degrees + " C"},
        // Beyond every integer type, and beyond every number once converted.
        {FormatTemperature("1e300", true).left(16) + "|" + QString::number(FormatTemperature("1e300", true).size()),
         "5555555555555555|303"},
        {FormatTemperature("1e308", true), "0" + Degrees + " C"},
        {FormatTemperature("68", false), "68" + Degrees + " F"},
        {FormatWindSpeed("10", true), "16 kmph"},
        {FormatWindSpeed("10", false), "10 mph"},
        {FormatPressure("30.00", true), "1016 mb"},
        {FormatPressure("30.00", false), "30.00 inchs"},
        {FormatVisibility("10", true), "16 km"},
        {FormatVisibility("unlimited", true), "unlimited"},
        {FormatVisibility("unlimited", false), "unlimited"},
        {FormatVisibility("10", false), "10 m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.expected) << qPrintable(c.shown);
}

TEST(WeatherAnswer, TablesSplitAtTheFirstSeparatorAndEndWithMinusOne)
{
    WeatherTable accids;
    accids.Load({"Valencia SP;SPXX0082", "San Sebastian SP;SP;1", "no separator"}, QLatin1Char(';'));
    EXPECT_EQ(accids.Keys(), QStringList({"Valencia SP", "San Sebastian SP", ""}));
    EXPECT_EQ(accids.Find("valencia sp", Qt::CaseInsensitive), "SPXX0082");
    EXPECT_EQ(accids.Find("San Sebastian SP", Qt::CaseSensitive), "SP;1");
    EXPECT_EQ(accids.Find("", Qt::CaseSensitive), "no separator");
    EXPECT_EQ(accids.Find("-1", Qt::CaseSensitive), "");
    EXPECT_FALSE(accids.Find("Madrid", Qt::CaseInsensitive).has_value());
}

TEST(WeatherAnswer, EveryCodeOfTheSourceHasAPicture)
{
    for (int code = 0; code <= 47; ++code) {
        EXPECT_TRUE(HasWeatherPicture(QString::number(code))) << code;
        EXPECT_FALSE(WeatherPicture(QString::number(code), 32).isNull()) << code;
    }
    EXPECT_TRUE(HasWeatherPicture("66"));
    for (const char* code : {"48", "-1", "", "1x", " 3"})
        EXPECT_FALSE(HasWeatherPicture(code)) << code;
}

// ---- Hostile answers -----------------------------------------------------------------------------------------------

// Each answer is read in a child process bounded in time and memory: a reading
// that loops for ever (as one holding a NUL did, growing by gigabytes a second)
// fails the test instead of holding the suite.
QString ReadingFault(const QByteArray& body)
{
    return RunInBoundedChild([&body] { WeatherAnswerExercise::Exercise(body); });
}

TEST(WeatherHostileAnswers, EveryAnswerIsReadAtOnce)
{
    std::vector<std::pair<QString, QByteArray>> answers = {
        {"only a NUL", QByteArray(1, '\0')},
        {"a good answer and a NUL", GoodAnswer + '\0'},
        {"a NUL in the city", QByteArray(GoodAnswer).replace("Valencia", QByteArray("Val\0encia", 9))},
        {"a NUL in the forecast", QByteArray(GoodAnswer).replace("|32|11|", QByteArray("|32|\0|", 6))},
        {"60 KB of random bytes", RandomBytes(60 * 1024, 39)},
    };
    // The fuzz target's corpus: every input that once mattered to it.
    const QDir corpus(QStringLiteral(ZELMAR_WEATHER_CORPUS));
    for (const QString& name : corpus.entryList(QDir::Files)) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        answers.emplace_back("corpus " + name, file.readAll());
    }
    EXPECT_GE(answers.size(), 12u) << "the corpus is there";
    for (const auto& [name, body] : answers) {
        const QString fault = ReadingFault(body);
        EXPECT_TRUE(fault.isEmpty()) << qPrintable(name) << ": " << qPrintable(fault);
    }
}

TEST(WeatherHostileAnswers, ANulEndsTheAnswer)
{
    const QByteArray cityCut = QByteArray(GoodAnswer).replace("Valencia", QByteArray("Val\0encia", 9));
    for (const QByteArray& body : {GoodAnswer + '\0', cityCut})
        ASSERT_TRUE(ReadingFault(body).isEmpty());
    EXPECT_EQ(ParseWeatherAnswer(DecodeText(GoodAnswer + '\0')).fields, ParseWeatherAnswer(GoodAnswer).fields);
    const ParsedWeather cut = ParseWeatherAnswer(DecodeText(cityCut));
    ASSERT_EQ(cut.fields.size(), 1);
    EXPECT_EQ(cut.fields[0], std::make_pair(QString("this.swCity"), QString("Val")));
    EXPECT_TRUE(cut.unknownFactors.isEmpty());
}

// ---- The window over a weather source on 127.0.0.1 -----------------------------------------------------------------

// Answers every GET with the body it holds (or not at all), and keeps the paths asked for.
class WeatherSource {
public:
    QByteArray body;
    bool answer = true;
    QStringList paths;

    WeatherSource()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    paths << QString::fromLatin1(request.split(' ').value(1));
                    request.clear();
                    if (!answer)
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/m/chnk/d/weather_d_src.asp?acid=").arg(server.serverPort());
    }

    QTcpServer server;
    QByteArray request;
};

// How long a window manager on a busy machine may take to frame and size a window.
constexpr int ManagerLimitMs = 30000;

class WeatherWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.CopyProgramDataFile("accids.txt");
        folder.CopyProgramDataFile("forecasts.txt");
        Options = TOptions{};
        Options.Weather = {source.Url(), "valencia sp", true, true, true};
        window = std::make_unique<TFWeather>();
        window->Report().SetTimeoutMs(500);
    }

    QString Text(const char* name) const { return window->findChild<QLabel*>(name)->text(); }
    bool HasPicture(const char* name) const { return !window->findChild<QLabel*>(name)->pixmap().isNull(); }
    bool Fetched()
    {
        return RunEventsUntil([this] { return !window->Report().IsFetching(); });
    }
    // Under a window manager the window's size is settled once the manager
    // has framed it and the X server has it at the size the window believes
    // it has, one its layout allows. Until then the manager's answer to an
    // earlier request may still come: the window first shows narrower, before
    // its forecast panel widens it, and the late answer to that first size
    // made it narrower again for a moment. On the offscreen platform there is
    // no manager to wait for.
    bool SettledUnderTheWindowManager() const
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return true;
        const X11Desktop desktop;
        return RunEventsUntil(
            [&] {
                const unsigned long id = window->internalWinId();
                const QSize least = window->minimumSize();
                return desktop.Frame(id) && desktop.Inside(id) == window->geometry() && window->width() >= least.width()
                       && window->height() >= least.height();
            },
            ManagerLimitMs);
    }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    WeatherSource source;
    std::unique_ptr<TFWeather> window;
};

TEST_F(WeatherWindowTest, TheFirstShowFetchesTheDefaultLocationAndFillsEveryField)
{
    source.body = GoodAnswer;
    window->show();
    ASSERT_TRUE(Fetched());
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join(" | "));
    EXPECT_EQ(source.paths, QStringList{"/m/chnk/d/weather_d_src.asp?acid=SPXX0082"});
    EXPECT_EQ(Text("lbCurrentHead"), "Valencia, reported 3/9/26  at 10:00");
    EXPECT_EQ(Text("lbCurrent"), "Partly Cloudy\nTemp: 20" + Degrees + " C\nWind: NE at 16 kmph\nBarometer: 1016 mb\n"
                                 "Visibility: unlimited\nHumidity: 65");
    EXPECT_EQ(Text("lbFore1"), "Monday\nPartly cloudy\nHi: 25" + Degrees + " C\nLo: 10" + Degrees + " C");
    EXPECT_EQ(Text("lbFore5"), "Friday\nCloudy\nHi: 16" + Degrees + " C\nLo: 9" + Degrees + " C");
    for (const char* picture : {"imCurrentIcon", "ImDay1", "ImDay4", "imDay5"})
        EXPECT_TRUE(HasPicture(picture)) << picture;
    EXPECT_EQ(window->Report().Values().value("Vis"), "unlimited");
}

TEST_F(WeatherWindowTest, TheLocationIdIsUrlEncoded)
{
    folder.WriteFile("accids.txt", "Odd place;a b&c=d#e\r\n");
    window = std::make_unique<TFWeather>();
    source.body = GoodAnswer;
    window->Report().FetchWeather(window->Report().AccidOf("odd PLACE"));
    ASSERT_TRUE(Fetched());
    window->Report().FetchWeather(window->Report().AccidOf("Nowhere"));
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(source.paths, QStringList({"/m/chnk/d/weather_d_src.asp?acid=a%20b%26c%3Dd%23e",
                                         "/m/chnk/d/weather_d_src.asp?acid=Unknown%20accid"}));
}

TEST_F(WeatherWindowTest, AnAnswerWithCodeIsShownAsTextWithOneBoxForItsStrangeWords)
{
    source.body = "this.swCity = \"<b>Evil</b>\"; document.write(1); = \"payload\"; "
                  + GoodAnswer.mid(GoodAnswer.indexOf("this.swTemp"));
    window->Report().FetchWeather("SPXX0082");
    ASSERT_TRUE(Fetched());
    EXPECT_TRUE(Text("lbCurrentHead").startsWith("<b>Evil</b>, reported"));
    EXPECT_EQ(window->findChild<QLabel*>("lbCurrentHead")->textFormat(), Qt::PlainText);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Unknown Factor: document.write(1); = payload"));
    EXPECT_EQ(boxes.Requests()[0].parent, window.get()) << "the box stands over the weather window";
}

TEST_F(WeatherWindowTest, ACutOrHugeOrMissingAnswerIsReportedAndKeepsWhatWasShown)
{
    // Cut before the forecast: the heading is new, the days stay as they were.
    source.body = GoodAnswer.left(GoodAnswer.indexOf("this.swFore")).replace("Valencia", "Alicante");
    window->Report().FetchWeather("SPXX0001");
    ASSERT_TRUE(Fetched());
    EXPECT_TRUE(Text("lbCurrentHead").startsWith("Alicante"));
    EXPECT_TRUE(Text("lbFore1").isEmpty());
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].kind, MessageBoxKind::Error);
    EXPECT_TRUE(boxes.Texts()[0].contains("forecast")) << qPrintable(boxes.Texts()[0]);

    boxes.Clear();
    source.body = GoodAnswer + QByteArray(WeatherReport::MaxAnswerBytes, ' ');
    window->Report().FetchWeather("SPXX0082");
    ASSERT_TRUE(Fetched());
    EXPECT_TRUE(Text("lbCurrentHead").startsWith("Alicante")) << "a huge answer is not read";
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("larger than")) << qPrintable(boxes.Texts()[0]);

    boxes.Clear();
    source.answer = false;
    window->Report().FetchWeather("SPXX0082");
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(boxes.Texts().size(), 1) << "the time-out";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back";
}

// An answer with a city of 20,000 characters (it once widened the window to
// 32,767 pixels, its Refresh and location list far off the screen) and every
// other shown field thousands of characters long, with and without blanks;
// all within the size of answer that is read.
QByteArray LongFieldsAnswer()
{
    const auto word = [](int size) { return QByteArray(size, 'W'); };
    QByteArray words;
    while (words.size() < 10000)
        words += "rain ";
    QByteArray answer = GoodAnswer;
    answer.replace("\"Valencia\"", "\"" + word(20000) + "\"")
        .replace("\"Partly Cloudy\"", "\"" + words + "\"")
        .replace("\"NE\"", "\"" + word(5000) + "\"")
        .replace("\"3/9/26 10:00\"", "\"" + word(3000) + " " + word(3000) + "\"")
        .replace("\"65\"", "\"" + word(3000) + "\"")
        .replace("|77|", "|" + QByteArray(5000, '7') + "|");
    return answer;
}

TEST_F(WeatherWindowTest, LongFieldsAreCutAndTheWindowKeepsItsSize)
{
    // Units as the source sends them: the fields show as they came.
    Options.Weather.UseCelsius = Options.Weather.UseKm = Options.Weather.UseMillibar = false;
    source.body = GoodAnswer;
    const bool onDesktop = QGuiApplication::platformName() == QLatin1String("xcb");
    X11Desktop desktop;
    if (onDesktop)
        desktop.WatchTopLevelSizes();
    window->show();
    ASSERT_TRUE(Fetched());
    ASSERT_TRUE(SettledUnderTheWindowManager()) << "the window manager never framed the window at its size";
    const int width = window->width();
    // It went to the screen at no size wider than its own: a wider one (a
    // default the window never asked for) came back from a window manager
    // that answered late as the window's own width, and the window kept it.
    if (onDesktop) {
        for (const QSize& given : desktop.SizesGiven(window->internalWinId()))
            EXPECT_LE(given.width(), width)
                << "the X server had the window at " << given.width() << "x" << given.height();
    }
    source.body = LongFieldsAnswer();
    ASSERT_LT(source.body.size(), WeatherReport::MaxAnswerBytes);
    window->RefreshWeather();
    ASSERT_TRUE(Fetched());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), width);
    EXPECT_TRUE(window->screen()->geometry().contains(window->geometry()))
        << window->width() << "x" << window->height() << " at " << window->x() << "," << window->y();
    for (const char* control : {"BRefresh", "CBAccids"}) {
        const auto* widget = window->findChild<QWidget*>(control);
        EXPECT_TRUE(window->rect().contains(QRect(widget->mapTo(window.get(), QPoint()), widget->size()))) << control;
    }
    for (const char* label : {"lbCurrentHead", "lbCurrent", "lbFore1"}) {
        EXPECT_LT(Text(label).size(), 1000) << label;
        EXPECT_TRUE(Text(label).contains(QChar(0x2026))) << label << ": a cut field ends in an ellipsis";
    }
    EXPECT_TRUE(Text("lbFore1").startsWith("Monday\nPartly cloudy\nHi: 777")) << qPrintable(Text("lbFore1"));
}

// The words of a label's text that run past its right edge: a label wraps at
// blanks only, so a word wider than the label is cut off where the label ends.
QStringList WordsPastTheEdge(const QLabel& label)
{
    QStringList words;
    const int room = label.contentsRect().width() - 2 * label.margin();
    for (const QString& word : label.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (label.fontMetrics().horizontalAdvance(word) > room)
            words << QStringLiteral("%1 (%2 pixels of %3)")
                         .arg(word.left(8) + QStringLiteral("..."))
                         .arg(label.fontMetrics().horizontalAdvance(word))
                         .arg(room);
    return words;
}

// A city of thousands of letters, or a couple of hundred, and a wind
// direction of 150 ran off the window's right side with neither their end nor
// their ellipsis in view: a value with no blank to wrap at ends visibly in
// an ellipsis inside the window, in the program's own look and in each skin.
TEST_F(WeatherWindowTest, AValueWithoutBlanksEndsInAnEllipsisInsideTheWindowInEveryLook)
{
    const QChar ellipsis(0x2026);
    for (const int cityLength : {20000, 200}) {
        source.body = QByteArray(GoodAnswer)
                          .replace("\"Valencia\"", "\"" + QByteArray(cityLength, 'C') + "\"")
                          .replace("\"NE\"", "\"" + QByteArray(150, 'W') + "\"")
                          .replace("|77|", "|" + QByteArray(150, '7') + "|");
        for (const char* skin : {"", "light.skn", "dark.skn"}) {
            SCOPED_TRACE(std::string(*skin ? skin : "own look") + ", a city of " + std::to_string(cityLength));
            qApp->setStyleSheet(*skin ? ShippedSkinSheet(skin) : QString());
            window = std::make_unique<TFWeather>();
            window->show();
            ASSERT_TRUE(Fetched());
            RunEventsUntil([&] { return window->findChild<QLabel*>("lbCurrentHead")->text().contains(ellipsis); });
            for (const char* name : {"lbCurrentHead", "lbCurrent", "lbFore1"}) {
                const auto* label = window->findChild<QLabel*>(name);
                EXPECT_TRUE(WordsPastTheEdge(*label).isEmpty())
                    << name << ": " << qPrintable(WordsPastTheEdge(*label).join(", "));
                EXPECT_TRUE(window->rect().contains(QRect(label->mapTo(window.get(), QPoint()), label->size())))
                    << name;
            }
            EXPECT_TRUE(Text("lbCurrentHead").startsWith("CC")) << qPrintable(Text("lbCurrentHead"));
            EXPECT_TRUE(Text("lbCurrentHead").contains(QStringLiteral("C") + ellipsis));
            EXPECT_TRUE(Text("lbCurrent").contains(QStringLiteral("Wind: WW"))) << qPrintable(Text("lbCurrent"));
            EXPECT_TRUE(Text("lbCurrent").contains(QStringLiteral("W") + ellipsis));
            EXPECT_TRUE(Text("lbFore1").contains(ellipsis + QStringLiteral("\nLo: "))) << qPrintable(Text("lbFore1"));
        }
    }
    qApp->setStyleSheet(QString());
}

// What is wrong with the five days' texts as the window lays them out: a day
// whose four lines need more room than its label has (wrapped at the label's
// width as the label wraps them), a label outside the window or over its
// neighbour's column.
QStringList DayFaults(const QWidget& window)
{
    QStringList faults;
    QRect previous;
    for (int k = 1; k <= 5; ++k) {
        const auto* day = window.findChild<QLabel*>(QStringLiteral("lbFore%1").arg(k));
        const QRect inWindow(day->mapTo(&window, QPoint()), day->size());
        const QString text = day->text();
        const QRect room = day->contentsRect();
        const QRect needed = day->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                             int(day->alignment()) | Qt::TextWordWrap, text);
        if (text.count('\n') != 3)
            faults << QStringLiteral("day %1 has no four lines: %2").arg(k).arg(text);
        if (needed.width() > room.width() || needed.height() > room.height())
            faults << QStringLiteral("day %1 needs %2x%3 pixels, has %4x%5: %6")
                          .arg(k)
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(room.width())
                          .arg(room.height())
                          .arg(text);
        if (!window.rect().contains(inWindow))
            faults << QStringLiteral("day %1 is not inside the window").arg(k);
        if (inWindow.intersects(previous))
            faults << QStringLiteral("day %1 is over the column before it").arg(k);
        previous = inWindow;
    }
    return faults;
}

// A forecast text that wraps onto two lines ("Severe thunderstorms") pushed
// the day's last line out of its column. Each day's four lines show whole
// inside the day's column and the window, in the program's own look and in
// each shipped skin.
TEST_F(WeatherWindowTest, EveryDaysFourLinesShowWholeInEveryLook)
{
    // Wednesday: severe thunderstorms; Thursday, Friday: more long texts.
    source.body = QByteArray(GoodAnswer).replace("30|32|11|4|26", "30|32|3|47|5");
    for (const char* skin : {"", "light.skn", "dark.skn"}) {
        SCOPED_TRACE(*skin ? skin : "own look");
        // As at the program's start: the look is there before the window, and
        // the first answer comes as the window first shows.
        qApp->setStyleSheet(*skin ? ShippedSkinSheet(skin) : QString());
        window = std::make_unique<TFWeather>();
        window->show();
        ASSERT_TRUE(Fetched());
        EXPECT_TRUE(Text("lbFore3").startsWith("Wednesday\nSevere thunderstorms\n")) << qPrintable(Text("lbFore3"));
        // A window manager sizes the window as it shows it, so the window may
        // take its last size a moment after the answer.
        RunEventsUntil([&] { return DayFaults(*window).isEmpty(); }, 10000);
        for (const QString& fault : DayFaults(*window))
            ADD_FAILURE() << qPrintable(fault);
    }
    qApp->setStyleSheet(QString());
}

// The two cases above where the operator met them: on an X display with a
// window manager, which frames, places and sizes the window as it shows it.
TEST(WeatherWindowOnADesktop, LongFieldsAndWrappedForecastsUnderAWindowManager)
{
    if (const QString tool = MissingDesktopTool(); !tool.isEmpty())
        GTEST_SKIP() << qPrintable(tool) << " is not installed (scripts/setup-deps.sh installs it)";
    const QString failure =
        RunOnOwnDesktop(QSize(1024, 768),
                        QStringLiteral("WeatherWindowTest.LongFieldsAreCutAndTheWindowKeepsItsSize:"
                                       "WeatherWindowTest.EveryDaysFourLinesShowWholeInEveryLook:"
                                       "WeatherWindowTest."
                                       "AValueWithoutBlanksEndsInAnEllipsisInsideTheWindowInEveryLook"),
                        QProcessEnvironment());
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
}

TEST(WeatherTables, AMissingTableIsNamedAndTheListStaysEmpty)
{
    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    folder.CopyProgramDataFile("accids.txt");
    TFWeather window;
    QApplication::processEvents();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("forecasts.txt"));
    EXPECT_EQ(window.findChild<QComboBox*>("CBAccids")->count(), 0);
}

} // namespace
