/*
 * Shows one axis-aligned slice of a volume without interpolation. `Create` reads the volume and
 * copies the material's table, and `UpdateSlice` tears down the previous props and cuts again at
 * `m_Origin`. The slicer yields either a rectilinear grid, drawn with one mapper through the
 * material's table, or up to a maximum number of image pieces. Each piece is rescaled to 0..255,
 * coloured through the scaled table copy and covered by a faint quad. The panel's axis and
 * position rows call `PlaceOrigin` then `UpdateSlice`. The cached bounds and scalar range,
 * refreshed by `ReadVolume`, drive the origin, the slider limits and the rescale.
 */
#include "qorPipeVolumeSliceNotInterpolated.h"

#include "jyaVolumeMaterial.h"
#include "qorAbsLogicManager.h"
#include "qorGUI.h"
#include "qorVME.h"
#include "qorVMEOutputVolume.h"
#include "vtkQORVolumeSlicerNotInterpolated.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataSet.h>
#include <vtkDataSetMapper.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageShiftScale.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <wx/intl.h>

#include <algorithm>

qorPipeVolumeSliceNotInterpolated::qorPipeVolumeSliceNotInterpolated() = default;

void qorPipeVolumeSliceNotInterpolated::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  auto *output = m_Vme ? qorVMEOutputVolume::SafeDownCast(m_Vme->GetOutput()) : nullptr;
  jyaVolumeMaterial *material = output ? output->GetMaterial() : nullptr;
  // Nothing is built without a material or volume data, and the later getters then stay null.
  if (!material || !ReadVolume())
  {
    return;
  }
  m_MaterialLUT = material->m_ColorLut;
  // The scaled table is this pipe's own copy, so rescaling it never alters the material's table.
  m_ScaledLUT = vtkSmartPointer<vtkLookupTable>::New();
  CopyLookupTable();
  // A new slice starts at the volume's first plane on its axis, wherever the view put it.
  m_SlicePosition = m_Bounds[2 * m_SliceAxis];
  PlaceOrigin();
  m_Slicer = vtkSmartPointer<vtkQORVolumeSlicerNotInterpolated>::New();
  UpdateSlice();
}

vtkDataSet *qorPipeVolumeSliceNotInterpolated::ReadVolume()
{
  // When no data comes back, the bounds and range from the previous read are kept.
  qorVMEOutput *output = m_Vme ? m_Vme->GetOutput() : nullptr;
  if (!output)
  {
    return nullptr;
  }
  output->Update();
  vtkDataSet *data = output->GetVTKData();
  if (data)
  {
    data->GetBounds(m_Bounds);
    data->GetScalarRange(m_ScalarRange);
  }
  return data;
}

// For example, bounds x 0..10, y 0..20, z 5..50 with axis 2 at position 30 give the origin (0, 0,
// 30).
void qorPipeVolumeSliceNotInterpolated::PlaceOrigin()
{
  for (int i = 0; i < 3; ++i)
  {
    m_Origin[i] = m_Bounds[2 * i];
  }
  m_Origin[m_SliceAxis] = m_SlicePosition;
}

bool qorPipeVolumeSliceNotInterpolated::GetRescale() const
{
  const double min = m_ScalarRange[0];
  const double max = m_ScalarRange[1];
  // A constant volume would divide by zero in the scale, and a 0..255 volume is already on the
  // target scale. For example, -1000..3000 is rescaled.
  return max != min && !(min == 0 && max == 255);
}

void qorPipeVolumeSliceNotInterpolated::CopyLookupTable()
{
  if (!m_MaterialLUT || !m_ScaledLUT)
  {
    return;
  }
  // The deep copy runs on every call, so a table edit is picked up even when no rescale follows.
  m_ScaledLUT->DeepCopy(m_MaterialLUT);
  if (!GetRescale())
  {
    return;
  }
  // The pieces' values v become (v - min) / (max - min) x 255: the table's range moves with
  // them, and its entries are set again so that a later build keeps them.
  const double min = m_ScalarRange[0];
  const double max = m_ScalarRange[1];
  const double *range = m_MaterialLUT->GetTableRange();
  // For example, data 0..1000 with a table range of 200..800 gives 51..204. The low end is
  // 200/1000 × 255, and the high end is 255 − 200/1000 × 255.
  m_ScaledLUT->SetTableRange((range[0] - min) / (max - min) * 255.0,
                             255.0 - (max - range[1]) / (max - min) * 255.0);
  for (vtkIdType i = 0; i < m_MaterialLUT->GetNumberOfTableValues(); ++i)
  {
    m_ScaledLUT->SetTableValue(i, m_MaterialLUT->GetTableValue(i));
  }
  m_ScaledLUT->Modified();
}

void qorPipeVolumeSliceNotInterpolated::UpdateSlice()
{
  // Every previous prop is removed before recutting, so repeated calls never stack old slices.
  for (const Piece &piece : m_Pieces)
  {
    RemoveProp(piece.ImageActor);
    RemoveProp(piece.QuadActor);
  }
  m_Pieces.clear();
  if (m_RectilinearActor)
  {
    RemoveProp(m_RectilinearActor);
    m_RectilinearActor = nullptr;
    m_RectilinearMapper = nullptr;
  }

  // The volume is read again so that the bounds and range used below are current.
  vtkDataSet *data = ReadVolume();
  if (!data || !m_Slicer)
  {
    return;
  }
  m_Slicer->SetInputData(data);
  m_Slicer->SetOrigin(m_Origin);
  m_Slicer->SetSliceAxis(m_SliceAxis);
  m_Slicer->Modified();
  m_Slicer->Update();
  // A rectilinear output is drawn as a single actor and no image pieces are built.
  if (m_Slicer->GetOutputDataType() == VTK_RECTILINEAR_GRID)
  {
    AddRectilinearSlice();
    return;
  }
  // Pieces are capped at the slicer's maximum even if it reports more.
  const int pieces = std::min(m_Slicer->GetNumberOfPieces(),
                              vtkQORVolumeSlicerNotInterpolated::MaximumNumberOfPieces);
  for (int n = 0; n < pieces; ++n)
  {
    AddPiece(n);
  }
}

void qorPipeVolumeSliceNotInterpolated::AddPiece(int n)
{
  Piece piece;
  piece.ShiftScale = vtkSmartPointer<vtkImageShiftScale>::New();
  piece.ShiftScale->SetInputConnection(m_Slicer->GetOutputPort(n));
  if (GetRescale())
  {
    piece.ShiftScale->SetShift(-m_ScalarRange[0]);
    // For example, the range -1000..3000 sends a value of 1000 to (1000 + 1000) × 255 / 4000 =
    // 127.5 before the cast to unsigned char.
    piece.ShiftScale->SetScale(255.0 / (m_ScalarRange[1] - m_ScalarRange[0]));
  }
  piece.ShiftScale->SetOutputScalarTypeToUnsignedChar();
  // Values outside 0..255 (a constant volume) stop at the ends instead of wrapping.
  piece.ShiftScale->ClampOverflowOn();
  piece.ShiftScale->Update();

  piece.MapToColors = vtkSmartPointer<vtkImageMapToColors>::New();
  piece.MapToColors->SetInputConnection(piece.ShiftScale->GetOutputPort());
  piece.MapToColors->SetLookupTable(m_ScaledLUT);
  piece.MapToColors->PassAlphaToOutputOn();
  piece.MapToColors->Update();
  vtkImageData *colours = piece.MapToColors->GetOutput();

  piece.ImageActor = vtkSmartPointer<vtkImageActor>::New();
  piece.ImageActor->GetMapper()->SetInputConnection(piece.MapToColors->GetOutputPort());
  piece.ImageActor->InterpolateOff();
  piece.ImageActor->SetDisplayExtent(colours->GetExtent());
  // The image goes to the front renderer itself, while its quad goes to the front assembly.
  AddProp(m_RenFront, piece.ImageActor);

  // A faint rectangle over the piece, just off it towards the viewer.
  double b[6];
  colours->GetBounds(b);
  double corners[4][3];
  // `a1` and `a2` are the two in-plane axes: 1 and 2 across x, 0 and 2 across y, 0 and 1 across z.
  const int a1 = m_SliceAxis == 0 ? 1 : 0;
  const int a2 = m_SliceAxis == 2 ? 1 : 2;
  const double lift = m_SliceAxis == 0 ? -0.01 : 0.01;
  // The corners run low-low, high-low, high-high, low-high, so the four points form a closed
  // rectangle loop rather than a crossed one.
  const int inPlane[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
  for (int c = 0; c < 4; ++c)
  {
    corners[c][m_SliceAxis] = b[2 * m_SliceAxis] + lift;
    corners[c][a1] = b[2 * a1 + inPlane[c][0]];
    corners[c][a2] = b[2 * a2 + inPlane[c][1]];
  }
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> polygon;
  polygon->InsertNextCell(4);
  for (const double *corner : corners)
  {
    polygon->InsertCellPoint(points->InsertNextPoint(corner));
  }
  vtkNew<vtkPolyData> quad;
  quad->SetPoints(points);
  quad->SetPolys(polygon);
  vtkNew<vtkPolyDataMapper> quadMapper;
  quadMapper->SetInputData(quad);
  piece.QuadActor = vtkSmartPointer<vtkActor>::New();
  piece.QuadActor->SetMapper(quadMapper);
  piece.QuadActor->GetProperty()->SetOpacity(0.1);
  AddProp(m_AssemblyFront, piece.QuadActor);

  m_Pieces.push_back(piece);
}

void qorPipeVolumeSliceNotInterpolated::AddRectilinearSlice()
{
  vtkRectilinearGrid *grid = m_Slicer->GetOutputRectilinearGrid();
  if (!grid)
  {
    return;
  }
  m_RectilinearMapper = vtkSmartPointer<vtkDataSetMapper>::New();
  m_RectilinearMapper->SetInputData(grid);
  // The grid keeps its original values, so it is coloured through the material's own table and
  // range rather than the scaled copy.
  m_RectilinearMapper->SetLookupTable(m_MaterialLUT);
  m_RectilinearMapper->ScalarVisibilityOn();
  // The slicer hands the slice's values over as point data, one per grid sample.
  m_RectilinearMapper->SetScalarModeToUsePointData();
  m_RectilinearMapper->UseLookupTableScalarRangeOn();
  m_RectilinearMapper->SetColorModeToMapScalars();
  m_RectilinearMapper->Update();
  m_RectilinearActor = vtkSmartPointer<vtkActor>::New();
  m_RectilinearActor->SetMapper(m_RectilinearMapper);
  m_RectilinearActor->GetProperty()->SetInterpolationToFlat();
  AddProp(m_AssemblyFront, m_RectilinearActor);
}

qorGUI *qorPipeVolumeSliceNotInterpolated::CreateGui()
{
  qorGUI *gui = NewGui();
  if (!m_ShowGui)
  {
    return gui;
  }
  const wxString axes[3] = { "X", "Y", "Z" };
  gui->Lut(ID_LUT, _("LUT"), m_MaterialLUT);
  // The combo writes the axis and the slider writes the position directly; `OnPanelEvent` then
  // acts on them.
  gui->Combo(ID_AXIS, qorString(_("Axis")), &m_SliceAxis, 3, axes);
  gui->FloatSlider(ID_SLICE,
                   _("Slice"),
                   &m_SlicePosition,
                   m_Bounds[2 * m_SliceAxis],
                   m_Bounds[2 * m_SliceAxis + 1]);
  gui->Divider(0);
  return gui;
}

void qorPipeVolumeSliceNotInterpolated::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_LUT:
      // The scaled table is rebuilt in place, and the existing pieces already point at it, so they
      // recolour without a recut.
      CopyLookupTable();
      if (auto *output = m_Vme ? qorVMEOutputVolume::SafeDownCast(m_Vme->GetOutput()) : nullptr)
      {
        if (jyaVolumeMaterial *material = output->GetMaterial())
        {
          material->UpdateFromTables();
        }
      }
      RenderViews();
      break;
    case ID_AXIS:
      // The slice jumps to the first plane on the new axis, and the slider limits follow that
      // axis's bounds.
      m_SlicePosition = m_Bounds[2 * m_SliceAxis];
      if (qorGUI *gui = GetGui())
      {
        gui->SetFloatSliderRange(
          ID_SLICE, m_Bounds[2 * m_SliceAxis], m_Bounds[2 * m_SliceAxis + 1]);
        gui->Update();
        gui->FitGui();
      }
      PlaceOrigin();
      UpdateSlice();
      if (qorAbsLogicManager *logic = GetLogicManager())
      {
        // The plane now faces another way, so the camera is reset to frame it.
        logic->CameraReset();
      }
      RenderViews();
      break;
    case ID_SLICE:
      PlaceOrigin();
      UpdateSlice();
      RenderViews();
      break;
    default:
      break;
  }
}

vtkQORVolumeSlicerNotInterpolated *qorPipeVolumeSliceNotInterpolated::GetSlicer() const
{
  return m_Slicer;
}

vtkLookupTable *qorPipeVolumeSliceNotInterpolated::GetScaledLookupTable() const
{
  return m_ScaledLUT;
}

const qorPipeVolumeSliceNotInterpolated::Piece *qorPipeVolumeSliceNotInterpolated::PieceAt(
  int piece) const
{
  // The index is checked against the pieces currently shown, which are none for a rectilinear
  // slice.
  return piece >= 0 && piece < GetNumberOfPieces() ? &m_Pieces[piece] : nullptr;
}

vtkImageShiftScale *qorPipeVolumeSliceNotInterpolated::GetShiftScale(int piece) const
{
  const Piece *p = PieceAt(piece);
  return p ? p->ShiftScale.Get() : nullptr;
}

vtkImageMapToColors *qorPipeVolumeSliceNotInterpolated::GetMapToColors(int piece) const
{
  const Piece *p = PieceAt(piece);
  return p ? p->MapToColors.Get() : nullptr;
}

vtkImageActor *qorPipeVolumeSliceNotInterpolated::GetImageActor(int piece) const
{
  const Piece *p = PieceAt(piece);
  return p ? p->ImageActor.Get() : nullptr;
}

vtkActor *qorPipeVolumeSliceNotInterpolated::GetQuadActor(int piece) const
{
  const Piece *p = PieceAt(piece);
  return p ? p->QuadActor.Get() : nullptr;
}

vtkActor *qorPipeVolumeSliceNotInterpolated::GetRectilinearActor() const
{
  return m_RectilinearActor;
}
