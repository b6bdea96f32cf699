#include "qorView.h"

#include "qorEvent.h"
#include "qorGUIDynamicVP.h"

namespace
{
const char *ReadViewLabel(const qorView *view)
{
  return view->GetLabel().GetCStr();
}
} // namespace

qorView::qorView()
{
  qorEvent::SetViewLabelReader(&ReadViewLabel);
}

qorView::~qorView()
{
  qorGUIDynamicVP::ForgetView(this);
}
