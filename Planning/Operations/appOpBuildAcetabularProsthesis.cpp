/*
 * Reuses the femoral build operation and changes only the prosthesis type that it sets on the new
 * node, here ACETABULAR.
 */
#include "appOpBuildAcetabularProsthesis.h"

#include "appProsthesisDB.h"

appOpBuildAcetabularProsthesis::appOpBuildAcetabularProsthesis(const char *label)
  : appOpBuildFemoralProsthesis(label)
{
}

std::unique_ptr<qorOp> appOpBuildAcetabularProsthesis::Copy()
{
  return CopyAs<appOpBuildAcetabularProsthesis>();
}

int appOpBuildAcetabularProsthesis::GetProsthesisType() const
{
  return appProsthesisDB::ACETABULAR;
}
