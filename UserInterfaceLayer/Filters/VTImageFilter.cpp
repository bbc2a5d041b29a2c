#include "VTImageFilter.h"

#include "NSException.h"

void VTImageFilter::render() { fnd::NSException::raise("[VTImageFilter render] should be overrided by child class"); }
