/*
 * Channel 2's window: a ChannelWindow numbered 2 with object name FChannel2.
 */
#include "players/uChannel2.h"

TFChannel2::TFChannel2(QWidget* parent) : ChannelWindow(2, QStringLiteral("FChannel2"), parent)
{}
