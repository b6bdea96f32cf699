/*
 * Calls the eleven library initialisers one after another, with no arguments and no results
 * checked. Their order is the whole contract: base comes first and the application comes last.
 */
#include "qorFrameworkInitialize.h"

#include "qorApplicationInitialize.h"
#include "qorBaseInitialize.h"
#include "qorCoreInitialize.h"
#include "qorGuiInitialize.h"
#include "qorIOInitialize.h"
#include "qorInteractionInitialize.h"
#include "qorOperationsInitialize.h"
#include "qorVMEInitialize.h"
#include "qorViewsInitialize.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORInitialize.h"

void qorFrameworkInitialize()
{
  qorBaseInitialize();
  vtkQORInitialize();
  qorGuiInitialize();
  qorCoreInitialize();
  qorIOInitialize();
  qorVMEInitialize();
  qorInteractionInitialize();
  qorViewsInitialize();
  qorVisualPipesInitialize();
  qorOperationsInitialize();
  qorApplicationInitialize();
}
