#pragma once

#include <QLatin1String>
#include <QRect>

// The dialogs keep their controls at fixed places, each under the object name the language
// files key on.
template <typename Control>
Control *placed(Control *control, const char *objectName, const QRect &place) {
    control->setObjectName(QLatin1String(objectName));
    control->setGeometry(place);
    return control;
}
