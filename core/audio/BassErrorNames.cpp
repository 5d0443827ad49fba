/*
 * Turns a sound engine error code into the text of an error box. A fixed table maps codes to
 * names. BassErrorName looks a code up in it, and BassErrorMessage appends the code to the
 * caller's message, adding the name only for codes below FirstEffectErrorCode.
 */
#include "core/audio/BassErrorNames.h"

#include <map>

namespace {

const std::map<int, const char*>& NamedCodes()
{
    // Built once, on the first call. Codes between the listed ones (10 to 13, 15, 17 and others)
    // have no entry, so they take the fallback text.
    static const std::map<int, const char*> names{
        {-1, "ERROR_UNKNOWN"},  {0, "OK"},
        {1, "ERROR_MEM"},       {2, "ERROR_FILEOPEN"},
        {3, "ERROR_DRIVER"},    {4, "ERROR_BUFLOST"},
        {5, "ERROR_HANDLE"},    {6, "ERROR_FORMAT"},
        {7, "ERROR_POSITION"},  {8, "ERROR_INIT"},
        {9, "ERROR_START"},     {14, "ERROR_ALREADY"},
        {16, "ERROR_NOPAUSE"},  {18, "ERROR_NOCHAN"},
        {19, "ERROR_ILLTYPE"},  {20, "ERROR_ILLPARAM"},
        {21, "ERROR_NO3D"},     {22, "ERROR_NOEAX"},
        {23, "ERROR_DEVICE"},   {24, "ERROR_NOPLAY"},
        {25, "ERROR_FREQ"},     {27, "ERROR_NOTFILE"},
        {29, "ERROR_NOHW"},     {31, "ERROR_EMPTY"},
        {32, "ERROR_NONET"},    {33, "ERROR_CREATE"},
        {34, "ERROR_NOFX"},     {35, "ERROR_PLAYING"},
        {37, "ERROR_NOTAVAIL"}, {38, "ERROR_DECODE"},
        {39, "ERROR_DX"},       {40, "ERROR_TIMEOUT"},
        {41, "ERROR_FILEFORM"}, {42, "ERROR_SPEAKER"},
    };
    return names;
}

} // namespace

QString BassErrorName(int code)
{
    const auto found = NamedCodes().find(code);
    if (found == NamedCodes().end())
        return QStringLiteral("ERROR_UNKNOWN 2");
    return QString::fromLatin1(found->second);
}

QString BassErrorMessage(const QString& text, int code)
{
    // For example, code 120 gives "FX Error Code: 120" with no lookup, while code 2 gives "Error
    // Code: 2 ERROR_FILEOPEN".
    if (code >= FirstEffectErrorCode)
        return text + QStringLiteral("\r\n\r\nFX Error Code: ") + QString::number(code);
    return text + QStringLiteral("\r\n\r\nError Code: ") + QString::number(code) + QLatin1Char(' ')
           + BassErrorName(code);
}
