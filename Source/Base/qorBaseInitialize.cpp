#include "qorBaseInitialize.h"

#include "qorObjectFactory.h"

#include <clocale>

void qorBaseInitialize()
{
  // The GUI library keeps the toolkit from setting the locale, which leaves the C library
  // reading file names as ASCII; take the user's character set. Numbers keep the "C" form.
  std::setlocale(LC_CTYPE, "");
  qorObjectFactory::Initialize();
}
