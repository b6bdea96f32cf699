/*
 * The acetabular form of the femoral prosthesis build operation: it reuses that operation and
 * reports the acetabular type, and its Copy keeps the undo flag.
 */
#include "appOpBuildAcetabularProsthesis.h"

#include "appProsthesisDB.h"

appOpBuildAcetabularProsthesis::appOpBuildAcetabularProsthesis(const char *label)
  : appOpBuildFemoralProsthesis(label)
{
}

std::unique_ptr<qorOp> appOpBuildAcetabularProsthesis::Copy()
{
  auto copy = std::make_unique<appOpBuildAcetabularProsthesis>(m_Label);
  copy->SetCanUndo(m_CanUndo);
  return copy;
}

int appOpBuildAcetabularProsthesis::GetProsthesisType() const
{
  return appProsthesisDB::ACETABULAR;
}
