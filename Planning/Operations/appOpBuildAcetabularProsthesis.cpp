#include "appOpBuildAcetabularProsthesis.h"

#include "appOperationCopy.h"
#include "appProsthesisDB.h"

appOpBuildAcetabularProsthesis::appOpBuildAcetabularProsthesis(const char *label)
  : appOpBuildFemoralProsthesis(label)
{
}

std::unique_ptr<qorOp> appOpBuildAcetabularProsthesis::Copy()
{
  return appCopyOperation<appOpBuildAcetabularProsthesis>(*this);
}

int appOpBuildAcetabularProsthesis::GetProsthesisType() const
{
  return appProsthesisDB::ACETABULAR;
}
