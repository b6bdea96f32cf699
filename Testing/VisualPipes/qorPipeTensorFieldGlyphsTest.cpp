/*
 * Tests the tensor field glyph pipe on test images and a grid. It checks how the pipe sorts point
 * arrays into tensor and scalar fields, sizes the glyphs from the point spacing, colours them by
 * largest eigenvalue or by scalars, and builds its panel. Much of the file covers the range
 * filter. Rows entered through the editor, or set as its entries, are checked against the data
 * range. They are stored on the volume node as named links and read back in their numbered order.
 * The filtered point set then feeds the glyph filter in place of the volume data. Helpers give the
 * panel's labels, the node's links and the list rows as plain strings.
 */
#include "qorPipeTensorFieldGlyphs.h"

#include "jyaMaterial.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIDialog.h"
#include "qorGUIMaterialButton.h"
#include "qorGUITestHelpers.h"
#include "qorTensorFieldTestScene.h"
#include "qorTestRecorders.h"
#include "qorVME.h"
#include "qorVMESurface.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkAxes.h>
#include <vtkLookupTable.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkScalarBarActor.h>
#include <vtkSphereSource.h>
#include <vtkTensorGlyph.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

using Glyphs = qorPipeTensorFieldGlyphs;
using Filter = qorGlyphRangeFilter;

/** The spacing that gives a 2 x 2 x 2 image glyphs of radius 1: colour values p + 1. */
const double UnitSpacing = 4 / std::sqrt(3.0);

namespace
{
/** The texts of the panel's static texts. */
std::vector<wxString> LabelsOf(qorGUI *gui)
{
  // Only direct children of the panel are visited; texts inside nested windows are not listed.
  std::vector<wxString> labels;
  for (wxWindow *child : gui->GetChildren())
  {
    if (auto *text = dynamic_cast<wxStaticText *>(child))
    {
      labels.push_back(text->GetLabel());
    }
  }
  return labels;
}

/** The names of the node's links that start with the prefix, in the node's order. */
std::vector<std::string> LinksOf(qorVME *node, const char *prefix)
{
  // Each matching link must point back at the node itself. A mismatch records a failure, but
  // collecting goes on.
  std::vector<std::string> names;
  for (const auto &link : node->GetLinks())
  {
    if (link.first.StartsWith(prefix))
    {
      EXPECT_EQ(link.second.Node, node);
      names.push_back(link.first.GetCStr());
    }
  }
  return names;
}

/** The rows of a filter list: name and range text. */
std::vector<std::string> RowsOf(wxListCtrl *list)
{
  std::vector<std::string> rows;
  for (long row = 0; row < list->GetItemCount(); ++row)
  {
    // Joins column 0 and column 1 with a space, for example "low [0.5,2]".
    rows.push_back((list->GetItemText(row, 0) + " " + list->GetItemText(row, 1)).utf8_string());
  }
  return rows;
}

vtkIdType GlyphPoints(Glyphs *pipe)
{
  // The glyph filter's output points: the number of glyphs times the points of each glyph source.
  return pipe->GetGlyphs()->GetOutput()->GetNumberOfPoints();
}
} // namespace

TEST(qorPipeTensorFieldGlyphs, SortsThePointArraysIntoTensorsAndScalarsByPosition)
{
  qorTestFrame frame;
  // The arrays, named a0 to a4 by position as the checks show, have 1, 3, 9, 1 and 6 components.
  // The 9- and 6-component arrays count as tensors and the one-component arrays as scalars, so a1
  // is in neither list.
  auto image = qorTensorFieldImage({ 1, 3, 9, 1, 6 });
  // The six-component array, the second tensor array, is the active tensors.
  image->GetPointData()->SetActiveAttribute(4, vtkDataSetAttributes::TENSORS);
  qorVolumeRenderingTestScene<Glyphs> scene(image);
  Glyphs *pipe = scene.Make();

  EXPECT_EQ(pipe->GetNumberOfFields(true), 2);
  EXPECT_EQ(pipe->GetNumberOfFields(false), 2);
  EXPECT_STREQ(pipe->GetFieldName(0, true), "a2");
  EXPECT_STREQ(pipe->GetFieldName(1, true), "a4");
  EXPECT_STREQ(pipe->GetFieldName(1, false), "a3");
  // An index past the end of a list gives null.
  EXPECT_EQ(pipe->GetFieldName(2, true), nullptr);
  // Tensor index 1 is a4, made active above; the scalar index stays 0.
  EXPECT_EQ(pipe->GetTensorFieldIndex(), 1);
  EXPECT_EQ(pipe->GetScalarFieldIndex(), 0);

  // Unnamed arrays keep their place in the list as empty entries.
  scene.Volume->GetOutput()->GetVTKData()->GetPointData()->GetArray(2)->SetName(nullptr);
  auto *combo = new wxComboBox(frame.Frame, wxID_ANY);
  pipe->PopulateCombo(combo, true);
  ASSERT_EQ(combo->GetCount(), 2u);
  EXPECT_EQ(combo->GetString(0), "");
  EXPECT_EQ(combo->GetString(1), "a4");
}

TEST(qorPipeTensorFieldGlyphs, ANodeWithoutTensorArraysGetsNothingButTheMessage)
{
  qorTestFrame frame;
  // Arrays with one and three components give no tensor field. The pipe therefore makes no glyph
  // filter, puts nothing in the assembly, and its panel holds only the message.
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 3 }));
  Glyphs *pipe = scene.Make();
  EXPECT_EQ(pipe->GetNumberOfFields(true), 0);
  EXPECT_EQ(pipe->GetGlyphs(), nullptr);
  EXPECT_EQ(
    scene.Scene.Sg->Vme2Node(scene.Volume)->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 0);
  qorGUI *gui = pipe->CreateGui();
  EXPECT_EQ(LabelsOf(gui), std::vector<wxString>{ "No tensor field to visualize." });
  // A panel event still reaches this pipe, though it has no glyph filter to change.
  qorSendPipeEvent(pipe, Glyphs::ID_GLYPH_TYPE);
}

TEST(qorPipeTensorFieldGlyphs, GlyphsAreHalfTheMeanPointSpacingAndShowTheColourBar)
{
  qorTestFrame frame;
  // 1000 points whose bounding box has a diagonal of 100.
  const double spacing = 100.0 / (9.0 * std::sqrt(3.0));
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 9 }, 10, spacing));
  Glyphs *pipe = scene.Make();
  EXPECT_NEAR(pipe->GetGlyphRadius(), 5.0, 1e-9);
  EXPECT_EQ(pipe->GetGlyphs()->GetScaleFactor(), pipe->GetGlyphRadius());
  EXPECT_TRUE(scene.Scene.Sg->Vme2Node(scene.Volume)
                ->GetAssemblyFront()
                ->GetParts()
                ->IsItemPresent(pipe->GetActor()));
  EXPECT_TRUE(scene.Scene.Front->HasViewProp(pipe->GetScalarBar()));
  EXPECT_TRUE(pipe->GetScalarBar()->GetVisibility());
  EXPECT_FALSE(pipe->GetActor()->GetPickable());
  // Coloured by the largest eigenvalue (1 to 1000) scaled with the glyphs.
  EXPECT_NEAR(pipe->GetMagnitudeRange()[0], 5, 1e-9);
  EXPECT_NEAR(pipe->GetMagnitudeRange()[1], 5000, 1e-6);
  EXPECT_NEAR(pipe->GetLookupTable()->GetTableRange()[1], 5000, 1e-6);
  EXPECT_EQ(pipe->GetScalarRange()[1], 999);

  auto picture = scene.Draw();
  EXPECT_GT(qorLitPixels(picture), 0);
  // The smart pointer keeps the bar alive after DeletePipe, so it can still be checked against the
  // renderer.
  vtkSmartPointer<vtkScalarBarActor> bar = pipe->GetScalarBar();
  scene.Scene.DeletePipe(scene.Volume);
  EXPECT_FALSE(scene.Scene.Front->HasViewProp(bar));
}

TEST(qorPipeTensorFieldGlyphs, AxesAndEllipsoidsAreOneGlyphAPointArrowsThree)
{
  qorTestFrame frame;
  // Two points per side give 8 points. The default axes glyph is one glyph per point, so the
  // output has 8 times the axes' points.
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 9 }, 2));
  Glyphs *pipe = scene.Make();
  vtkNew<vtkAxes> axes;
  axes->Update();
  EXPECT_EQ(GlyphPoints(pipe), 8 * axes->GetOutput()->GetNumberOfPoints());

  const struct
  {
    int Type;
    vtkIdType PerPoint;
  } cases[] = {
    { Glyphs::GLYPH_ELLIPSOID, 1 },
    { Glyphs::GLYPH_ARROWS, 3 },
  };
  for (const auto &c : cases)
  {
    pipe->SetGlyphType(c.Type);
    // The pipe is updated after the type changes so the glyph source is rebuilt before it is
    // counted.
    pipe->Update();
    // Input port 1 of the glyph filter is the glyph source. Arrows give three glyphs per point
    // because ThreeGlyphs is on.
    vtkAlgorithm *source = pipe->GetGlyphs()->GetInputAlgorithm(1, 0);
    source->Update();
    const vtkIdType sourcePoints =
      vtkPolyData::SafeDownCast(source->GetOutputDataObject(0))->GetNumberOfPoints();
    EXPECT_EQ(GlyphPoints(pipe), 8 * c.PerPoint * sourcePoints) << c.Type;
  }
  EXPECT_TRUE(pipe->GetGlyphs()->GetThreeGlyphs());
}

TEST(qorPipeTensorFieldGlyphs, SixComponentTensorsAreDrawnAsSymmetricOnes)
{
  qorTestFrame frame;
  // Eight points with a diagonal of 4 give a mean spacing of 4 / 2 = 2 and a radius of 1. Largest
  // eigenvalues p + 1 then give the range 1 to 8.
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 6 }, 2, UnitSpacing));
  Glyphs *pipe = scene.Make();
  ASSERT_NE(pipe->GetGlyphs(), nullptr);
  EXPECT_NEAR(pipe->GetGlyphRadius(), 1, 1e-12);
  EXPECT_GT(GlyphPoints(pipe), 0);
  EXPECT_NEAR(pipe->GetMagnitudeRange()[0], 1, 1e-9);
  EXPECT_NEAR(pipe->GetMagnitudeRange()[1], 8, 1e-9);
}

TEST(qorPipeTensorFieldGlyphs, ColourMappingDecidesTheBarAndScalarsTakeOverTheTable)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 9 }, 2, UnitSpacing));
  Glyphs *pipe = scene.Make();

  // With scalar mapping, the table takes the scalar range 0 to 7, the scalars p of the 8 points.
  pipe->SetUseScalarMapping(1);
  pipe->Update();
  EXPECT_EQ(pipe->GetLookupTable()->GetTableRange()[0], 0);
  EXPECT_EQ(pipe->GetLookupTable()->GetTableRange()[1], 7);
  // The filters' magnitude range stays the one of the first update.
  EXPECT_NEAR(pipe->GetMagnitudeRange()[1], 8, 1e-9);

  // With colour mapping off, both the scalar bar and the mapper's scalar colouring go off.
  pipe->SetColorMappingOn(0);
  pipe->Update();
  EXPECT_FALSE(pipe->GetScalarBar()->GetVisibility());
  EXPECT_FALSE(pipe->GetMapper()->GetScalarVisibility());
}

TEST(qorPipeTensorFieldGlyphs, PanelOffersOnlyTheChoicesTheNodeHasAndKeepsEntriesInRange)
{
  qorTestFrame frame;
  // One tensor array and one scalar array leave nothing to choose, so the panel shows no field
  // combos.
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 9 }, 2));
  Glyphs *pipe = scene.Make();
  qorGUI *gui = pipe->CreateGui();
  EXPECT_TRUE(qorFindControls<wxComboBox>(gui, Glyphs::ID_TENSOR_FIELD).empty());
  EXPECT_TRUE(qorFindControls<wxComboBox>(gui, Glyphs::ID_SCALAR_FIELD).empty());
  EXPECT_EQ(qorFindControls<wxComboBox>(gui, Glyphs::ID_GLYPH_TYPE).size(), 1u);
  EXPECT_EQ(qorFindControls<wxCheckBox>(gui, Glyphs::ID_SCALAR_MAPPING).size(), 1u);

  const struct
  {
    int Id;
    const char *Typed;
    const char *Shown;
  } entries[] = {
    { Glyphs::ID_GLYPH_RADIUS, "2000", "1000" },
    { Glyphs::ID_GLYPH_RES, "1", "3" },
    { Glyphs::ID_GLYPH_RES, "500", "100" },
  };
  for (const auto &entry : entries)
  {
    wxTextCtrl *text = qorFindControls<wxTextCtrl>(gui, entry.Id).at(0);
    text->ChangeValue(entry.Typed);
    qorSendKillFocus(text);
    EXPECT_EQ(text->GetValue(), entry.Shown) << entry.Typed;
  }
  EXPECT_EQ(pipe->GetGlyphRadius(), 1000);
  EXPECT_EQ(pipe->GetGlyphs()->GetScaleFactor(), 1000);
  EXPECT_EQ(pipe->GetGlyphRes(), 100);

  // The material button's request goes up to the logic's chooser; the glyphs take the
  // pipe's own material, never the node's.
  qorEventRecorder heard;
  pipe->SetListener(&heard);
  qorSendPipeEvent(pipe, qorGUIMaterialButton::ID_CHOOSE_MATERIAL);
  EXPECT_EQ(heard.Ids(), std::vector<int>{ qorGUIMaterialButton::ID_CHOOSE_MATERIAL });
  EXPECT_EQ(pipe->GetActor()->GetProperty(), pipe->GetGlyphMaterialNode()->GetMaterial()->m_Prop);
  // The glyph material node has no parent, so it is not in the node tree.
  EXPECT_EQ(pipe->GetGlyphMaterialNode()->GetParent(), nullptr);
}

TEST(qorPipeTensorFieldGlyphs, TwoTensorAndScalarArraysAreOfferedByName)
{
  qorTestFrame frame;
  // Arrays a1 and a3 are the two tensor fields. Choosing index 1 and sending the field event makes
  // a3 the node's active tensors and asks the logic for a camera update.
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 9, 1, 9 }, 2));
  Glyphs *pipe = scene.Make();
  qorGUI *gui = pipe->CreateGui();
  wxComboBox *tensors = qorFindControls<wxComboBox>(gui, Glyphs::ID_TENSOR_FIELD).at(0);
  ASSERT_EQ(tensors->GetCount(), 2u);
  EXPECT_EQ(tensors->GetString(1), "a3");
  EXPECT_EQ(tensors->GetSelection(), 0);
  pipe->SetTensorFieldIndex(1);
  qorSendPipeEvent(pipe, Glyphs::ID_TENSOR_FIELD);
  EXPECT_STREQ(scene.Volume->GetOutput()->GetVTKData()->GetPointData()->GetTensors()->GetName(),
               "a3");
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, 0);
}

TEST(qorPipeTensorFieldGlyphs, FilterBoundsMustLieInTheRangeUpToTheEditorsRounding)
{
  qorTestFrame frame;
  auto image = qorTensorFieldImage({ 1, 9 }, 2, UnitSpacing);
  // Largest eigenvalues 0.1234567 to 0.9876536.
  vtkDataArray *tensors = image->GetPointData()->GetTensors();
  for (vtkIdType p = 0; p < tensors->GetNumberOfTuples(); ++p)
  {
    for (int c = 0; c < 9; ++c)
    {
      // Every component is scaled by 0.1234567, so the largest eigenvalues p + 1 become 0.1234567
      // x (p + 1).
      tensors->SetComponent(p, c, tensors->GetComponent(p, c) * 0.1234567);
    }
  }
  qorVolumeRenderingTestScene<Glyphs> scene(image);
  Glyphs *pipe = scene.Make();
  pipe->CreateGui();
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();

  // The editor shows four decimals. A bound off the range by no more than 5e-5 is accepted: 0.1235
  // lies 0.0000433 above the lower end, and 0.9877 lies 0.0000464 above the upper end. 0.9878 lies
  // 0.000146 above the upper end and is rejected.
  const struct
  {
    const char *Lower;
    const char *Upper;
    bool Accepted;
  } cases[] = {
    { "0.1235", "0.9877", true },  // the editor's own texts
    { "0.2", "0.98769", true },    // within 5e-5 of the end
    { "0.1235", "0.9878", false }, // above
    { "0.1", "0.5", false },       // below
    { "0.5", "0.4", false },       // reversed
    { "nan", "0.5", false },
  };
  size_t rows = 0;
  for (const auto &c : cases)
  {
    // Boxes are cleared for each case, so each rejected case shows exactly one message box and
    // adds no row.
    boxes.Boxes.clear();
    pipe->GetRangeFilter().SetEntries("f", c.Lower, c.Upper);
    EXPECT_EQ(pipe->GetRangeFilter().Add(Filter::MAGNITUDE), c.Accepted) << c.Lower << " " << c.Upper;
    rows += c.Accepted ? 1 : 0;
    EXPECT_EQ(pipe->GetRangeFilter().GetList(Filter::MAGNITUDE)->GetItemCount(), static_cast<int>(rows));
    ASSERT_EQ(boxes.Boxes.size(), c.Accepted ? 0u : 1u);
    if (!c.Accepted)
    {
      EXPECT_EQ(boxes.Boxes[0].Message, "invalid value,please check");
    }
  }
  // The first accepted row keeps the texts as they were entered.
  EXPECT_EQ(RowsOf(pipe->GetRangeFilter().GetList(Filter::MAGNITUDE))[0], "f [0.1235,0.9877]");
  // The snapped bounds pass every point.
  pipe->ShowSelectedFilter(Filter::MAGNITUDE);
  EXPECT_EQ(pipe->GetFilteredData()->GetNumberOfPoints(), 7);
}

TEST(qorPipeTensorFieldGlyphs, TheEditorOpensOnTheRangeAndItsOkAddsAndStoresTheRow)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 9 }, 2));
  Glyphs *pipe = scene.Make();
  qorGUI *gui = pipe->CreateGui();
  std::vector<wxString> opened;
  bool okEnabledAtFirst = true;
  // The lambda is queued before the add event, so it runs while the editor opened by that event is
  // up. It records the opening texts and whether OK was enabled, fills in the fields, and presses
  // OK.
  wxTheApp->CallAfter(
    [&]
    {
      qorGUIDialog *dialog = pipe->GetRangeFilter().GetEditor();
      ASSERT_NE(dialog, nullptr);
      auto *name = dynamic_cast<wxTextCtrl *>(dialog->FindWindow(Filter::ID_SCALAR_NAME));
      auto *lower = dynamic_cast<wxTextCtrl *>(dialog->FindWindow(Filter::ID_SCALAR_MIN));
      auto *upper = dynamic_cast<wxTextCtrl *>(dialog->FindWindow(Filter::ID_SCALAR_MAX));
      auto *ok = dynamic_cast<wxButton *>(dialog->FindWindow(Filter::ID_SCALAR_OK));
      opened = { lower->GetValue(), upper->GetValue() };
      okEnabledAtFirst = ok->IsEnabled();
      name->SetValue("low");
      // SetValue for the name sends a text event. The bounds use ChangeValue, which sends none; OK
      // must still be enabled before the click.
      lower->ChangeValue("0.5");
      upper->ChangeValue("2");
      EXPECT_TRUE(ok->IsEnabled());
      wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
      click.SetEventObject(ok);
      ok->GetEventHandler()->ProcessEvent(click);
    });
  qorSendPipeEvent(pipe, Filter::ID_SCALAR_ADD);
  // The editor opens on the scalar range of the 8 points, 0 to 7, with four decimals.
  EXPECT_EQ(opened, (std::vector<wxString>{ "0.0000", "7.0000" }));
  EXPECT_FALSE(okEnabledAtFirst);
  EXPECT_EQ(pipe->GetRangeFilter().GetEditor(), nullptr);
  EXPECT_EQ(RowsOf(pipe->GetRangeFilter().GetList(Filter::SCALAR)), std::vector<std::string>{ "low [0.5,2]" });
  // A stored row becomes a link named by prefix and row number, then the name, then both bounds
  // with four decimals, separated by ':'.
  EXPECT_EQ(LinksOf(scene.Volume, "filter-link-scale"),
            std::vector<std::string>{ "filter-link-scale0:low:0.5000:2.0000" });
  // Only the scalar list has a row, so only its remove button is enabled; the button that shows
  // both stays off.
  EXPECT_TRUE(pipe->GetRangeFilter().GetRemoveButton(Filter::SCALAR)->IsEnabled());
  EXPECT_FALSE(pipe->GetRangeFilter().GetRemoveButton(Filter::MAGNITUDE)->IsEnabled());
  EXPECT_FALSE(pipe->GetRangeFilter().GetBothShowButton()->IsEnabled());
  (void)gui;
}

TEST(qorPipeTensorFieldGlyphs, StoredRowsAreRenumberedAndComeBackInTheirOrder)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Glyphs> scene(qorTensorFieldImage({ 1, 9 }, 2, UnitSpacing));
  Glyphs *pipe = scene.Make();
  pipe->CreateGui();
  for (const char *name : { "a", "b", "c" })
  {
    pipe->GetRangeFilter().SetEntries(name, "1", "2");
    ASSERT_TRUE(pipe->GetRangeFilter().Add(Filter::SCALAR));
  }
  // Removing row 1, "b", renumbers the stored links, so "c" becomes row 1.
  pipe->GetRangeFilter().GetList(Filter::SCALAR)->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  qorSendPipeEvent(pipe, Filter::ID_SCALAR_REMOVE);
  EXPECT_EQ(LinksOf(scene.Volume, "filter-link-scale"),
            (std::vector<std::string>{ "filter-link-scale0:a:1.0000:2.0000",
                                       "filter-link-scale1:c:1.0000:2.0000" }));

  // Twelve magnitude rows, one named with ':', come back in the order of their numbers.
  for (int row = 0; row < 12; ++row)
  {
    // Row 11's name holds a ':', the same character that separates the parts of a link name. The
    // row must still come back whole as "x:y".
    const std::string name = row == 11 ? "x:y" : "m" + std::to_string(row);
    scene.Volume->SetLink(
      ("filter-link-tensor" + std::to_string(row) + ":" + name + ":1.0000:2.5000").c_str(),
      scene.Volume);
  }
  // Making the panel again reads the stored rows back from the node's links.
  qorGUI *gui = pipe->CreateGui();
  std::vector<std::string> rows = RowsOf(pipe->GetRangeFilter().GetList(Filter::MAGNITUDE));
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[1], "m1 [1.0000,2.5000]");
  EXPECT_EQ(rows[10], "m10 [1.0000,2.5000]");
  EXPECT_EQ(rows[11], "x:y [1.0000,2.5000]");
  EXPECT_EQ(RowsOf(pipe->GetRangeFilter().GetList(Filter::SCALAR)).size(), 2u);
  EXPECT_TRUE(pipe->GetRangeFilter().GetBothShowButton()->IsEnabled());
  EXPECT_TRUE(pipe->GetRangeFilter().GetRemoveButton(Filter::MAGNITUDE)->IsEnabled());
  // The restored row keeps its range.
  pipe->ShowSelectedFilter(Filter::MAGNITUDE);
  // Largest eigenvalues p + 1 in [1, 2.5] pass only p = 0 and p = 1: 2 points.
  EXPECT_EQ(pipe->GetFilteredData()->GetNumberOfPoints(), 2);
  pipe->GetRangeFilter().Store(Filter::MAGNITUDE);
  // The node keeps its links in byte order: "10" and "11" before "1:".
  std::vector<std::string> stored = LinksOf(scene.Volume, "filter-link-tensor");
  ASSERT_EQ(stored.size(), 12u);
  EXPECT_EQ(stored[1], "filter-link-tensor10:m10:1.0000:2.5000");
  EXPECT_EQ(stored[2], "filter-link-tensor11:x:y:1.0000:2.5000");
  (void)gui;
}

TEST(qorPipeTensorFieldGlyphs, FiltersPassPointsByMagnitudeScalarOrBoth)
{
  qorTestFrame frame;
  auto image = qorTensorFieldImage({ 1, 6 }, 2, UnitSpacing);
  // The origin is moved so that the point coordinates checked below show origin plus grid offset.
  image->SetOrigin(10, 20, 30);
  qorVolumeRenderingTestScene<Glyphs> scene(image);
  Glyphs *pipe = scene.Make();
  // Point p: largest eigenvalue p + 1, scalar p.
  const double magnitude[2] = { 1, 4 };
  const double scalar[2] = { 2, 5 };
  const struct
  {
    int Kind;
    int Logic;
    vtkIdType Points;
  } cases[] = {
    { Filter::MAGNITUDE, Filter::LOGIC_AND, 4 },
    { Filter::SCALAR, Filter::LOGIC_AND, 4 },
    { Filter::BOTH, Filter::LOGIC_AND, 2 },
    { Filter::BOTH, Filter::LOGIC_OR, 6 },
  };
  for (const auto &c : cases)
  {
    pipe->GetRangeFilter().SetLogic(c.Logic);
    pipe->CreateFilteredData(c.Kind, magnitude, scalar);
    EXPECT_EQ(pipe->GetFilteredData()->GetNumberOfPoints(), c.Points) << c.Kind << c.Logic;
    EXPECT_EQ(pipe->GetGlyphs()->GetInput(), pipe->GetFilteredData());
  }
  vtkPolyData *filtered = pipe->GetFilteredData();
  vtkPointData *out = filtered->GetPointData();
  // Point 5 is at (1, 0, 1) of the grid; six values become a symmetric 3 x 3 tensor.
  EXPECT_NEAR(filtered->GetPoint(5)[0], 10 + UnitSpacing, 1e-5);
  EXPECT_EQ(filtered->GetPoint(5)[1], 20);
  EXPECT_NEAR(filtered->GetPoint(5)[2], 30 + UnitSpacing, 1e-5);
  EXPECT_EQ(out->GetTensors()->GetNumberOfComponents(), 9);
  EXPECT_EQ(out->GetTensors()->GetComponent(5, 0), 6);
  EXPECT_EQ(out->GetTensors()->GetComponent(5, 8), 6.0 / 4);
  EXPECT_EQ(out->GetScalars()->GetComponent(5, 0), 5);
  // The filtered data carries a vectors array, but with no tuples.
  EXPECT_EQ(out->GetVectors()->GetNumberOfTuples(), 0);
  EXPECT_GT(GlyphPoints(pipe), 0);

  pipe->CreateGui();
  qorSendPipeEvent(pipe, Filter::ID_MAGNITUDE_SHOW); // nothing selected: only "Show all" goes
  EXPECT_FALSE(pipe->GetRangeFilter().GetShowAll());
  EXPECT_EQ(pipe->GetGlyphs()->GetInput(), pipe->GetFilteredData());
  wxCheckBox *all = qorFindControls<wxCheckBox>(pipe->GetGui(), Filter::ID_SHOW_ALL).at(0);
  EXPECT_FALSE(all->GetValue());
  all->SetValue(true);
  // Ticking show all puts the volume's own data back as the glyph input.
  qorSendCommand(all, wxEVT_CHECKBOX, 1);
  EXPECT_EQ(pipe->GetGlyphs()->GetInput(), scene.Volume->GetOutput()->GetVTKData());
}

TEST(qorPipeTensorFieldGlyphs, GridsAreFilteredLikeImages)
{
  qorTestFrame frame;
  auto image = qorTensorFieldImage({ 1, 9 }, 2, UnitSpacing);
  auto grid = qorVolumeRenderingGrid(image);
  grid->GetPointData()->ShallowCopy(image->GetPointData());
  qorVolumeRenderingTestScene<Glyphs> scene(grid);
  Glyphs *pipe = scene.Make();
  // Scalars p in [3, 6] pass p = 3 to 6, so 4 points. The first of them, p = 3, is grid index (1,
  // 1, 0) of the 2 x 2 x 2 grid; the checks expect it at x = 1 and y = 1.
  const double scalar[2] = { 3, 6 };
  pipe->CreateFilteredData(Filter::SCALAR, nullptr, scalar);
  vtkPolyData *filtered = pipe->GetFilteredData();
  ASSERT_EQ(filtered->GetNumberOfPoints(), 4);
  EXPECT_EQ(filtered->GetPointData()->GetScalars()->GetComponent(0, 0), 3);
  EXPECT_EQ(filtered->GetPoint(0)[0], 1);
  EXPECT_EQ(filtered->GetPoint(0)[1], 1);
}
