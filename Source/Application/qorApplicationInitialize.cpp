/*
 * The body is empty, so starting the application library runs no step here.
 */
#include "qorApplicationInitialize.h"

void qorApplicationInitialize()
{
}
