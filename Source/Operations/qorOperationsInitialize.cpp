#include "qorOperationsInitialize.h"

void qorOperationsInitialize()
{
}
