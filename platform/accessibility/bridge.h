// The AT-SPI bridge: makes the program's windows known to screen readers and
// other assistive technology on the desktop's accessibility bus.
//
// It costs nothing until the program has drawn its first frame and waits
// for input: only then does it look at the session bus, and only if the
// desktop says assistive technology is active (org.a11y.Status IsEnabled
// or ScreenReaderEnabled, or AT_SPI_BUS_ADDRESS set) does it join the
// accessibility bus, follow the setting as it changes, and leave when it
// goes off. Every request is answered between messages; nothing ever
// waits for the bus.
#pragma once

namespace display {
class Display;
}

namespace accessibility {

// Follows the desktop's setting from now on, for the program's windows on
// this display.
void follow(display::Display& display);
// Leaves the buses and stops following.
void stop();

}  // namespace accessibility
