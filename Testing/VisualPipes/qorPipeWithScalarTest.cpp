/*
 * Exercises the scalar-colouring part of the surface pipe on a two-quad test square, in a scene
 * that has the node make its material before the pipe exists. The tests check which named arrays
 * the pipe offers and in what order, and how the mapper and lookup table are set up from the
 * active scalars. They then drive the panel's tick box, combo box and table swatch, checking the
 * recolouring and new ranges each one gives. The last test covers a chosen array that is missing
 * at one timestamp, which must be logged and skipped. Ranges are compared as two-element arrays,
 * and active arrays by name, read from the node's output and the mapper's input.
 */
#include "qorPipeWithScalar.h"

#include "qorDataVector.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUILutSwatch.h"
#include "qorPipeSurface.h"
#include "qorPolydataPipesTestScene.h"
#include "qorTestRecorders.h"
#include "qorVMEItemVTK.h"

#include <vtkDataArray.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>

#include <array>

namespace
{
using qorPipeWithScalarScene = qorPolydataPipesTestScene<qorPipeSurface>;
using qorPipeWithScalarRange = std::array<double, 2>;

/** The point or cell data of a data set. */
vtkDataSetAttributes *qorPipeWithScalarData(vtkDataSet *data, bool cell)
{
  // The cast gives both branches of the conditional one common pointer type; the point and cell
  // data pointer types have none for the operator without it.
  return cell ? static_cast<vtkDataSetAttributes *>(data->GetCellData()) : data->GetPointData();
}

/** The name of the active point or cell scalars; empty without. */
std::string qorPipeWithScalarActive(vtkDataSet *data, bool cell)
{
  vtkDataArray *scalars = qorPipeWithScalarData(data, cell)->GetScalars();
  // Checks both the array and its name so no std::string is built from a null pointer; an absent
  // array and an unnamed one both give "".
  return scalars && scalars->GetName() ? scalars->GetName() : "";
}

qorPipeWithScalarRange qorPipeWithScalarRangeOf(const double *range)
{
  // Copies the two values of a VTK range getter into a std::array so one EXPECT_EQ can compare the
  // whole pair.
  return { range[0], range[1] };
}

/** The node's data as the pipe last brought it up to date. */
vtkDataSet *qorPipeWithScalarNodeData(qorVME *node)
{
  // Goes through the node's output, where the pipe's choice of active array shows; the mapper's
  // input is checked separately.
  return node->GetOutput()->GetVTKData();
}
} // namespace

// Each case builds a square with the given arrays and compares the pipe's labels, its bare names,
// its point-array count, the combo box entries and whether mapping can be ticked. In the first
// case "normals", "scalars" and the unnamed point array all drop out, leaving only "[CELL] stress"
// and a point count of 0. In the second case "Normals" stays, so the match is case-sensitive, and
// the cell array named "" is dropped.
TEST(qorPipeWithScalar, ListsTheNamedArraysPointArraysFirst)
{
  const struct
  {
    std::vector<qorPolydataPipesTestArray> Points;
    std::vector<qorPolydataPipesTestArray> Cells;
    std::vector<std::string> Labels;
    int PointArrays;
  } cases[] = {
    // The point arrays of the geometry and unnamed ones are left out; cell arrays never are.
    { { { "normals" }, { "scalars" }, { nullptr } }, { { "stress" } }, { "[CELL] stress" }, 0 },
    { { { "Normals" }, { "pressure" } }, { { "" } }, { "[POINT] Normals", "[POINT] pressure" }, 2 },
    { { { "temp" } },
      { { "normals" }, { "id" } },
      { "[POINT] temp", "[CELL] normals", "[CELL] id" },
      1 },
    { {}, {}, {}, 0 },
  };
  for (const auto &c : cases)
  {
    qorPipeWithScalarScene scene(
      qorPolydataPipesTestSurface(qorPolydataPipesTestSquare(c.Points, c.Cells)));
    qorPipeSurface *pipe = scene.Pipe;
    std::vector<std::string> labels, names, choices;
    for (const qorString &label : pipe->GetScalarLabels())
    {
      labels.emplace_back(label.GetCStr());
    }
    for (const qorString &name : pipe->GetScalarNames())
    {
      names.emplace_back(name.GetCStr());
    }
    EXPECT_EQ(labels, c.Labels);
    ASSERT_EQ(names.size(), labels.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
      // Each label is its bare name behind a one-word prefix: in "[CELL] stress" the first space
      // is at 6, so substr(7) gives "stress".
      EXPECT_EQ(labels[i].substr(labels[i].find(' ') + 1), names[i]);
    }
    // Point arrays are listed first, so this count marks where cell entries start: 1 in the third
    // case, putting "[CELL] normals" at entry 1.
    EXPECT_EQ(pipe->GetPointArrayCount(), c.PointArrays);
    EXPECT_EQ(pipe->GetScalarCount(), static_cast<int>(c.Labels.size()));

    // This first Control call builds the panel; its combo box must offer exactly the labels, in
    // the same order.
    wxComboBox *combo = scene.Control<wxComboBox>(qorPipeWithScalar::ID_SCALARS);
    for (unsigned i = 0; i < combo->GetCount(); ++i)
    {
      choices.emplace_back(combo->GetString(i).utf8_str());
    }
    EXPECT_EQ(choices, c.Labels);
    // Mapping can be asked for only when there is something to map.
    EXPECT_EQ(scene.Enabled(qorPipeWithScalar::ID_SCALAR_MAP_ACTIVE), !c.Labels.empty());
  }
}

// Every case has the point array "p" (2 to 8) and the cell array "c" (-1 to 3); only which ones
// are active changes. Active point scalars win over active cell scalars, and only cell scalars
// alone switch the mapper to cell data. With none active the range is {0, 1} in point mode.
TEST(qorPipeWithScalar, MapsTheActiveScalarsThroughTheMaterialsTable)
{
  const struct
  {
    const char *Case;
    bool PointScalars;
    bool CellScalars;
    qorPipeWithScalarRange Range;
    int Mode;
  } cases[] = {
    { "point and cell scalars", true, true, { 2, 8 }, VTK_SCALAR_MODE_USE_POINT_DATA },
    { "cell scalars", false, true, { -1, 3 }, VTK_SCALAR_MODE_USE_CELL_DATA },
    { "no active scalars", false, false, { 0, 1 }, VTK_SCALAR_MODE_USE_POINT_DATA },
  };
  for (const auto &c : cases)
  {
    vtkSmartPointer<vtkPolyData> square =
      qorPolydataPipesTestSquare({ { "p", 2, 8 } }, { { "c", -1, 3 } });
    if (c.PointScalars)
    {
      square->GetPointData()->SetActiveScalars("p");
    }
    if (c.CellScalars)
    {
      square->GetCellData()->SetActiveScalars("c");
    }
    qorPipeWithScalarRange brightness{};
    // Runs after the node's Initialize and before the pipe is made; brightness records the value
    // range the table reports back, not the numbers passed in.
    qorPipeWithScalarScene scene(qorPolydataPipesTestSurface(square),
                                 [&](jyaMaterial *material)
                                 {
                                   material->m_ColorLut->SetValueRange(0.25, 0.75);
                                   brightness = qorPipeWithScalarRangeOf(
                                     material->m_ColorLut->GetValueRange());
                                 });
    qorPipeSurface *pipe = scene.Pipe;
    vtkLookupTable *lut = pipe->GetLookupTable();
    vtkMapper *mapper = pipe->GetMapper();
    EXPECT_EQ(lut, scene.Material()->m_ColorLut) << c.Case;
    EXPECT_EQ(mapper->GetLookupTable(), lut) << c.Case;
    // Mapper and table share the active array's range: in the cell-only case both read {-1, 3}.
    EXPECT_EQ(qorPipeWithScalarRangeOf(mapper->GetScalarRange()), c.Range) << c.Case;
    EXPECT_EQ(qorPipeWithScalarRangeOf(lut->GetTableRange()), c.Range) << c.Case;
    EXPECT_EQ(mapper->GetScalarMode(), c.Mode) << c.Case;
    // Scalar colouring starts off even when active scalars exist; only the panel's tick turns it
    // on.
    EXPECT_FALSE(mapper->GetScalarVisibility()) << c.Case;
    // The hue runs from about 0.667 down to 0.0, blue at the low end of the range to red at the
    // high end.
    EXPECT_NEAR(lut->GetHueRange()[0], 0.667, 1e-9) << c.Case;
    EXPECT_EQ(lut->GetHueRange()[1], 0.0) << c.Case;
    // The data's range never becomes the table's brightness.
    EXPECT_EQ(qorPipeWithScalarRangeOf(lut->GetValueRange()), brightness) << c.Case;
  }
}

// Walks the panel as a user would: tick mapping, pick combo entries, edit the table, untick. The
// entries here are "[POINT] pressure", "[POINT] temp" and "[CELL] stress" at 0, 1 and 2, and
// pressure becomes active on the tick. Two pixels of a view from above tell one plain colour from
// a coloured surface.
TEST(qorPipeWithScalar, ThePanelColoursTheSurfaceByTheChosenArray)
{
  qorPipeWithScalarScene scene(qorPolydataPipesTestSurface(qorPolydataPipesTestSquare(
    { { "pressure", 0, 3 }, { "temp", 10, 20 } }, { { "stress", 5, 6 } })));
  qorPipeSurface *pipe = scene.Pipe;
  vtkMapper *mapper = pipe->GetMapper();
  const qorPipeWithScalarRange brightness =
    qorPipeWithScalarRangeOf(pipe->GetLookupTable()->GetValueRange());
  scene.LookFromAbove();
  auto leftAndRight = [&]()
  {
    vtkSmartPointer<vtkImageData> picture = scene.Scene.Capture();
    return std::make_pair(qorPixel(picture, 16, 32), qorPixel(picture, 48, 32));
  };
  const auto plain = leftAndRight();
  // Before mapping the surface is drawn in one colour, so both samples match.
  EXPECT_EQ(plain.first, plain.second);

  EXPECT_TRUE(scene.Enabled(qorPipeWithScalar::ID_SCALAR_MAP_ACTIVE));
  EXPECT_FALSE(scene.Enabled<wxComboBox>(qorPipeWithScalar::ID_SCALARS));
  EXPECT_FALSE(scene.Enabled<qorGUILutSwatch>(qorPipeWithScalar::ID_LUT));
  const int renders = scene.Scene.Logic.CameraUpdates;
  // The tick must turn on scalar visibility, enable the combo and swatch, make the first entry
  // active on the node with its range {0, 3}, and ask for a re-render, counted by the logic's
  // camera updates.
  scene.Tick(qorPipeWithScalar::ID_SCALAR_MAP_ACTIVE, true);
  EXPECT_TRUE(mapper->GetScalarVisibility());
  EXPECT_TRUE(scene.Enabled<wxComboBox>(qorPipeWithScalar::ID_SCALARS));
  EXPECT_TRUE(scene.Enabled<qorGUILutSwatch>(qorPipeWithScalar::ID_LUT));
  EXPECT_EQ(qorPipeWithScalarActive(qorPipeWithScalarNodeData(scene.Node), false), "pressure");
  EXPECT_EQ(qorPipeWithScalarRangeOf(mapper->GetScalarRange()), (qorPipeWithScalarRange{ 0, 3 }));
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, renders);
  const auto coloured = leftAndRight();
  EXPECT_NE(coloured.first, coloured.second);

  // Choosing the cell entry first and a point entry next checks the switch in both directions.
  // Each choice must update the scalar mode, the active array on node and mapper, and the ranges
  // of mapper, table and the material's stored table range, with brightness untouched.
  const struct
  {
    int Entry;
    bool Cell;
    const char *Name;
    qorPipeWithScalarRange Range;
  } choices[] = {
    { 2, true, "stress", { 5, 6 } },
    { 1, false, "temp", { 10, 20 } },
  };
  for (const auto &c : choices)
  {
    scene.Choose(qorPipeWithScalar::ID_SCALARS, c.Entry);
    EXPECT_EQ(pipe->GetActiveScalarKind(),
              c.Cell ? qorPipeWithScalar::CELL_SCALARS : qorPipeWithScalar::POINT_SCALARS);
    EXPECT_EQ(qorPipeWithScalarActive(qorPipeWithScalarNodeData(scene.Node), c.Cell), c.Name);
    // What is drawn carries the array too.
    mapper->Update();
    // Read after the Update above, so the mapper's input reflects the chosen array.
    EXPECT_EQ(qorPipeWithScalarActive(mapper->GetInput(), c.Cell), c.Name);
    EXPECT_EQ(mapper->GetScalarMode(),
              c.Cell ? VTK_SCALAR_MODE_USE_CELL_DATA : VTK_SCALAR_MODE_USE_POINT_DATA);
    EXPECT_EQ(qorPipeWithScalarRangeOf(mapper->GetScalarRange()), c.Range) << c.Name;
    EXPECT_EQ(qorPipeWithScalarRangeOf(pipe->GetLookupTable()->GetTableRange()), c.Range);
    EXPECT_EQ(qorPipeWithScalarRangeOf(scene.Material()->m_TableRange), c.Range);
    EXPECT_EQ(qorPipeWithScalarRangeOf(pipe->GetLookupTable()->GetValueRange()), brightness);
  }

  // An edited table gives the mapper its range.
  pipe->GetLookupTable()->SetTableRange(1, 4);
  // After the table range is set by hand, the ID_LUT panel event is what copies it to the mapper:
  // {1, 4} replaces temp's {10, 20}.
  qorEvent edited(scene.Gui(), qorPipeWithScalar::ID_LUT);
  pipe->OnEvent(&edited);
  EXPECT_EQ(qorPipeWithScalarRangeOf(mapper->GetScalarRange()), (qorPipeWithScalarRange{ 1, 4 }));

  // Unticking turns colouring off and disables both controls again; the final check sends an id
  // the pipe has no row for to its listener.
  scene.Tick(qorPipeWithScalar::ID_SCALAR_MAP_ACTIVE, false);
  EXPECT_FALSE(mapper->GetScalarVisibility());
  EXPECT_FALSE(scene.Enabled<wxComboBox>(qorPipeWithScalar::ID_SCALARS));
  EXPECT_FALSE(scene.Enabled<qorGUILutSwatch>(qorPipeWithScalar::ID_LUT));
  scene.ExpectOtherEventsReachTheListener();
}

TEST(qorPipeWithScalar, ATimeStampWithoutTheChosenArrayIsLoggedAndSkipped)
{
  // The name reaches the log as it is, never as a format.
  const char *name = "load %s%n";
  // Each case puts the arrays on points or on cells. The expected log line names POINT_DATA or
  // CELL_DATA, the latter with an extra space before it, and the timestamp 1.5 where the chosen
  // array is absent.
  const struct
  {
    bool Cell;
    const char *Line;
  } cases[] = {
    { false,
      "load %s%n POINT_DATA array does not exist for timestamp 1.5 . Skipping SetActiveScalars "
      "for this timestamp" },
    { true,
      "load %s%n  CELL_DATA array does not exist for timestamp 1.5 . Skipping SetActiveScalars "
      "for this timestamp" },
  };
  for (const auto &c : cases)
  {
    auto square = [&](std::vector<qorPolydataPipesTestArray> arrays) {
      // With only point arrays the default argument leaves the cells without arrays.
      return c.Cell ? qorPolydataPipesTestSquare({}, arrays) : qorPolydataPipesTestSquare(arrays);
    };
    qorVMESurface *surface =
      qorPolydataPipesTestSurface(square({ { name, 0, 1 }, { "other", 0, 1 } }));
    // At 1.5 "other" is made active, so the skipped timestamp keeps a named active array for the
    // check below.
    vtkSmartPointer<vtkPolyData> without = square({ { "other", 0, 1 } });
    qorPipeWithScalarData(without, c.Cell)->SetActiveScalars("other");
    // Timestamp 0 holds name (0 to 1) and "other", 1.5 only "other", and 2 holds name with range 4
    // to 9; the pipe offers both arrays, so its count is 2.
    ASSERT_EQ(surface->SetData(without, 1.5), QOR_OK);
    ASSERT_EQ(surface->SetData(square({ { name, 4, 9 }, { "other", 0, 1 } }), 2), QOR_OK);
    qorPipeWithScalarScene scene(surface);
    qorPipeSurface *pipe = scene.Pipe;
    ASSERT_EQ(pipe->GetScalarCount(), 2);

    qorLogCapture log;
    auto missing = [&]()
    {
      std::vector<std::string> lines;
      for (std::string line : log.Messages())
      {
        if (line.find("does not exist") != std::string::npos)
        {
          // Keeps only skip messages, cut after the last character that is not a newline so a
          // trailing newline does not spoil the comparison.
          lines.push_back(line.substr(0, line.find_last_not_of('\n') + 1));
        }
      }
      return lines;
    };
    // Choosing entry 0 activates name at each timestamp that has it and logs exactly one line, for
    // 1.5, which keeps "other" active.
    scene.Choose(qorPipeWithScalar::ID_SCALARS, 0);
    EXPECT_EQ(missing(), std::vector<std::string>{ c.Line });
    for (double t : { 0.0, 1.5, 2.0 })
    {
      auto *item = qorVMEItemVTK::SafeDownCast(surface->GetDataVector()->GetItemByTimeStamp(t));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(qorPipeWithScalarActive(item->GetData(), c.Cell), t == 1.5 ? "other" : name) << t;
    }

    // A pipe that follows its node's time shows the array at the new time.
    surface->AddObserver(pipe);
    // With the pipe observing the node, moving to time 2 shows name's 4 to 9 range on the mapper,
    // and a second skip line is logged.
    surface->SetTimeStamp(2);
    EXPECT_EQ(qorPipeWithScalarActive(qorPipeWithScalarNodeData(surface), c.Cell), name);
    EXPECT_EQ(qorPipeWithScalarRangeOf(pipe->GetMapper()->GetScalarRange()),
              (qorPipeWithScalarRange{ 4, 9 }));
    EXPECT_EQ(missing().size(), 2u);
  }
}
