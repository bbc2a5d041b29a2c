#pragma once
// The objects the selection windows keep as row tags of their lists.
#include "Config.h"
#include "Country.h"
#include "GroupedNetworksOrNetworkOperator.h"

#include <QMetaType>

Q_DECLARE_METATYPE(CountryPtr)
Q_DECLARE_METATYPE(GroupedOrOperatorPtr)
Q_DECLARE_METATYPE(ConfigPtr)
