#include "qorMTime.h"

#include <vtkTimeStamp.h>

void qorMTime::Modified()
{
  // VTK's counter is atomic and process-wide: every call gets a distinct, increasing value.
  vtkTimeStamp stamp;
  stamp.Modified();
  m_Time = stamp.GetMTime();
}
