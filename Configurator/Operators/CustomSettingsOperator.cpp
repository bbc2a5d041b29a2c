/*
 * Passes an empty Country object, not a null pointer, and zeros for the numbers.
 */
#include "CustomSettingsOperator.h"

#include "GlobalsAndUtils.h"

CustomSettingsOperator::CustomSettingsOperator()
    : NetworkOperator(std::make_shared<Country>(), 0, 0, GlobalsAndUtils::texte(358), 0, "custom") {}
