/*
 * Checks that an import wizard's preview page hosts a qorRWIRenderUnit whose canvas sits on the
 * page at a 256 x 192 minimum size with the CT camera, and that windowing on that page reaches the
 * rendering. A grey plane is put in the unit's front renderer and the wizard is shown, and events
 * are pumped until the canvas first renders. The test then sets windowing through the page and
 * through its slider, and checks both the lookup table's range and the grey of the centre pixel.
 * CentrePixel re-renders and reads the middle of the captured image.
 */
#include "qorRWIRenderUnit.h"
#include "qorGUILutSlider.h"
#include "qorGUITestHelpers.h"
#include "qorGUIWizard.h"
#include "qorGUIWizardPageNew.h"
#include "qorIds.h"
#include "qorPumpEventsUntil.h"
#include "qorRWI.h"
#include "qorRWIBase.h"
#include "qorRenderTestHelpers.h"

#include <gtest/gtest.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>

#include <vector>

namespace
{
/** The red, green and blue at the centre of the unit's window, rendered afresh. */
std::vector<int> CentrePixel(qorGUIRenderUnit *unit, qorRWI *rwi)
{
  // CameraUpdate runs inside the capture, so the image shows the unit's current state and not an
  // older frame.
  vtkSmartPointer<vtkImageData> image =
    qorCaptureRendering(rwi->GetRenderWindow(), [unit] { unit->CameraUpdate(); });
  int dims[3];
  image->GetDimensions(dims);
  // Integer halving picks the middle; a 400 x 300 window gives pixel (200, 150).
  return qorPixel(image, dims[0] / 2, dims[1] / 2);
}
} // namespace

TEST(qorRWIRenderUnit, WizardPageWindowsItsPreviewInARealRenderWindow)
{
  qorTestFrame frame;
  // The views library's start-up made previews use render-window units.
  qorGUIWizard *wizard = new qorGUIWizard("Import");
  qorGUIWizardPageNew *page = new qorGUIWizardPageNew(wizard, qorGUIWizardPageNew::PAGE_PREVIEW);
  auto *unit = dynamic_cast<qorRWIRenderUnit *>(page->GetRWI());
  ASSERT_NE(unit, nullptr);
  qorRWI *rwi = unit->GetRWI();
  EXPECT_EQ(rwi->GetRWIBase()->GetParent(), page);
  EXPECT_EQ(rwi->GetRWIBase()->GetMinSize(), wxSize(256, 192));
  EXPECT_EQ(rwi->GetCameraPosition(), CAMERA_CT);

  vtkNew<vtkLookupTable> lut;
  qorAddGreyPlanePreview(unit->GetFrontRenderer(), lut);

  wizard->SetFirstPage(page);
  wizard->ShowPage(page);
  wizard->Show();
  // Renders can only succeed once the shown window has been realised, so events are pumped until
  // one does.
  ASSERT_TRUE(qorPumpEventsUntil([rwi] { return rwi->GetRWIBase()->Render(); }));
  rwi->CameraSet(CAMERA_CT, 1);

  const double range[2] = { 0, 400 }, window[2] = { 0, 200 };
  page->SetWindowing(range, window);
  // With window 0..200 over range 0..400, the plane comes out mid-grey; a tolerance of 3 allows
  // for rounding.
  EXPECT_NEAR(CentrePixel(unit, rwi)[0], 128, 3);
  struct Case
  {
    double Low, High;
    int Grey;
  };
  // A window ending below the plane's value saturates it to white, and one starting above it
  // drives it to black.
  const Case cases[] = { { 0, 50, 255 }, { 150, 300, 0 } };
  for (const Case &c : cases)
  {
    page->GetWindowingSlider()->SetSubRange(c.Low, c.High);
    // Stands in for the end of a drag; the checks below rely on the release to carry the sub-range
    // to the lookup table.
    page->GetWindowingSlider()->OnButtonReleased();
    EXPECT_EQ(lut->GetRange()[1], c.High);
    EXPECT_EQ(CentrePixel(unit, rwi), (std::vector<int>{ c.Grey, c.Grey, c.Grey }));
  }
  // Destroy goes through wxWidgets' deferred window destruction, and the page goes with the
  // wizard, its parent.
  wizard->Destroy();
}
