// The planning program: the GUI library makes the application object, runs its start-up and
// its event loop until the main frame goes, then its exit routine.
#include "KavorPlan.h"

wxIMPLEMENT_APP(KavorPlan);
