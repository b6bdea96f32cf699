#include "qorFrame.h"

namespace
{
wxWindow *g_Frame = nullptr;
}

wxWindow *qorGetFrame()
{
  return g_Frame;
}

void qorSetFrame(wxWindow *frame)
{
  g_Frame = frame;
}
