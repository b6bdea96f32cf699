/*
 * Draws a vector node as one joined poly data: its polyline, a sphere at the first point and a
 * cone at the second, plus an optional green vectogram held in a second append. `Create` holds the
 * node's polyline output and updates it in place. `UpdateProperty` reads the first two points to
 * place the sphere and the cone. `BuildVectogram` steps the node through a window of its time
 * stamps and adds one line per frame, then restores the node's time. Panel rows add or remove the
 * sphere and cone inputs and rebuild the vectogram; a time change of the node only moves the
 * sphere and cone.
 */
#include "qorPipeVector.h"

#include "jyaMaterial.h"
#include "qorDesktopHelpers.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorIds.h"
#include "qorPipeSelectionOutline.h"
#include "qorString.h"
#include "qorVMEOutputPolyline.h"
#include "qorVMEVector.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkConeSource.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <wx/busyinfo.h>

#include <algorithm>
#include <optional>

qorPipeVector::qorPipeVector() = default;

qorPipeVector::~qorPipeVector() = default;

void qorPipeVector::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  m_VectorVME = qorVMEVector::SafeDownCast(m_Vme);
  // Only a vector node whose output is a polyline output gets a pipeline; otherwise `m_VectorVME`
  // is cleared, and every other method and every panel row treat the pipe as empty.
  auto *output = m_VectorVME ? qorVMEOutputPolyline::SafeDownCast(m_Vme->GetOutput()) : nullptr;
  if (!output)
  {
    m_VectorVME = nullptr;
    return;
  }
  output->Update();
  // `m_Vector` is held as it is and read again after every later `Update` of the output, both at
  // the node's time and for each vectogram frame.
  m_Vector = output->GetPolylineData();
  if (!m_Vector)
  {
    m_VectorVME = nullptr;
    return;
  }
  m_VectorVME->GetTimeStamps(m_TimeVector);
  ObserveNode();

  m_ArrowTip = vtkSmartPointer<vtkConeSource>::New();
  m_ArrowTip->SetResolution(20);
  m_Sphere = vtkSmartPointer<vtkSphereSource>::New();
  m_Sphere->SetRadius(10.0);
  m_Sphere->SetPhiResolution(20);
  m_Sphere->SetThetaResolution(20);

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_MapperVectogram = vtkSmartPointer<vtkPolyDataMapper>::New();
  // The sphere and cone are placed before they join the append, so its first output already shows
  // them at the node's time.
  UpdateProperty();

  m_AppendPolyData = vtkSmartPointer<vtkAppendPolyData>::New();
  // Line, sphere and cone all start in the joined drawing because `m_UseArrow` and `m_UseSphere`
  // default to 1; `ShowPart` later removes or re-adds the last two by their output ports.
  m_AppendPolyData->AddInputData(m_Vector);
  m_AppendPolyData->AddInputConnection(m_Sphere->GetOutputPort());
  m_AppendPolyData->AddInputConnection(m_ArrowTip->GetOutputPort());
  m_AppendPolyData->Update();
  m_Mapper->SetInputConnection(m_AppendPolyData->GetOutputPort());

  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  // The material is kept so the property row can switch the actor between it and a default
  // property.
  if ((m_Material = output->GetMaterial()))
  {
    m_Actor->SetProperty(m_Material->m_Prop);
  }

  m_VectogramAppend = vtkSmartPointer<vtkAppendPolyData>::New();
  ClearVectogram();
  m_MapperVectogram->SetInputConnection(m_VectogramAppend->GetOutputPort());
  m_ActorVectogram = vtkSmartPointer<vtkActor>::New();
  m_ActorVectogram->GetProperty()->SetColor(0, 1, 0);
  m_ActorVectogram->SetMapper(m_MapperVectogram);

  AddProp(m_AssemblyFront, m_Actor);
  AddProp(m_AssemblyFront, m_ActorVectogram);
  m_OutlineActor = qorPipeSelectionOutline::MakeAround(m_Vector);
  AddProp(m_AssemblyFront, m_OutlineActor);
}

void qorPipeVector::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

void qorPipeVector::UpdateProperty(bool)
{
  if (!m_VectorVME || !m_Vector)
  {
    return;
  }
  m_VectorVME->GetOutput()->Update();
  // With fewer than two points there is no segment, so sphere and cone keep their last places.
  if (m_Vector->GetNumberOfPoints() < 2)
  {
    return;
  }
  double p0[3];
  m_Vector->GetPoint(0, p0);
  if (m_UseSphere)
  {
    m_Sphere->SetCenter(p0);
  }
  if (m_UseArrow)
  {
    double p1[3];
    m_Vector->GetPoint(1, p1);
    double direction[3];
    vtkMath::Subtract(p1, p0, direction);
    const double length = vtkMath::Norm(direction);
    m_ArrowTip->SetCenter(p1);
    // The cone's size scales with the segment: for a length of 70 the radius is 2 and the height
    // about 4.67, centred on the segment's end point.
    m_ArrowTip->SetRadius(length / 35.0);
    m_ArrowTip->SetHeight(length / 15.0);
    // A zero vector has no direction; the cone keeps its last one at size 0.
    if (length > 0)
    {
      m_ArrowTip->SetDirection(direction);
    }
  }
}

void qorPipeVector::BuildVectogram()
{
  if (!m_VectorVME || m_TimeVector.empty())
  {
    return;
  }
  // The busy notice exists only in a GUI application and closes when `busy` goes out of scope at
  // the end of the method.
  std::optional<wxBusyInfo> busy;
  if (qorHasGUIApplication())
  {
    busy.emplace(wxBusyInfoFlags().Label(_("Creating Vectogram, please wait...")));
  }
  const double t = m_VectorVME->GetTimeStamp();
  const int n = static_cast<int>(m_TimeVector.size());
  const auto after = std::upper_bound(m_TimeVector.begin(), m_TimeVector.end(), t);
  const int c = std::max(static_cast<int>(after - m_TimeVector.begin()) - 1, 0);
  const int s = std::max(c - m_Interval, 0);
  // With 10 stamps, `c` = 4 and interval 3 the window is frames 1 to 7; with step 2 the frames 1,
  // 3, 5 and 7 are drawn.
  const int e = std::min(c + m_Interval, n - 1);
  // The panel lets the step reach 0; every frame is then drawn.
  const int step = std::max(m_Step, 1);
  for (int k = s; k <= e; k += step)
  {
    // Setting the node's time and updating its output refills `m_Vector` with that frame's
    // segment.
    m_VectorVME->SetTimeStamp(m_TimeVector[static_cast<size_t>(k)]);
    m_VectorVME->GetOutput()->Update();
    if (m_Vector->GetNumberOfPoints() < 2)
    {
      continue;
    }
    vtkNew<vtkLineSource> line;
    line->SetPoint1(m_Vector->GetPoint(0));
    line->SetPoint2(m_Vector->GetPoint(1));
    line->Update();
    // The append keeps each line source alive through its input connection after the `vtkNew` goes
    // out of scope.
    m_VectogramAppend->AddInputConnection(line->GetOutputPort());
  }
  // The node goes back to the time the rest of the application shows.
  m_VectorVME->SetTimeStamp(t);
  m_VectorVME->GetOutput()->Update();
  // The sphere and cone are placed again for the restored time, since the loop left `m_Vector` at
  // the last frame.
  UpdateProperty();
  m_VectogramAppend->Update();
}

void qorPipeVector::EnableWidgets()
{
  if (qorGUI *gui = GetGui())
  {
    // The interval row is locked while "Complete" is on, because that setting forces the interval
    // to the stamp count.
    gui->Enable(ID_INTERVAL, m_UseVectogram && !m_ShowAll);
    gui->Enable(ID_STEP, m_UseVectogram != 0);
    gui->Enable(ID_SHOW_ALL, m_UseVectogram != 0);
  }
}

qorGUI *qorPipeVector::CreateGui()
{
  qorGUI *gui = NewGui();
  // Without a vector node the panel is left empty.
  if (!m_VectorVME)
  {
    return gui;
  }
  const int stamps = static_cast<int>(m_TimeVector.size());
  gui->Divider(0);
  gui->Bool(ID_USE_VTK_PROPERTY, qorString(_("property")), &m_UseVTKProperty);
  // The button's panel goes with the pipe's panel; the button itself is the pipe's.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  m_MaterialButton->Enable(m_UseVTKProperty != 0);
  gui->Divider(0);
  gui->Bool(
    ID_USE_ARROW, qorString(_("Arrow")), &m_UseArrow, true, qorString(_("To visualize the arrow tip")));
  gui->Bool(
    ID_USE_SPHERE, qorString(_("COP")), &m_UseSphere, true, qorString(_("To visualize sphere on COP")));
  gui->Divider(0);
  gui->Bool(ID_USE_VECTOGRAM,
            qorString(_("Vectogram")),
            &m_UseVectogram,
            false,
            qorString(_("To visualize the Vectogram")));
  gui->Divider(0);
  gui->Integer(
    ID_STEP, qorString(_("Step:")), &m_Step, 0, stamps, qorString(_("1 To visualize every vector")));
  gui->Divider(0);
  gui->Integer(ID_INTERVAL,
               qorString(_("Interval:")),
               &m_Interval,
               0,
               stamps,
               qorString(_("Interval of frames to visualize")));
  gui->Divider(0);
  gui->Bool(ID_SHOW_ALL,
            qorString(_("Complete")),
            &m_ShowAll,
            false,
            qorString(_("To visualize the whole bunch")));
  EnableWidgets();
  gui->Divider(0);
  return gui;
}

void qorPipeVector::ShowPart(vtkAlgorithm *part, bool show)
{
  // Removing first keeps a part from being added twice; hiding it ends here.
  m_AppendPolyData->RemoveInputConnection(0, part->GetOutputPort());
  if (show)
  {
    // `UpdateProperty` places the sphere or cone only while its flag is set, so the part is placed
    // before it is shown again.
    UpdateProperty();
    m_AppendPolyData->AddInputConnection(part->GetOutputPort());
  }
  m_AppendPolyData->Update();
}

void qorPipeVector::ClearVectogram()
{
  // The joined lines need one input even when there is no line.
  vtkNew<vtkPolyData> none;
  // `BuildVectogram` only adds lines, so the old ones are dropped here first.
  m_VectogramAppend->RemoveAllInputs();
  m_VectogramAppend->AddInputData(none);
  m_VectogramAppend->Update();
}

void qorPipeVector::RebuildVectogram()
{
  if (qorGUI *gui = GetGui())
  {
    // The panel is refreshed first, so interval and "Complete" values reset by `OnPanelEvent` show
    // in their rows.
    gui->Update();
  }
  ClearVectogram();
  if (m_UseVectogram)
  {
    BuildVectogram();
  }
  EnableWidgets();
  RenderViews();
}

void qorPipeVector::OnPanelEvent(int id)
{
  if (!m_VectorVME)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  switch (id)
  {
    case ID_USE_VTK_PROPERTY:
    {
      // The material button may have given the node another material meanwhile.
      auto *output = qorVMEOutputPolyline::SafeDownCast(m_Vme->GetOutput());
      if (jyaMaterial *material = output ? output->GetMaterial() : nullptr)
      {
        m_Material = material;
      }
      if (m_Material)
      {
        m_Actor->SetProperty(m_UseVTKProperty ? m_Material->m_Prop : nullptr);
      }
      if (m_MaterialButton)
      {
        m_MaterialButton->Enable(m_UseVTKProperty != 0);
      }
      RenderViews();
      break;
    }
    case ID_USE_ARROW:
      ShowPart(m_ArrowTip, m_UseArrow != 0);
      RenderViews();
      break;
    case ID_USE_SPHERE:
      ShowPart(m_Sphere, m_UseSphere != 0);
      RenderViews();
      break;
    case ID_USE_VECTOGRAM:
      if (!m_UseVectogram)
      {
        m_ShowAll = 0;
        // Turning the vectogram off also resets "Complete" and the window, so it is off and narrow
        // when turned on again.
        m_Interval = 0;
      }
      RebuildVectogram();
      break;
    case ID_SHOW_ALL:
      // An interval equal to the stamp count makes the clamped window span every frame, whatever
      // the current one is; 0 leaves only the current frame.
      m_Interval = m_ShowAll ? static_cast<int>(m_TimeVector.size()) : 0;
      RebuildVectogram();
      break;
    case ID_INTERVAL:
    case ID_STEP:
      RebuildVectogram();
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

void qorPipeVector::OnNodeEvent(int id)
{
  if (id == VME_TIME_SET)
  {
    // Only sphere and cone follow the new time; the vectogram and the views are not updated here.
    UpdateProperty();
  }
}

vtkAppendPolyData *qorPipeVector::GetAppendPolyData() const
{
  return m_AppendPolyData;
}

vtkAppendPolyData *qorPipeVector::GetVectogramAppend() const
{
  return m_VectogramAppend;
}

vtkConeSource *qorPipeVector::GetArrowTip() const
{
  return m_ArrowTip;
}

vtkSphereSource *qorPipeVector::GetSphere() const
{
  return m_Sphere;
}

vtkActor *qorPipeVector::GetActor() const
{
  return m_Actor;
}

vtkActor *qorPipeVector::GetVectogramActor() const
{
  return m_ActorVectogram;
}

vtkActor *qorPipeVector::GetOutlineActor() const
{
  return m_OutlineActor;
}
