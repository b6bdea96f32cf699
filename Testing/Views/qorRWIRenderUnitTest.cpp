#include "qorRWIRenderUnit.h"
#include "../Gui/qorGUITestHelpers.h"
#include "qorGUILutSlider.h"
#include "qorGUIWizard.h"
#include "qorGUIWizardPageNew.h"
#include "qorIds.h"
#include "qorRWI.h"
#include "qorRWIBase.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkDoubleArray.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>
#include <wx/app.h>
#include <wx/time.h>

#include <vector>

namespace
{
/** Lets the window system map the wizard until the unit can draw. */
bool WaitUntilDrawable(qorRWIBase *canvas)
{
  const wxLongLong end = wxGetLocalTimeMillis() + 5000;
  while (wxGetLocalTimeMillis() < end)
  {
    wxTheApp->Yield(true);
    if (canvas->Render())
    {
      return true;
    }
    wxMilliSleep(10);
  }
  return false;
}

/** The red, green and blue at the centre of the unit's window, rendered afresh. */
std::vector<int> CentrePixel(qorGUIRenderUnit *unit, qorRWI *rwi)
{
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(rwi->GetRenderWindow());
  capture->ShouldRerenderOff();
  capture->ReadFrontBufferOff();
  rwi->GetRenderWindow()->SwapBuffersOff();
  unit->CameraUpdate();
  capture->Update();
  rwi->GetRenderWindow()->SwapBuffersOn();
  vtkImageData *image = capture->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  const auto *p =
    static_cast<unsigned char *>(image->GetScalarPointer(dims[0] / 2, dims[1] / 2, 0));
  return { p[0], p[1], p[2] };
}
} // namespace

TEST(qorRWIRenderUnit, WizardPageWindowsItsPreviewInARealRenderWindow)
{
  qorTestFrame frame;
  qorRWIRenderUnit::Install();
  qorGUIWizard *wizard = new qorGUIWizard("Import");
  qorGUIWizardPageNew *page = new qorGUIWizardPageNew(wizard, qorGUIWizardPageNew::PAGE_PREVIEW);
  qorGUIRenderUnit::SetMaker(nullptr);
  auto *unit = dynamic_cast<qorRWIRenderUnit *>(page->GetRWI());
  ASSERT_NE(unit, nullptr);
  qorRWI *rwi = unit->GetRWI();
  EXPECT_EQ(rwi->GetRWIBase()->GetParent(), page);
  EXPECT_EQ(rwi->GetRWIBase()->GetMinSize(), wxSize(512, 384));
  EXPECT_EQ(rwi->GetCameraPosition(), CAMERA_CT);

  // The owner's preview: a plane whose every point has the grey value 100.
  vtkNew<vtkPlaneSource> plane;
  plane->Update();
  vtkNew<vtkPolyData> image;
  image->DeepCopy(plane->GetOutput());
  vtkNew<vtkDoubleArray> grey;
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    grey->InsertNextValue(100);
  }
  image->GetPointData()->SetScalars(grey);
  vtkNew<vtkLookupTable> lut;
  lut->SetSaturationRange(0, 0);
  lut->SetValueRange(0, 1);
  lut->Build();
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(image);
  mapper->SetLookupTable(lut);
  mapper->UseLookupTableScalarRangeOn();
  vtkNew<vtkActor> preview;
  preview->SetMapper(mapper);
  preview->GetProperty()->SetAmbient(1);
  preview->GetProperty()->SetDiffuse(0);
  unit->GetFrontRenderer()->AddActor(preview);

  wizard->SetFirstPage(page);
  wizard->ShowPage(page);
  wizard->Show();
  ASSERT_TRUE(WaitUntilDrawable(rwi->GetRWIBase()));
  rwi->CameraSet(CAMERA_CT, 1);

  const double range[2] = { 0, 400 }, window[2] = { 0, 200 };
  page->SetWindowing(range, window);
  EXPECT_NEAR(CentrePixel(unit, rwi)[0], 128, 3);
  struct Case
  {
    double Low, High;
    int Grey;
  };
  const Case cases[] = { { 0, 50, 255 }, { 150, 300, 0 } };
  for (const Case &c : cases)
  {
    page->GetWindowingSlider()->SetSubRange(c.Low, c.High);
    page->GetWindowingSlider()->OnButtonReleased();
    EXPECT_EQ(lut->GetRange()[1], c.High);
    EXPECT_EQ(CentrePixel(unit, rwi), (std::vector<int>{ c.Grey, c.Grey, c.Grey }));
  }
  wizard->Destroy();
}
