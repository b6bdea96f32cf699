#include "qorGUIRenderUnit.h"

namespace
{
qorGUIRenderUnit::Maker &InstalledMaker()
{
  static qorGUIRenderUnit::Maker maker = nullptr;
  return maker;
}
} // namespace

qorGUIRenderUnit *qorGUIRenderUnit::Make(wxWindow *parent)
{
  Maker maker = InstalledMaker();
  return maker ? maker(parent) : nullptr;
}

void qorGUIRenderUnit::SetMaker(Maker maker)
{
  InstalledMaker() = maker;
}
