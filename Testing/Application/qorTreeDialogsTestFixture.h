#ifndef qorTreeDialogsTestFixture_h
#define qorTreeDialogsTestFixture_h

#include "qorEventRecorder.h"
#include "qorFrame.h"
#include "qorGUICheckTree.h"
#include "qorGUIMDIFrame.h"
#include "qorPumpEventsUntil.h"
#include "qorSideBar.h"
#include "qorSmartPointer.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>

/**
  A side bar over the tree root > "Pelvis" > ("Femur", "Femur 2" > "cup"), root > "femur"
  (the surfaces "Femur 2" and "cup", the rest groups), for the dialogs that work on the tree.
*/
class qorTreeDialogsTestFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Frame = new qorGUIMDIFrame("tree dialogs");
    Bar = std::make_unique<qorSideBar>(Frame, MENU_VIEW_SIDEBAR, &Listener);
    Root = qorVMERoot::New();
    Root->SetName("root");
    Pelvis = Add<qorVMEGroup>("Pelvis", Root);
    Femur = Add<qorVMEGroup>("Femur", Pelvis);
    Femur2 = Add<qorVMESurface>("Femur 2", Pelvis);
    Cup = Add<qorVMESurface>("cup", Femur2);
    Lower = Add<qorVMEGroup>("femur", Root);
    for (qorVME *node : { static_cast<qorVME *>(Root.Get()), Pelvis, Femur, Femur2, Cup, Lower })
    {
      Bar->VmeAdd(node);
    }
  }

  void TearDown() override
  {
    Bar.reset();
    Root = nullptr;
    Frame->Destroy();
    EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  }

  template <class Kind>
  static qorVME *Add(const char *name, qorVME *parent)
  {
    qorSmartPointer<Kind> node = Kind::New();
    node->SetName(name);
    EXPECT_EQ(parent->AddChild(node), QOR_OK);
    return node;
  }

  /** Runs `act` on the first modal dialog of type `Dialog` once it is up. */
  template <class Dialog>
  static void WhenShown(std::function<void(Dialog *)> act)
  {
    wxTheApp->CallAfter(
      [act]
      {
        for (wxWindow *window : wxTopLevelWindows)
        {
          if (auto *dialog = dynamic_cast<Dialog *>(window))
          {
            act(dialog);
            return;
          }
        }
      });
  }

  qorGUIMDIFrame *Frame = nullptr;
  qorEventRecorder Listener;
  std::unique_ptr<qorSideBar> Bar;
  qorSmartPointer<qorVMERoot> Root;
  qorVME *Pelvis = nullptr;
  qorVME *Femur = nullptr;
  qorVME *Femur2 = nullptr;
  qorVME *Cup = nullptr;
  qorVME *Lower = nullptr;
};

#endif
