// The stick-as-D-pad answer alone in its unit: the game's pad update calls it, and the game's tests
// link a fake of their own in its place.
#include "host/enhancements/EnhInput.h"
#include "host/enhancements/EnhancementSettings.h"

int32_t enh_analog_to_digital_axes() {
    return enh_analog_to_digital_enabled() != 0 ? enh_input_axis_mask() : 0;
}
