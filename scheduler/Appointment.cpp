#include "scheduler/Appointment.h"

#include <QUuid>

QString NewEventID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
