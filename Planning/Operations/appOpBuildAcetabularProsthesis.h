#ifndef appOpBuildAcetabularProsthesis_h
#define appOpBuildAcetabularProsthesis_h

#include "appOpBuildFemoralProsthesis.h"

/**
  Puts the acetabular prosthesis (the cup) into the planning, as the femoral operation does
  for the stem. Offered once the side is chosen, while there is no acetabular prosthesis.
*/
class appOpBuildAcetabularProsthesis : public appOpBuildFemoralProsthesis
{
  qorTypeMacro(appOpBuildAcetabularProsthesis, appOpBuildFemoralProsthesis);

public:
  explicit appOpBuildAcetabularProsthesis(const char *label = "Build Acetabular Prosthesis");

  std::unique_ptr<qorOp> Copy() override;
  /** appProsthesisDB::ACETABULAR. */
  int GetProsthesisType() const override;

protected:
  bool AcceptPlanning(bool acetabular, bool femoral) const override { return !acetabular; }
};

#endif
