/*
 * Checks that the demonstration database the fixture installs loads in full. The lists hold one
 * manufacturer per prosthesis type and three models in all. Each model, added as a prosthesis and
 * loaded, has the expected components in order, and every size of every component, chosen through
 * its size list as a user would, yields a surface with polygons.
 */
#include "appPlanningTestFixture.h"
#include "appVMEProsthesisComponent.h"
#include "qorVMEOutput.h"

#include <vtkPolyData.h>

#include <wx/listbox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using appDemoDataTest = appPlanningTest;
} // namespace

TEST_F(appDemoDataTest, EveryModelAndSizeOfTheDemonstrationLoads)
{
  InstallDemoDatabase();
  qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
  ASSERT_EQ(db->LoadDB(), QOR_OK);
  struct Model
  {
    int Type;
    std::string Name;
    std::vector<std::string> Components;
    int Sizes;
  };
  // Sizes is the count over all components of a model, not per component: the loop below adds one
  // for each size of each component in turn.
  const Model expected[] = {
    { appProsthesisDB::ACETABULAR, "Demo Cup", { "Demo Cup" }, 4 },
    { appProsthesisDB::FEMORAL, "Demo Stem Right", { "Stem", "Neck", "Head" }, 8 },
    { appProsthesisDB::FEMORAL, "Demo Stem Left", { "Stem", "Neck", "Head" }, 8 },
  };
  int listed = 0;
  for (int type : { appProsthesisDB::ACETABULAR, appProsthesisDB::FEMORAL })
  {
    appProsthesisList &list = db->GetList(type);
    ASSERT_EQ(list.GetNumberOfManufacturers(), 1);
    listed += list.GetModels(list.GetManufacturer(0))->GetNumberOfModels();
  }
  EXPECT_EQ(listed, 3);

  for (const Model &model : expected)
  {
    appVMEProsthesis *prosthesis = AddProsthesis(model.Type);
    ASSERT_EQ(Load(prosthesis, "Demo Implants", model.Name.c_str()), QOR_OK) << model.Name;
    ASSERT_EQ(prosthesis->GetNumberOfComponents(), static_cast<int>(model.Components.size()));
    int sizes = 0;
    for (int i = 0; i < prosthesis->GetNumberOfComponents(); ++i)
    {
      appVMEProsthesisComponent *component = prosthesis->GetComponent(i);
      EXPECT_EQ(component->GetName(), model.Components[i]);
      auto lists = qorFindControls<wxListBox>(component->GetGui(), appVMEProsthesisComponent::ID_SIZE_LIST);
      ASSERT_EQ(lists.size(), 1u);
      const int count = static_cast<int>(component->GetSizeList().size());
      // Each size is selected and then announced with a list-box event, because setting the
      // selection alone sends no event. The walk goes from the last size down to the first, so the
      // last size it checks is the first in the list.
      for (int size = count - 1; size >= 0; --size, ++sizes)
      {
        lists[0]->SetSelection(size);
        qorSendCommand(lists[0], wxEVT_LISTBOX, size);
        // The output is brought up to date before its data is read, so the surface is the one for
        // the size just chosen.
        component->GetOutput()->Update();
        vtkPolyData *surface = vtkPolyData::SafeDownCast(component->GetOutput()->GetVTKData());
        ASSERT_NE(surface, nullptr);
        EXPECT_GT(surface->GetNumberOfPolys(), 0)
          << model.Name << " " << component->GetSelectedSize().GetCStr();
      }
    }
    EXPECT_EQ(sizes, model.Sizes) << model.Name;
  }
}
