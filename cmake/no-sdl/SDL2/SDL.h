// Stands in for SDL's header in every library but the SDL host's: the machine and the game see
// the host interface (platform/host.h) alone.
#error "Only the SDL host (src/platform/host/) includes SDL; the game sees platform/host.h"
