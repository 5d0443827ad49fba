#include "players/uChannel2.h"

TFChannel2* FChannel2 = nullptr;

TFChannel2::TFChannel2(Dependencies dependencies, QWidget* parent)
    : ChannelWindow(2, QStringLiteral("FChannel2"), std::move(dependencies), parent)
{
    if (!FChannel2)
        FChannel2 = this;
}

TFChannel2::~TFChannel2()
{
    if (FChannel2 == this)
        FChannel2 = nullptr;
}
