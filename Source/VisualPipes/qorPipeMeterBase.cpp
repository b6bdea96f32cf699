/*
 * Builds and keeps up the shared drawing of a meter node. Create reads the node's line once and
 * feeds it to a tube filter and a mapper. It colours the actor by the node's material or by a
 * 16-entry lookup table over the distance range, and adds a selection outline and a 2-D caption.
 * After that, each data update the node announces runs UpdateProperty, which rewires the line,
 * writes the label again, recolours and moves the caption to the start node. Panel rows edit the
 * node's meter and material attributes in place and call the subclass hooks for the measure.
 */
#include "qorPipeMeterBase.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "qorDataPipe.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorIds.h"
#include "qorPipeSelectionOutline.h"
#include "qorString.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORTubeFilter.h"

#include <vtkActor.h>
#include <vtkCaptionActor2D.h>
#include <vtkLookupTable.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>
#include <wx/intl.h>

#include <cmath>
#include <cstdio>

qorPipeMeterBase::qorPipeMeterBase() = default;

qorPipeMeterBase::~qorPipeMeterBase() = default;

jyaMeter *qorPipeMeterBase::GetMeter() const
{
  // The panel's rows point straight into this attribute's fields, so an edit in the panel changes
  // the node's settings with no copying.
  return m_Vme->GetOrMakeAttribute<jyaMeter>("MeterAttributes");
}

jyaMaterial *qorPipeMeterBase::GetMaterial() const
{
  return m_Vme->GetOrMakeAttribute<jyaMaterial>("MaterialAttributes");
}

vtkPolyData *qorPipeMeterBase::GetLineData() const
{
  qorVMEOutput *output = m_Vme->GetOutput();
  // Null both when the node has no output and when the output's data is not poly data.
  return output ? vtkPolyData::SafeDownCast(output->GetVTKData()) : nullptr;
}

void qorPipeMeterBase::UpdateDataPipe()
{
  if (qorDataPipe *pipe = m_Vme->GetDataPipe())
  {
    pipe->Update();
  }
}

void qorPipeMeterBase::Create(qorSceneNode *sceneNode)
{
  // A node of another kind leaves the pipe with no props, so the accessors below return null.
  qorPipe::Create(sceneNode);
  if (!m_Vme || !Accepts(m_Vme))
  {
    return;
  }
  jyaMeter *meter = GetMeter();
  if (qorVMEOutput *output = m_Vme->GetOutput())
  {
    output->Update();
  }
  // Observed only now: the node announces every update of its line, this one included.
  ObserveNode();
  vtkSmartPointer<vtkPolyData> line = GetLineData();
  if (!line)
  {
    // An empty line keeps the tube and mapper wired until the node produces one; UpdateProperty
    // swaps in the real line later.
    line = vtkSmartPointer<vtkPolyData>::New();
  }

  m_Tube = vtkSmartPointer<vtkQORTubeFilter>::New();
  m_Tube->UseDefaultNormalOff();
  m_Tube->SetInputData(line);
  m_Tube->SetRadius(meter->m_TubeRadius);
  m_Tube->SetCapping(meter->m_Capping);
  m_Tube->SetNumberOfSides(20);

  m_Lut = vtkSmartPointer<vtkLookupTable>::New();
  m_Lut->SetTableRange(meter->m_DistanceRange);
  // Hue runs from 0.7 at the low end of the range to 0 at the high end, so short measures show
  // blue and long ones red.
  m_Lut->SetHueRange(0.7, 0.0);
  m_Lut->SetNumberOfTableValues(16);
  m_Lut->Build();

  m_DataMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  ChooseMapperInput(line);
  // Colour mode 1 is "range" in the panel's combo and 0 is "one", so only range mode puts the
  // table on the mapper.
  if (meter->m_ColorMode == 1)
  {
    m_DataMapper->SetLookupTable(m_Lut);
  }

  m_DataActor = vtkSmartPointer<vtkActor>::New();
  jyaMaterial *material = GetMaterial();
  // The actor uses the material's property object itself, so edits to the material show on the
  // line.
  m_DataActor->SetProperty(material->m_Prop);
  m_DataActor->SetMapper(m_DataMapper);
  AddProp(m_AssemblyFront, m_DataActor);

  m_SelectionActor = qorPipeSelectionOutline::MakeAround(line);
  AddProp(m_AssemblyFront, m_SelectionActor);

  m_Caption = vtkSmartPointer<vtkCaptionActor2D>::New();
  m_Caption->SetPosition(25, 10);
  m_Caption->ThreeDimensionalLeaderOff();
  if (meter->m_ColorMode == 1)
  {
    m_DataActor->GetProperty()->SetColor(material->m_Diffuse);
  }
  // The caption text takes the line's colour, so the label matches whichever colour mode set it.
  m_Caption->GetCaptionTextProperty()->SetColor(m_DataActor->GetProperty()->GetColor());
  // Height and width are fractions of the viewport, so the label keeps its size on screen whatever
  // the zoom.
  m_Caption->SetHeight(0.05);
  m_Caption->SetWidth(0.35);
  m_Caption->BorderOff();
  UpdateLabel();
  // Without a start link the caption keeps its default attachment until UpdateProperty places it
  // at the origin.
  if (m_Vme->GetLink("StartVME"))
  {
    PlaceLabel();
  }
  AddProp(m_RenFront, m_Caption);
}

void qorPipeMeterBase::ChooseMapperInput(vtkPolyData *line)
{
  // Any non-zero representation draws the tube; 0 draws the raw line on the mapper.
  if (GetMeter()->m_Representation != 0)
  {
    m_Tube->Update();
    m_DataMapper->SetInputConnection(m_Tube->GetOutputPort());
  }
  else
  {
    m_DataMapper->SetInputData(line);
  }
}

bool qorPipeMeterBase::IsLabelShown() const
{
  const jyaMeter *meter = GetMeter();
  // Example: an unmeasured node gives -1, so with the absolute type (0) the label hides, while the
  // relative type (1) shows it anyway.
  return meter->m_LabelVisibility && (GetDistance() >= 0 || meter->m_MeasureType == 1);
}

void qorPipeMeterBase::UpdateLabel()
{
  // Rounded half away from zero first, so 0.125 shows as 0.13 whatever the printf rounding.
  const double value = std::round(GetLabelValue() * 100.0) / 100.0;
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f", value);
  m_Caption->SetCaption(text);
  // The same rule at every update: an unmeasured meter never shows its -1.
  m_Caption->SetVisibility(IsLabelShown());
}

void qorPipeMeterBase::PlaceLabel()
{
  double position[3] = { 0, 0, 0 };
  if (qorVME *start = m_Vme->GetLink("StartVME"))
  {
    double orientation[3];
    // The pose is taken at the meter's own time stamp, so the label follows the start node through
    // time; the orientation is discarded.
    start->GetOutput()->GetAbsPose(position, orientation, m_Vme->GetTimeStamp());
  }
  m_Caption->SetAttachmentPoint(position);
}

void qorPipeMeterBase::UpdateProperty(bool)
{
  // Reading the node's line may have the node measure again and announce it once more.
  if (!m_DataMapper || !m_DataActor || !m_Caption || m_Updating)
  {
    return;
  }
  m_Updating = true;
  vtkPolyData *line = GetLineData();
  m_Updating = false;
  // When the output holds no line, the last line drawn stays on the tube and mapper.
  if (line)
  {
    m_Tube->SetInputData(line);
    ChooseMapperInput(line);
  }
  jyaMeter *meter = GetMeter();
  UpdateLabel();

  vtkProperty *property = m_DataActor->GetProperty();
  // Range mode: the table is rebuilt over the current range and the actor takes the table's colour
  // at the current distance. Example: with the range [10, 12], a distance of 11 falls in the
  // middle of the 16 entries.
  if (meter->m_ColorMode == 1)
  {
    m_DataMapper->SetLookupTable(m_Lut);
    m_Lut->SetTableRange(meter->m_DistanceRange);
    m_Lut->Build();
    double rgb[3];
    m_Lut->GetColor(GetDistance(), rgb);
    property->SetColor(rgb);
    m_Caption->GetCaptionTextProperty()->SetColor(rgb);
  }
  else
  {
    // One-colour mode: the material's diffuse colour goes to both the line and the caption.
    m_DataMapper->SetColorModeToDefault();
    property->SetColor(GetMaterial()->m_Diffuse);
    m_Caption->GetCaptionTextProperty()->SetColor(GetMaterial()->m_Diffuse);
  }
  PlaceLabel();

  // The panel is made when missing, so the refresh below always has one; UpdateProperty therefore
  // leaves a panel behind.
  if (!GetGui())
  {
    CreateGui();
  }
  GetGui()->Update();
}

void qorPipeMeterBase::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_SelectionActor, m_DataActor, select);
}

qorGUI *qorPipeMeterBase::CreateGui()
{
  // A node of another kind gets an empty panel with no meter rows.
  qorGUI *gui = NewGui();
  if (!m_Vme || !Accepts(m_Vme))
  {
    return gui;
  }
  jyaMeter *meter = GetMeter();
  gui->Bool(ID_LABEL, qorString(_("label")), &meter->m_LabelVisibility);
  const wxString colourModes[] = { _("one"), _("range") };
  gui->Combo(ID_COLOR_MODE, qorString(_("color")), &meter->m_ColorMode, 2, colourModes);
  // The button's panel goes with the pipe's panel; the button itself is the pipe's.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  gui->VectorN(ID_DISTANCE_RANGE,
               _("range"),
               meter->m_DistanceRange,
               2,
               0,
               static_cast<double>(static_cast<float>(1e38)));
  const wxString representations[] = { _("line"), _("tube") };
  gui->Combo(ID_REPRESENTATION, "", &meter->m_Representation, 2, representations);
  gui->Double(ID_TUBE_RADIUS, qorString(_("radius")), &meter->m_TubeRadius, 0, 1e299);
  gui->Bool(ID_TUBE_CAPPING, qorString(_("capping")), &meter->m_Capping);
  const wxString measureTypes[] = { _("absolute"), _("relative") };
  gui->Combo(ID_MEASURE_TYPE, "", &meter->m_MeasureType, 2, measureTypes);
  // The subclass supplies this row's label, which is translated here.
  gui->Double(ID_INIT_MEASURE,
              qorString(wxGetTranslation(GetInitMeasureLabel())),
              &meter->m_InitMeasure,
              0,
              1e299);
  gui->Bool(ID_GENERATE_EVENT, qorString(_("gen. event")), &meter->m_GenerateEvent);
  gui->Double(ID_DELTA_PERCENT, qorString(_("delta %")), &meter->m_DeltaPercent, 0, 1e299);
  // Rows start enabled or disabled as the current colour mode and representation say.
  EnableRows();
  gui->Divider(0);
  return gui;
}

void qorPipeMeterBase::EnableRows()
{
  qorGUI *gui = GetGui();
  const jyaMeter *meter = GetMeter();
  if (m_MaterialButton)
  {
    // The material matters only in one-colour mode, the range only in range mode, and radius and
    // capping only for the tube.
    m_MaterialButton->Enable(meter->m_ColorMode == 0);
  }
  if (gui)
  {
    gui->Enable(ID_DISTANCE_RANGE, meter->m_ColorMode == 1);
    gui->Enable(ID_TUBE_RADIUS, meter->m_Representation == 1);
    gui->Enable(ID_TUBE_CAPPING, meter->m_Representation == 1);
  }
}

void qorPipeMeterBase::OnNodeEvent(int id)
{
  // Only data updates redraw; the pipe ignores every other node event.
  if (id == VME_OUTPUT_DATA_UPDATE)
  {
    UpdateProperty();
  }
}

void qorPipeMeterBase::OnPanelEvent(int id)
{
  if (!m_Vme)
  {
    return;
  }
  jyaMeter *meter = GetMeter();
  switch (id)
  {
    case ID_LABEL:
      UpdateProperty();
      break;
    case ID_COLOR_MODE:
    case ID_REPRESENTATION:
      // Rows that depend on these settings change their enabled state before the drawing is
      // applied again.
      EnableRows();
      UpdateProperty();
      break;
    case ID_DISTANCE_RANGE:
      OnDistanceRangeRow();
      break;
    case ID_TUBE_RADIUS:
      // Before Create there is no tube; the row has already written the settings, which Create
      // reads when it builds the tube.
      if (m_Tube)
      {
        m_Tube->SetRadius(meter->m_TubeRadius);
      }
      break;
    case ID_TUBE_CAPPING:
      if (m_Tube)
      {
        m_Tube->SetCapping(meter->m_Capping);
      }
      break;
    case ID_MEASURE_TYPE:
    case ID_INIT_MEASURE:
    case ID_GENERATE_EVENT:
    case ID_DELTA_PERCENT:
      OnMeasureRow(id);
      break;
    default:
      // Rows the pipe does not know climb the node tree rather than going to the listener.
      m_Vme->ForwardUpEvent(GetPanelEvent());
      break;
  }
  // Every row that reaches the switch redraws the views, forwarded ones included.
  RenderViews();
}

// This accessor and the ones below return null before Create and for a node of another kind.
vtkActor *qorPipeMeterBase::GetDataActor() const
{
  return m_DataActor;
}

vtkPolyDataMapper *qorPipeMeterBase::GetDataMapper() const
{
  return m_DataMapper;
}

vtkQORTubeFilter *qorPipeMeterBase::GetTube() const
{
  return m_Tube;
}

vtkLookupTable *qorPipeMeterBase::GetLookupTable() const
{
  return m_Lut;
}

vtkCaptionActor2D *qorPipeMeterBase::GetCaption() const
{
  return m_Caption;
}

vtkActor *qorPipeMeterBase::GetSelectionActor() const
{
  return m_SelectionActor;
}
