#include "players/uChannel3.h"

TFChannel3* FChannel3 = nullptr;

TFChannel3::TFChannel3(Dependencies dependencies, QWidget* parent)
    : ChannelWindow(3, QStringLiteral("FChannel3"), std::move(dependencies), parent)
{
    if (!FChannel3)
        FChannel3 = this;
}

TFChannel3::~TFChannel3()
{
    if (FChannel3 == this)
        FChannel3 = nullptr;
}
