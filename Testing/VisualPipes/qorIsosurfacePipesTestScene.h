#ifndef qorIsosurfacePipesTestScene_h
#define qorIsosurfacePipesTestScene_h

#include "qorContourVolumeTestHelpers.h"
#include "qorGUIFloatSlider.h"
#include "qorGUITestHelpers.h"
#include "qorMeterPipesTestScene.h"
#include "qorPipeIsosurfaceBase.h"
#include "qorVMEVolumeGray.h"

#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <wx/textctrl.h>

/**
  A grey volume node under a recording parent in a view's scene, for the iso-surface pipes;
  panels live in a test frame. The volume is a short-valued ball of radius 9 in 30^3 points.
*/
class qorIsosurfacePipesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Parent = qorMeterPipesTestParent::New();
    Parent->SetName("parent");
    Scene.Add(Parent);
    Volume = qorVMEVolumeGray::New();
    Volume->SetName("volume");
    ASSERT_EQ(Volume->SetData(Ball(), 0), QOR_OK);
    ASSERT_EQ(Parent->AddChild(Volume), QOR_OK);
    Scene.Sg->VmeAdd(Volume);
  }

  static vtkSmartPointer<vtkImageData> Ball()
  {
    return qorContourTestVolume(VTK_SHORT, { 30, 30, 30 }, qorContourTestBall(true, 0));
  }

  /** A pipe of class P for the volume, made as a view makes it; the scene node holds it. */
  template<class P>
  P *Show()
  {
    return Scene.MakePipe<P>(Volume);
  }

  /** Lit pixels of a frame looking down -z at the ball. */
  int LitPixels()
  {
    const double position[3] = { 14.5, 14.5, 100 };
    const double focus[3] = { 14.5, 14.5, 14.5 };
    const double up[3] = { 0, 1, 0 };
    Scene.LookAt(position, focus, up);
    return qorLitPixels(Scene.Capture());
  }

  /** Types the text into the row's entry and leaves it, as the user does. */
  static void Type(qorGUI *gui, int moduleId, const char *text)
  {
    auto entries = qorFindControls<wxTextCtrl>(gui, moduleId);
    ASSERT_EQ(entries.size(), 1u) << moduleId;
    entries[0]->ChangeValue(text);
    qorSendKillFocus(entries[0]);
  }

  /** The re-renders the logic was asked for. */
  int CameraUpdatesHeard() const { return Scene.Logic.CameraUpdates; }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorMeterPipesTestParent *Parent = nullptr;
  qorVMEVolumeGray *Volume = nullptr;
};

#endif
