/*
 * Channel 3's window: a ChannelWindow numbered 3 with object name FChannel3.
 */
#include "players/uChannel3.h"

TFChannel3::TFChannel3(QWidget* parent) : ChannelWindow(3, QStringLiteral("FChannel3"), parent)
{}
