// The planning program: the GUI library makes the application object, runs its start-up and
// its event loop until the main frame goes, then its exit routine.
#include "KavorPlan.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
  // A file's name is the bytes it was given as: the toolkit's own copy of the arguments goes
  // through the locale's character set, which drops or changes names it cannot convert. The
  // toolkit gets only the program's name, so it warns of no argument it could not read.
  wxApp::SetInstance(new KavorPlan(std::vector<std::string>(argv, argv + argc)));
  int toolkitArgc = argc > 0 ? 1 : 0;
  return wxEntry(toolkitArgc, argv);
}
