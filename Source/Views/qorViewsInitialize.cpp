#include "qorViewsInitialize.h"

#include "qorEvent.h"
#include "qorPipeBox.h"
#include "qorPipeFactory.h"
#include "qorRWIRenderUnit.h"
#include "qorView.h"

#include <memory>

namespace
{
const char *qorViewsReadViewLabel(const qorView *view)
{
  return view->GetLabel().GetCStr();
}

qorObject *qorViewsMakeBoxPipe()
{
  return qorPipeBox::New();
}

std::unique_ptr<qorGUIRenderUnit> qorViewsMakeRenderUnit(wxWindow *parent)
{
  return std::make_unique<qorRWIRenderUnit>(parent);
}
} // namespace

void qorViewsInitialize()
{
  qorEvent::SetViewLabelReader(&qorViewsReadViewLabel);
  qorGUIRenderUnit::SetMaker(&qorViewsMakeRenderUnit);
  qorPipeFactory::SetBoxPipeCreator(&qorViewsMakeBoxPipe);
}
