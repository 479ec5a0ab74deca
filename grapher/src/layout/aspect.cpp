// Aspect: the 3D view settings of a chart.
#include "quarn/chart/aspect.h"

namespace Quarn::Chart {

Aspect::~Aspect() = default;

}  // namespace Quarn::Chart
