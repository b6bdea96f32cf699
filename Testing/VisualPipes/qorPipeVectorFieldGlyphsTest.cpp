/*
 * Tests the vector-field glyph pipe, which draws one vtkGlyph3D glyph per point, sized and
 * coloured by vector magnitude or by a scalar field. It also tests the pipe's range filter, which
 * keeps named magnitude and scalar ranges. ApplySettings, or events delivered through Send, push
 * the settings into the glyph sources, glyph filter, lookup table, mapper and colour bar. Filters
 * are added from text entries or a modal editor and stored as node links that encode the kind,
 * index, name and range. CreateFilteredData turns the points that pass into poly data, which can
 * replace the node's data as the glyph input.
 */
#include "qorPipeVectorFieldGlyphs.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIDialog.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEStorage.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"
#include "qorVectorFieldTestScene.h"
#include "vtkQORAssembly.h"
#include "jyaMaterial.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkAlgorithmOutput.h>
#include <vtkArrowSource.h>
#include <vtkConeSource.h>
#include <vtkCoordinate.h>
#include <vtkDoubleArray.h>
#include <vtkPoints.h>
#include <vtkRectilinearGrid.h>
#include <vtkGlyph3D.h>
#include <vtkLineSource.h>
#include <vtkLookupTable.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkScalarBarActor.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/**
  A 25 x 33 point plane (diagonal 40) whose vectors point along x with length 1 + x / 24
  (1 to 2), and, with `scalars`, a "pressure" of 10 + y (10 to 42).
*/
vtkSmartPointer<vtkImageData> GlyphsPlane(bool scalars)
{
  // The doc comment's numbers imply spacing 1: x runs 0..24 and y 0..32, so the diagonal is √(24²
  // + 32²) = 40 and x / 24 spans 0..1.
  auto image = qorMakeFieldImage(25, 33, 1);
  auto velocity = qorMakeField(image,
                               "velocity",
                               3,
                               [&image](vtkIdType i, int c)
                               { return c == 0 ? 1.0 + image->GetPoint(i)[0] / 24.0 : 0.0; });
  image->GetPointData()->SetVectors(velocity);
  if (scalars)
  {
    auto pressure = qorMakeField(
      image, "pressure", 1, [&image](vtkIdType i, int) { return 10.0 + image->GetPoint(i)[1]; });
    image->GetPointData()->SetScalars(pressure);
  }
  return image;
}

void Send(qorPipeVectorFieldGlyphs *pipe, int id)
{
  // Delivers the event straight to the pipe, with the pipe as its sender, the way its panel would.
  qorEvent event(pipe, id);
  pipe->OnEvent(&event);
}

using GlyphsPipe = qorPipeVectorFieldGlyphs;
using Filter = qorGlyphRangeFilter;
} // namespace

TEST(qorPipeVectorFieldGlyphsTest, SizesTheGlyphsToTheDataAndShowsTheRadius)
{
  qorVectorFieldTestScene scene(GlyphsPlane(false));
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  // For this plane the pipe picks radius 0.5 before any panel exists, and the panel's text must
  // parse back to the same value.
  EXPECT_DOUBLE_EQ(pipe->GetGlyphRadius(), 0.5);
  qorGUI *gui = pipe->CreateGui();
  auto radius = qorFindControls<wxTextCtrl>(gui, GlyphsPipe::ID_GLYPH_RADIUS);
  ASSERT_EQ(radius.size(), 1u);
  double shown = 0;
  EXPECT_TRUE(radius[0]->GetValue().ToCDouble(&shown));
  EXPECT_DOUBLE_EQ(shown, 0.5);
}

TEST(qorPipeVectorFieldGlyphsTest, TheGlyphTypeChoosesTheSourceWithItsShape)
{
  qorVectorFieldTestScene scene(GlyphsPlane(false));
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  pipe->SetGlyphRadius(0.2);
  pipe->SetGlyphResolution(8);
  pipe->SetGlyphLength(3);
  pipe->SetGlyphType(GlyphsPipe::GLYPH_ARROWS);
  pipe->ApplySettings();
  vtkArrowSource *arrow = pipe->GetArrowSource();
  // The arrow takes its tip radius from the glyph radius and a shaft 0.3 times as thick. Its tip
  // length stays 0.5 even though the glyph length is 3.
  EXPECT_DOUBLE_EQ(arrow->GetTipRadius(), 0.2);
  EXPECT_DOUBLE_EQ(arrow->GetShaftRadius(), 0.3 * 0.2);
  EXPECT_EQ(arrow->GetTipResolution(), 8);
  EXPECT_EQ(arrow->GetShaftResolution(), 8);
  EXPECT_DOUBLE_EQ(arrow->GetTipLength(), 0.5);
  EXPECT_EQ(pipe->GetGlyphs()->GetInputConnection(1, 0)->GetProducer(), arrow);

  pipe->SetGlyphType(GlyphsPipe::GLYPH_CONES);
  pipe->ApplySettings();
  vtkConeSource *cone = pipe->GetConeSource();
  // The cone uses the radius and the length directly, and has a capped base.
  EXPECT_DOUBLE_EQ(cone->GetRadius(), 0.2);
  EXPECT_DOUBLE_EQ(cone->GetHeight(), 3);
  EXPECT_EQ(cone->GetResolution(), 8);
  EXPECT_TRUE(cone->GetCapping());
  EXPECT_EQ(pipe->GetGlyphs()->GetInputConnection(1, 0)->GetProducer(), cone);

  pipe->SetGlyphType(GlyphsPipe::GLYPH_LINES);
  pipe->ApplySettings();
  EXPECT_EQ(pipe->GetGlyphs()->GetInputConnection(1, 0)->GetProducer(), pipe->GetLineSource());
  // Line glyphs give exactly one line per point: 25 × 33 = 825.
  EXPECT_EQ(pipe->GetGlyphs()->GetOutput()->GetNumberOfLines(), 25 * 33);
}

TEST(qorPipeVectorFieldGlyphsTest, ScalesAndColoursByTheChosenQuantity)
{
  qorVectorFieldTestScene scene(GlyphsPlane(true));
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  const struct
  {
    int Scaling;
    bool ScalarMapping;
    int ScaleMode;
    int ColorMode;
    double Range[2];
  } rows[] = {
    { GlyphsPipe::SCALING_OFF, false, VTK_DATA_SCALING_OFF, VTK_COLOR_BY_VECTOR, { 1, 2 } },
    { GlyphsPipe::SCALING_MAGNITUDE, false, VTK_SCALE_BY_VECTOR, VTK_COLOR_BY_VECTOR, { 1, 2 } },
    { GlyphsPipe::SCALING_SCALAR, true, VTK_SCALE_BY_SCALAR, VTK_COLOR_BY_SCALAR, { 10, 42 } },
  };
  // With no scaling, or with magnitude scaling, the glyphs are coloured by vector and the table
  // spans the magnitudes 1..2. Scalar scaling with scalar mapping switches scaling and colour to
  // the pressure field and its range 10..42.
  for (const auto &row : rows)
  {
    pipe->SetGlyphScaling(row.Scaling);
    pipe->SetScalarMapping(row.ScalarMapping);
    pipe->ApplySettings();
    EXPECT_EQ(pipe->GetGlyphs()->GetScaleMode(), row.ScaleMode) << row.Scaling;
    EXPECT_EQ(pipe->GetGlyphs()->GetColorMode(), row.ColorMode) << row.Scaling;
    const double *range = pipe->GetGlyphsLut()->GetTableRange();
    EXPECT_NEAR(range[0], row.Range[0], 1e-9) << row.Scaling;
    EXPECT_NEAR(range[1], row.Range[1], 1e-9) << row.Scaling;
    EXPECT_EQ(pipe->GetGlyphsMapper()->GetScalarRange()[1], range[1]);
  }
  // The stored ranges stay the full data ranges whatever mode was applied last.
  EXPECT_NEAR(pipe->GetMagnitudeRange()[0], 1, 1e-9);
  EXPECT_NEAR(pipe->GetMagnitudeRange()[1], 2, 1e-9);
  EXPECT_DOUBLE_EQ(pipe->GetScalarRange()[0], 10);
  EXPECT_DOUBLE_EQ(pipe->GetScalarRange()[1], 42);
}

TEST(qorPipeVectorFieldGlyphsTest, TheColourBarFollowsBothMappingChecks)
{
  qorVectorFieldTestScene scene(GlyphsPlane(false));
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  vtkScalarBarActor *bar = pipe->GetScalarBar();
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
  EXPECT_EQ(bar->GetLookupTable(), pipe->GetGlyphsLut());
  EXPECT_EQ(bar->GetOrientation(), VTK_ORIENT_HORIZONTAL);
  EXPECT_DOUBLE_EQ(bar->GetPositionCoordinate()->GetValue()[0], 0.1);
  EXPECT_DOUBLE_EQ(bar->GetPositionCoordinate()->GetValue()[1], 0.01);
  EXPECT_DOUBLE_EQ(bar->GetWidth(), 0.8);
  EXPECT_DOUBLE_EQ(bar->GetHeight(), 0.12);
  EXPECT_STREQ(bar->GetLabelFormat(), "%6.3g");
  EXPECT_FALSE(bar->GetPickable());
  EXPECT_TRUE(bar->GetVisibility());

  qorGUI *gui = pipe->CreateGui();
  auto colour = qorFindControls<wxCheckBox>(gui, GlyphsPipe::ID_COLOR_MAPPING);
  ASSERT_EQ(colour.size(), 1u);
  colour[0]->SetValue(false);
  // The checkbox command turns colour mapping off: the bar hides, the mapper stops using scalars,
  // and the actor shows the glyph material's own property.
  qorSendCommand(colour[0], wxEVT_CHECKBOX, 0);
  EXPECT_FALSE(bar->GetVisibility());
  EXPECT_FALSE(pipe->GetGlyphsMapper()->GetScalarVisibility());
  EXPECT_EQ(pipe->GetGlyphsActor()->GetProperty(),
            pipe->GetGlyphMaterialNode()->GetMaterial()->m_Prop);

  colour[0]->SetValue(true);
  qorSendCommand(colour[0], wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(bar->GetVisibility());
  // Show mapping governs only the bar; with it off the mapper keeps colouring by scalars.
  pipe->SetShowMapping(false);
  pipe->ApplySettings();
  EXPECT_FALSE(bar->GetVisibility());
  EXPECT_TRUE(pipe->GetGlyphsMapper()->GetScalarVisibility());
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, 0);

  // The pipe takes its props with it.
  vtkActor *actor = pipe->GetGlyphsActor();
  vtkQORAssembly *assembly = pipe->GetAssemblyFront();
  EXPECT_TRUE(assembly->GetParts()->IsItemPresent(actor));
  // Deleting the pipe must remove the bar from the renderer and the actor from the assembly.
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_FALSE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
  EXPECT_FALSE(assembly->GetParts()->IsItemPresent(actor));
}

TEST(qorPipeVectorFieldGlyphsTest, ScalarChoicesAppearOnlyWithScalarFields)
{
  for (bool scalars : { false, true })
  {
    qorVectorFieldTestScene scene(GlyphsPlane(scalars));
    auto *pipe = scene.MakePipe<GlyphsPipe>();
    qorGUI *gui = pipe->CreateGui();
    auto scaling = qorFindControls<wxComboBox>(gui, GlyphsPipe::ID_GLYPH_SCALING);
    ASSERT_EQ(scaling.size(), 1u);
    // Without scalars only two scaling choices remain, and the scalar mapping checkbox is not
    // built.
    EXPECT_EQ(scaling[0]->GetCount(), scalars ? 3u : 2u);
    EXPECT_EQ(qorFindControls<wxCheckBox>(gui, GlyphsPipe::ID_SCALAR_MAPPING).size(), scalars ? 1u : 0u);
    // One field of each kind needs no field choice.
    EXPECT_TRUE(qorFindControls<wxComboBox>(gui, GlyphsPipe::ID_VECTORFIELD).empty());
    EXPECT_TRUE(qorFindControls<wxComboBox>(gui, GlyphsPipe::ID_SCALARFIELD).empty());
  }
}

TEST(qorPipeVectorFieldGlyphsTest, WithoutVectorsNothingIsDrawnAndThePanelOnlyExplains)
{
  auto scalarsOnly = qorMakeFieldImage(3, 3, 3);
  qorMakeField(scalarsOnly, "pressure", 1, [](vtkIdType i, int) { return i; });
  // Runs once with an image that has scalars only, and once with a node that holds no data at all.
  for (vtkSmartPointer<vtkDataSet> data :
       { vtkSmartPointer<vtkDataSet>(scalarsOnly), vtkSmartPointer<vtkDataSet>() })
  {
    qorTestFrame frame;
    qorRXPipesTestScene scene;
    qorVMEGeneric *node = qorVMEGeneric::New();
    if (data)
    {
      EXPECT_EQ(node->SetData(data, 0), QOR_OK);
    }
    scene.Add(node);
    auto *pipe = scene.MakePipe<GlyphsPipe>(node);
    EXPECT_EQ(pipe->GetGlyphsActor(), nullptr);
    EXPECT_EQ(pipe->GetScalarBar(), nullptr);
    EXPECT_EQ(scene.Front->GetViewProps()->GetNumberOfItems(), 1); // the node's assembly
    EXPECT_EQ(scene.Sg->Vme2Node(node)->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 0);
    qorGUI *gui = pipe->CreateGui();
    EXPECT_EQ(qorPanelTexts(gui), std::vector<wxString>{ "No vector field to visualize." });
    // Every event id from ID_VECTORFIELD to ID_LAST, and ApplySettings as well, must return on a
    // pipe that built nothing.
    for (int id = GlyphsPipe::ID_VECTORFIELD; id <= GlyphsPipe::ID_LAST; ++id)
    {
      Send(pipe, id);
    }
    pipe->ApplySettings();
  }
}

TEST(qorPipeVectorFieldGlyphsTest, CancellingTheMaterialChooserChangesNothing)
{
  qorVectorFieldTestScene scene(GlyphsPlane(false));
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  pipe->CreateGui();
  const wxString label = pipe->GetMaterialLabel();
  vtkProperty *property = pipe->GetGlyphsActor()->GetProperty();
  double colour[3];
  property->GetColor(colour);
  bool closed = false;
  // CallAfter runs while the modal material dialog's loop is pumping. It ends each modal dialog
  // with cancel and records that one was open.
  wxTheApp->CallAfter(
    [&closed]
    {
      for (wxWindow *window : wxTopLevelWindows)
      {
        auto *dialog = dynamic_cast<wxDialog *>(window);
        if (dialog && dialog->IsModal())
        {
          dialog->EndModal(wxID_CANCEL);
          closed = true;
        }
      }
    });
  Send(pipe, GlyphsPipe::ID_GLYPH_MATERIAL);
  EXPECT_TRUE(closed);
  // Cancelling must keep both the material label and the actor's colour.
  EXPECT_EQ(pipe->GetMaterialLabel(), label);
  double after[3];
  pipe->GetGlyphsActor()->GetProperty()->GetColor(after);
  EXPECT_EQ(std::vector<double>(after, after + 3), std::vector<double>(colour, colour + 3));
}

TEST(qorPipeVectorFieldGlyphsTest, DrawsTheGlyphsInTheView)
{
  qorVectorFieldTestScene scene(GlyphsPlane(false));
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  pipe->SetShowMapping(false);
  pipe->ApplySettings();
  const double position[3] = { 12, 16, 50 };
  const double focus[3] = { 12, 16, 0 };
  const double up[3] = { 0, 1, 0 };
  // The camera looks straight down z at the plane's centre (12, 16), from 50 units away.
  scene.Scene.LookAt(position, focus, up);
  EXPECT_GT(qorLitPixels(scene.Scene.Capture()), 100);
  pipe->SetColorMapping(false);
  pipe->SetGlyphType(GlyphsPipe::GLYPH_CONES);
  pipe->ApplySettings();
  EXPECT_GT(qorLitPixels(scene.Scene.Capture()), 100);
  scene.Scene.DeletePipe(scene.Node);
  // With the pipe gone, no pixel is lit.
  EXPECT_EQ(qorLitPixels(scene.Scene.Capture()), 0);
}

namespace
{
/**
  Eight points along x (0 to 7) whose vectors have the lengths 0.2 + 0.5 x (0.2 to 3.7) and
  whose "pressure" is 10 x (0 to 70); an image or, with `rectilinear`, a rectilinear grid.
*/
vtkSmartPointer<vtkDataSet> GlyphsLine(bool rectilinear = false, bool scalars = true)
{
  vtkSmartPointer<vtkDataSet> data;
  if (rectilinear)
  {
    // The rectilinear variant puts x coordinates 0..7 with a single zero on y and z, which gives
    // the same points as the 8 × 1 × 1 image.
    auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
    grid->SetDimensions(8, 1, 1);
    vtkNew<vtkDoubleArray> x;
    for (int i = 0; i < 8; ++i)
    {
      x->InsertNextValue(i);
    }
    vtkNew<vtkDoubleArray> zero;
    zero->InsertNextValue(0);
    grid->SetXCoordinates(x);
    grid->SetYCoordinates(zero);
    grid->SetZCoordinates(zero);
    data = grid;
  }
  else
  {
    data = qorMakeFieldImage(8, 1, 1);
  }
  vtkDataSet *d = data;
  // The vectors point along y with length 0.2 + 0.5 x: x = 0 gives 0.2, x = 2 gives 1.2 and x = 7
  // gives 3.7.
  data->GetPointData()->SetVectors(qorMakeField(
    data, "velocity", 3, [d](vtkIdType i, int c) { return c == 1 ? 0.2 + 0.5 * d->GetPoint(i)[0] : 0; }));
  if (scalars)
  {
    data->GetPointData()->SetScalars(
      qorMakeField(data, "pressure", 1, [d](vtkIdType i, int) { return 10 * d->GetPoint(i)[0]; }));
  }
  return data;
}

std::vector<std::string> GlyphsFilterLinks(qorVME *node)
{
  std::vector<std::string> names;
  for (const auto &link : node->GetLinks())
  {
    names.emplace_back(link.first.GetCStr());
    // Each stored filter link must point back at the node that holds it.
    EXPECT_EQ(link.second.Node, node);
  }
  return names;
}

std::vector<std::string> GlyphsListColumn(wxListCtrl *list, int column)
{
  std::vector<std::string> texts;
  // A null list gives no texts, so a list the panel never built reads as empty.
  for (int i = 0; list && i < list->GetItemCount(); ++i)
  {
    texts.push_back(list->GetItemText(i, column).utf8_string());
  }
  return texts;
}

} // namespace

TEST(qorPipeVectorFieldGlyphsTest, RangesSnapToTheDataRangeOrAreRefused)
{
  qorVectorFieldTestScene scene(GlyphsLine());
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  pipe->CreateGui();
  auto &boxes = qorMessageRecorder::Installed().Boxes;
  boxes.clear();
  const struct
  {
    const char *Min;
    const char *Max;
    bool Accepted;
    double Range[2];
  } rows[] = {
    { "0.20001", "3.69996", true, { 0, 0 } },
    { "0.5", "0.5", true, { 0.5, 0.5 } },
    { "2", "1", false, {} },
    { "0.1", "1", false, {} },
    { "1", "3.8", false, {} },
    { "x", "1", false, {} },
  };
  // Near the ends the filter takes the data's own ends.
  const double *data = pipe->GetMagnitudeRange();
  EXPECT_NEAR(data[0], 0.2, 1e-12);
  EXPECT_NEAR(data[1], 3.7, 1e-12);
  int added = 0;
  // Ends inside the data range 0.2..3.7 are accepted, and so are equal ends. Four rows are
  // refused, each with one message box: min above max, min below 0.2, max above 3.7, and text that
  // is not a number.
  for (const auto &row : rows)
  {
    // SetEntries fills the name, min and max fields as text, and Add checks them against the data
    // range.
    pipe->GetRangeFilter().SetEntries("f", row.Min, row.Max);
    EXPECT_EQ(pipe->GetRangeFilter().Add(Filter::MAGNITUDE), row.Accepted) << row.Min;
    wxListCtrl *list = pipe->GetRangeFilter().GetList(Filter::MAGNITUDE);
    if (row.Accepted)
    {
      double range[2];
      pipe->GetRangeFilter().GetRange(Filter::MAGNITUDE, added++, range);
      // The first accepted row stores exactly the data's ends, although 0.20001 and 3.69996 were
      // typed; the later row keeps what was typed.
      EXPECT_EQ(range[0], added == 1 ? data[0] : row.Range[0]);
      EXPECT_EQ(range[1], added == 1 ? data[1] : row.Range[1]);
      // The list shows the entries as typed, not the snapped range.
      EXPECT_EQ(list->GetItemText(added - 1, 1), wxString("[") + row.Min + "," + row.Max + "]");
    }
    else
    {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back().Message, "invalid value,please check");
      EXPECT_EQ(boxes.back().Caption, "Information");
    }
    EXPECT_EQ(list->GetItemCount(), added);
  }
  EXPECT_EQ(boxes.size(), 4u);
}

TEST(qorPipeVectorFieldGlyphsTest, StoredFiltersComeBackInTheirOrderAndNamesStayWhole)
{
  qorVectorFieldTestScene scene(GlyphsLine());
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  pipe->CreateGui();
  // Eleven filters push the indices past 9, so the read-back order shows whether indices are
  // compared as numbers: f10 must follow f9.
  for (int i = 0; i < 11; ++i)
  {
    pipe->GetRangeFilter().SetEntries(wxString::Format("f%d", i), "0.5", wxString::Format("%g", 1.0 + 0.25 * i));
    ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::MAGNITUDE));
  }
  pipe->GetRangeFilter().SetEntries("a:0:99", "0.2", "3.7");
  ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::MAGNITUDE));
  pipe->GetRangeFilter().SetEntries("hot", "20", "70");
  ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::SCALAR));
  pipe->GetRangeFilter().Store(Filter::MAGNITUDE);
  pipe->GetRangeFilter().Store(Filter::SCALAR);
  const auto links = GlyphsFilterLinks(scene.Node);
  // There are 13 links: eleven f filters, a:0:99 and hot. Each name gives kind and index, then the
  // name, then min and max with four decimals; f1 is index 1 with 0.5 and 1 + 0.25 = 1.25.
  ASSERT_EQ(links.size(), 13u);
  EXPECT_NE(std::find(links.begin(), links.end(), "filter-link-vector1:f1:0.5000:1.2500"), links.end());
  EXPECT_NE(std::find(links.begin(), links.end(), "filter-link-vector11:a:0:99:0.2000:3.7000"),
            links.end());
  EXPECT_NE(std::find(links.begin(), links.end(), "filter-link-scale0:hot:20.0000:70.0000"), links.end());

  // A new panel reads them back in the order they were stored.
  qorGUI *gui = pipe->CreateGui();
  wxListCtrl *list = pipe->GetRangeFilter().GetList(Filter::MAGNITUDE);
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i)
  {
    names.push_back("f" + std::to_string(i));
  }
  names.push_back("a:0:99");
  EXPECT_EQ(GlyphsListColumn(list, 0), names);
  // After reading back, the list shows the stored four-decimal text, not what was typed.
  EXPECT_EQ(GlyphsListColumn(list, 1)[1], "[0.5000,1.2500]");
  double range[2];
  // The colons in the name do not shift the range: index 11 reads back 0.2 and 3.7.
  pipe->GetRangeFilter().GetRange(Filter::MAGNITUDE, 11, range);
  EXPECT_EQ(range[0], 0.2);
  EXPECT_EQ(range[1], 3.7);
  EXPECT_EQ(GlyphsListColumn(pipe->GetRangeFilter().GetList(Filter::SCALAR), 0), std::vector<std::string>{ "hot" });
  // With filters of both kinds, the combined show button is enabled.
  EXPECT_TRUE(qorIsControlEnabled(gui, Filter::ID_BOTH_SHOW));

  // Removing renumbers the rest at the next store.
  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // Removing f0 stores the filters again: f1 becomes index 0 and a:0:99 index 10, leaving 12 links
  // in all.
  Send(pipe, Filter::ID_MAGNITUDE_REMOVE);
  const auto after = GlyphsFilterLinks(scene.Node);
  EXPECT_EQ(after.size(), 12u);
  EXPECT_NE(std::find(after.begin(), after.end(), "filter-link-vector0:f1:0.5000:1.2500"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "filter-link-vector10:a:0:99:0.2000:3.7000"),
            after.end());
}

TEST(qorPipeVectorFieldGlyphsTest, FiltersPassPointsByLengthScalarAndLogic)
{
  for (bool rectilinear : { false, true })
  {
    qorVectorFieldTestScene scene(GlyphsLine(rectilinear));
    auto *pipe = scene.MakePipe<GlyphsPipe>();
    const double slow[2] = { 0.2, 1.2 };
    const double hot[2] = { 50, 70 };
    const struct
    {
      int Kind;
      int Logic;
      std::vector<double> X;
    } rows[] = {
      { Filter::MAGNITUDE, Filter::LOGIC_AND, { 0, 1, 2 } },
      { Filter::SCALAR, Filter::LOGIC_AND, { 5, 6, 7 } },
      { Filter::BOTH, Filter::LOGIC_AND, {} },
      { Filter::BOTH, Filter::LOGIC_OR, { 0, 1, 2, 5, 6, 7 } },
    };
    // With slow 0.2..1.2, the lengths 0.2 + 0.5 x pass for x = 0, 1, 2. With hot 50..70, the
    // pressure 10 x passes for x = 5, 6, 7. AND of both is empty, OR joins them, and the unused
    // kind gets a null range.
    for (const auto &row : rows)
    {
      pipe->GetRangeFilter().SetLogic(row.Logic);
      pipe->CreateFilteredData(row.Kind,
                               row.Kind == Filter::SCALAR ? nullptr : slow,
                               row.Kind == Filter::MAGNITUDE ? nullptr : hot);
      vtkPolyData *filtered = pipe->GetFilteredData();
      std::vector<double> x;
      for (vtkIdType i = 0; i < filtered->GetNumberOfPoints(); ++i)
      {
        x.push_back(filtered->GetPoint(i)[0]);
      }
      EXPECT_EQ(x, row.X) << row.Kind << " " << row.Logic << " " << rectilinear;
      vtkPointData *pd = filtered->GetPointData();
      // The filtered points rename their arrays to scalars and vectors, and keep the pressure
      // values 10 x.
      EXPECT_STREQ(pd->GetScalars()->GetName(), "scalars");
      EXPECT_STREQ(pd->GetVectors()->GetName(), "vectors");
      // Without tensors in the data the points carry none.
      EXPECT_EQ(pd->GetTensors(), nullptr);
      for (vtkIdType i = 0; i < filtered->GetNumberOfPoints(); ++i)
      {
        EXPECT_EQ(pd->GetScalars()->GetComponent(i, 0), 10 * x[i]);
      }
    }
  }
  // Points that are not on a grid are not filtered.
  vtkNew<vtkPolyData> cloud;
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  cloud->SetPoints(points);
  cloud->GetPointData()->SetVectors(qorMakeField(cloud, "v", 3, [](vtkIdType, int) { return 1; }));
  qorVectorFieldTestScene other(cloud);
  auto *pipe = other.MakePipe<GlyphsPipe>();
  const double all[2] = { 0, 10 };
  // A poly data point cloud is not a grid, so even a range that covers its length 1 gives no
  // points.
  pipe->CreateFilteredData(Filter::MAGNITUDE, all, nullptr);
  EXPECT_EQ(pipe->GetFilteredData()->GetNumberOfPoints(), 0);
}

TEST(qorPipeVectorFieldGlyphsTest, ShowDrawsTheSelectedFilterAndShowAllEverything)
{
  qorVectorFieldTestScene scene(GlyphsLine());
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  qorGUI *gui = pipe->CreateGui();
  // At first the glyph filter reads the node's data directly.
  EXPECT_EQ(pipe->GetGlyphs()->GetInput(), scene.Data());
  // Nothing selected: "Show all" goes off, the glyphs stay as they are.
  Send(pipe, Filter::ID_MAGNITUDE_SHOW);
  EXPECT_FALSE(pipe->GetRangeFilter().GetShowAll());
  EXPECT_EQ(pipe->GetGlyphs()->GetInput(), scene.Data());

  pipe->GetRangeFilter().SetEntries("slow", "0.2", "1.2");
  ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::MAGNITUDE));
  pipe->GetRangeFilter().SetEntries("hot", "50", "70");
  ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::SCALAR));
  pipe->GetRangeFilter().SetShowAll(true);
  // Showing a magnitude filter turns show-all off, both in the filter and on its checkbox. The
  // filtered points x = 0, 1, 2 become the glyph input, which gives three line glyphs.
  Send(pipe, Filter::ID_MAGNITUDE_SHOW);
  auto showAll = qorFindControls<wxCheckBox>(gui, Filter::ID_SHOW_ALL);
  ASSERT_EQ(showAll.size(), 1u);
  EXPECT_FALSE(showAll[0]->GetValue());
  EXPECT_EQ(pipe->GetGlyphs()->GetInput(), pipe->GetFilteredData());
  EXPECT_EQ(pipe->GetGlyphs()->GetOutput()->GetNumberOfLines(), 3);

  pipe->GetRangeFilter().SetLogic(Filter::LOGIC_OR);
  // The combined show with OR draws x = 0, 1, 2, 5, 6, 7.
  Send(pipe, Filter::ID_BOTH_SHOW);
  EXPECT_EQ(pipe->GetGlyphs()->GetOutput()->GetNumberOfLines(), 6);

  showAll[0]->SetValue(true);
  // Checking show-all puts the node's data back as input, so all eight points are drawn.
  qorSendCommand(showAll[0], wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(pipe->GetRangeFilter().GetShowAll());
  EXPECT_EQ(pipe->GetGlyphs()->GetInput(), scene.Data());
  EXPECT_EQ(pipe->GetGlyphs()->GetOutput()->GetNumberOfLines(), 8);
}

TEST(qorPipeVectorFieldGlyphsTest, TheEditorAddsOnOkAndStaysOpenOnARefusedRange)
{
  qorVectorFieldTestScene scene(GlyphsLine());
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  qorGUI *gui = pipe->CreateGui();
  // There is no magnitude filter yet, so its show button is disabled.
  EXPECT_FALSE(qorIsControlEnabled(gui, Filter::ID_MAGNITUDE_SHOW));
  bool ran = false;
  // The lambda runs inside the editor's modal loop. It checks that the data range is prefilled
  // with four decimals, that OK needs a name, that a refused range keeps the editor open, and that
  // a valid range closes it.
  wxTheApp->CallAfter(
    [pipe, &ran]
    {
      ran = true;
      qorGUIDialog *editor = pipe->GetRangeFilter().GetEditor();
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(editor->IsModal());
      EXPECT_EQ(editor->GetTitle(), "magnitude filter editor");
      auto *min = dynamic_cast<wxTextCtrl *>(editor->FindWindow(Filter::ID_MAGNITUDE_MIN));
      auto *max = dynamic_cast<wxTextCtrl *>(editor->FindWindow(Filter::ID_MAGNITUDE_MAX));
      auto *name = dynamic_cast<wxTextCtrl *>(editor->FindWindow(Filter::ID_MAGNITUDE_NAME));
      ASSERT_TRUE(min && max && name);
      EXPECT_EQ(min->GetValue(), "0.2000");
      EXPECT_EQ(max->GetValue(), "3.7000");
      EXPECT_FALSE(editor->FindWindow(Filter::ID_MAGNITUDE_OK)->IsEnabled());
      name->SetValue("slow");
      EXPECT_TRUE(editor->FindWindow(Filter::ID_MAGNITUDE_OK)->IsEnabled());
      min->SetValue("2");
      max->SetValue("1");
      Send(pipe, Filter::ID_MAGNITUDE_OK);
      EXPECT_TRUE(editor->IsModal());
      max->SetValue("3");
      Send(pipe, Filter::ID_MAGNITUDE_OK);
      EXPECT_FALSE(editor->IsModal());
    });
  Send(pipe, Filter::ID_MAGNITUDE_ADD);
  EXPECT_TRUE(ran);
  // Once closed, the editor is released, the list shows the range as typed, and the link is stored
  // at once without a Store call.
  EXPECT_EQ(pipe->GetRangeFilter().GetEditor(), nullptr);
  EXPECT_EQ(GlyphsListColumn(pipe->GetRangeFilter().GetList(Filter::MAGNITUDE), 1),
            std::vector<std::string>{ "[2,3]" });
  EXPECT_EQ(GlyphsFilterLinks(scene.Node), std::vector<std::string>{ "filter-link-vector0:slow:2.0000:3.0000" });
  EXPECT_TRUE(qorIsControlEnabled(gui, Filter::ID_MAGNITUDE_SHOW));
  EXPECT_TRUE(qorIsControlEnabled(gui, Filter::ID_MAGNITUDE_REMOVE));
  // Only magnitude filters exist, so the combined button stays off.
  EXPECT_FALSE(qorIsControlEnabled(gui, Filter::ID_BOTH_SHOW));

  // Cancel adds nothing.
  wxTheApp->CallAfter([pipe] { Send(pipe, Filter::ID_SCALAR_CANCEL); });
  Send(pipe, Filter::ID_SCALAR_ADD);
  EXPECT_EQ(pipe->GetRangeFilter().GetList(Filter::SCALAR)->GetItemCount(), 0);
  EXPECT_EQ(GlyphsFilterLinks(scene.Node).size(), 1u);

  // Removing the last magnitude filter leaves its own buttons on, the combined one off.
  wxTheApp->CallAfter(
    [pipe]
    {
      pipe->GetRangeFilter().SetEntries("hot", "50", "70");
      Send(pipe, Filter::ID_SCALAR_OK);
    });
  Send(pipe, Filter::ID_SCALAR_ADD);
  EXPECT_TRUE(qorIsControlEnabled(gui, Filter::ID_BOTH_SHOW));
  Send(pipe, Filter::ID_MAGNITUDE_REMOVE);
  // With no magnitude filter left, the combined button goes off again.
  EXPECT_FALSE(qorIsControlEnabled(gui, Filter::ID_BOTH_SHOW));
  EXPECT_TRUE(qorIsControlEnabled(gui, Filter::ID_MAGNITUDE_SHOW));
  EXPECT_TRUE(qorIsControlEnabled(gui, Filter::ID_MAGNITUDE_REMOVE));
  EXPECT_EQ(GlyphsFilterLinks(scene.Node), std::vector<std::string>{ "filter-link-scale0:hot:50.0000:70.0000" });
}

TEST(qorPipeVectorFieldGlyphsTest, WithoutScalarFieldsScalarFiltersAreNeitherShownNorDropped)
{
  qorVectorFieldTestScene scene(GlyphsLine(false, false));
  // The links exist before the pipe is made, so the panel reads them when it is created.
  scene.Node->SetLink("filter-link-scale0:hot:1.0000:2.0000", scene.Node);
  scene.Node->SetLink("filter-link-vector0:slow:0.2000:1.0000", scene.Node);
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  qorGUI *gui = pipe->CreateGui();
  // Without scalars, neither the scalar list nor the combined button is ever built.
  EXPECT_EQ(pipe->GetRangeFilter().GetList(Filter::SCALAR), nullptr);
  EXPECT_TRUE(qorFindControls<wxWindow>(gui, Filter::ID_BOTH_SHOW).empty());
  EXPECT_EQ(GlyphsListColumn(pipe->GetRangeFilter().GetList(Filter::MAGNITUDE), 0), std::vector<std::string>{ "slow" });
  Send(pipe, Filter::ID_MAGNITUDE_REMOVE);
  // Removing the magnitude filter rewrites only vector links, so the scale link that was never
  // shown survives.
  EXPECT_EQ(GlyphsFilterLinks(scene.Node), std::vector<std::string>{ "filter-link-scale0:hot:1.0000:2.0000" });
}

TEST(qorPipeVectorFieldGlyphsTest, StoredFiltersSurviveSavingAndReopeningTheProject)
{
  qorTestSandbox sandbox;
  const std::string url = (sandbox.Root() / "filters.xml").string();
  std::vector<std::string> stored;
  {
    qorVectorFieldTestScene scene(GlyphsLine());
    auto *pipe = scene.MakePipe<GlyphsPipe>();
    pipe->CreateGui();
    // A name with colons and XML special characters must come back unchanged from the file.
    pipe->GetRangeFilter().SetEntries("a:0:99 <&\">", "0.5", "1");
    ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::MAGNITUDE));
    pipe->GetRangeFilter().SetEntries("hot", "50", "70");
    ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::SCALAR));
    pipe->GetRangeFilter().Store(Filter::MAGNITUDE);
    pipe->GetRangeFilter().Store(Filter::SCALAR);
    stored = GlyphsFilterLinks(scene.Node);

    qorVMEStorage *storage = qorVMEStorage::New();
    storage->SetURL(url.c_str());
    qorVMEGeneric *node = qorVMEGeneric::New();
    node->SetName("field");
    ASSERT_EQ(node->SetData(scene.Data(), 0), QOR_OK);
    // Copies every link to a fresh node, so the stored project holds them under the node named
    // field.
    for (const auto &link : scene.Node->GetLinks())
    {
      node->SetLink(link.first.GetCStr(), node);
    }
    ASSERT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
    ASSERT_EQ(storage->Store(), 0);
    storage->Delete();
  }
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], "filter-link-scale0:hot:50.0000:70.0000");
  EXPECT_EQ(stored[1], "filter-link-vector0:a:0:99 <&\">:0.5000:1.0000");

  qorVMEStorage *reopened = qorVMEStorage::New();
  reopened->SetURL(url.c_str());
  ASSERT_EQ(reopened->Restore(), 0);
  qorVME *node = reopened->GetRoot()->FindInTreeByName("field");
  ASSERT_NE(node, nullptr);
  // Restoring must give back the same link names, special characters included.
  EXPECT_EQ(GlyphsFilterLinks(node), stored);
  reopened->Delete();
}

TEST(qorPipeVectorFieldGlyphsTest, FilteredPointsCarryTheirTensorsAsNineComponents)
{
  auto image = GlyphsLine();
  // Symmetric tensors (xx, yy, zz, xy, yz, xz) = (x, 1, 2, 3, 4, 5) at x.
  vtkDataSet *raw = image;
  image->GetPointData()->SetTensors(qorMakeField(
    image, "stress", 6, [raw](vtkIdType i, int c) { return c == 0 ? raw->GetPoint(i)[0] : c; }));
  qorVectorFieldTestScene scene(image);
  auto *pipe = scene.MakePipe<GlyphsPipe>();
  // Lengths 0.2 + 0.5 x fall within 3..4 only for x = 6 (3.2) and x = 7 (3.7).
  const double fast[2] = { 3, 4 };
  pipe->CreateFilteredData(Filter::MAGNITUDE, fast, nullptr);
  vtkDataArray *tensors = pipe->GetFilteredData()->GetPointData()->GetTensors();
  ASSERT_NE(tensors, nullptr);
  EXPECT_STREQ(tensors->GetName(), "tensors");
  ASSERT_EQ(tensors->GetNumberOfTuples(), 2); // x = 6 and 7
  ASSERT_EQ(tensors->GetNumberOfComponents(), 9);
  double t[9];
  tensors->GetTuple(0, t);
  // The six components (xx, yy, zz, xy, yz, xz) are expanded into a symmetric row-major 3 × 3. At
  // x = 6 the rows are (6, 3, 5), (3, 1, 4) and (5, 4, 2).
  EXPECT_EQ(std::vector<double>(t, t + 9), (std::vector<double>{ 6, 3, 5, 3, 1, 4, 5, 4, 2 }));
}
