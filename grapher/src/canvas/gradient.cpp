// Gradient: the out-of-line destructor; a gradient keeps no device objects.
#include "quarn/chart/gradient.h"

namespace Quarn::Chart {

Gradient::~Gradient() = default;

}  // namespace Quarn::Chart
