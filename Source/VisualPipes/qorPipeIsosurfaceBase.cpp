/*
 * Draws a node's data as a contour surface through a mapper that a subclass supplies with
 * NewMapper. Create pulls the updated data, picks a starting contour value from the scalar range,
 * wraps the mapper in an unpickable volume and adds a selection outline. The panel's contour and
 * alpha sliders write m_ContourValue and m_Alpha, which OnPanelEvent pushes into the mapper, and a
 * data update on the node rebinds the mapper's input.
 */
#include "qorPipeIsosurfaceBase.h"

#include "qorGUI.h"
#include "qorIds.h"
#include "qorPipeSelectionOutline.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORContourVolumeMapper.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkVolume.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>

qorPipeIsosurfaceBase::qorPipeIsosurfaceBase() = default;

float qorPipeIsosurfaceBase::ChooseContourValue(vtkQORContourVolumeMapper *mapper,
                                                double lo,
                                                double hi)
{
  // A volume where most blocks hold the middle value has its surface higher up; the search
  // steps upward and stops at the top of the range.
  const double middle = (lo + hi) / 2.0;
  const double step = 0.05 * (hi - lo);
  float value = static_cast<float>(middle);
  // With a range of 0 to 100 the tries are 50, 55, 60 and so on, stopping once 0.3 or less of the
  // volume is estimated relevant, after ten steps, or on reaching 100.
  for (int k = 1; k <= 10 && value < hi && mapper->EstimateRelevantVolume(value) > 0.3f; ++k)
  {
    value = static_cast<float>(std::min(middle + k * step, hi));
    // Rounding to float can land above hi; the value then steps down by one float.
    if (value > hi)
    {
      value = std::nextafter(value, -HUGE_VALF);
    }
  }
  return value;
}

void qorPipeIsosurfaceBase::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  ObserveNode();
  // Nothing is drawn for nodes without data, though the node is still observed.
  vtkDataSet *data = UpdatedData();
  if (!data)
  {
    return;
  }
  m_Mapper = NewMapper();
  m_Mapper->SetInputData(data);
  m_Mapper->AutoLODRenderOn();
  m_Mapper->SetOpacity(m_Alpha);

  double range[2];
  data->GetScalarRange(range);
  m_Mapper->SetContourValue(ChooseContourValue(m_Mapper, range[0], range[1]));
  // Read back from the mapper, so the slider starts at the value the mapper holds.
  m_ContourValue = m_Mapper->GetContourValue();

  m_Volume = vtkSmartPointer<vtkVolume>::New();
  m_Volume->SetMapper(m_Mapper);
  // Only the outline is pickable; the volume is not.
  m_Volume->PickableOff();
  AddProp(m_AssemblyFront, m_Volume);

  // Shown from the start: the pipe is usually made for the node just selected.
  m_OutlineActor = qorPipeSelectionOutline::MakeAround(data);
  m_OutlineActor->VisibilityOn();
  AddProp(m_AssemblyFront, m_OutlineActor);
}

void qorPipeIsosurfaceBase::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Volume, select);
}

vtkDataSet *qorPipeIsosurfaceBase::UpdatedData()
{
  qorVMEOutput *output = m_Vme ? m_Vme->GetOutput() : nullptr;
  if (!output)
  {
    return nullptr;
  }
  output->Update();
  return output->GetVTKData();
}

qorGUI *qorPipeIsosurfaceBase::CreateGui()
{
  qorGUI *gui = NewGui();
  double range[2] = { 0.0, 1.0 };
  // Without data the contour slider spans 0 to 1.
  if (vtkDataSet *data = m_Vme && m_Vme->GetOutput() ? m_Vme->GetOutput()->GetVTKData() : nullptr)
  {
    data->GetScalarRange(range);
  }
  gui->FloatSlider(ID_CONTOUR, _("contour"), &m_ContourValue, range[0], range[1]);
  gui->FloatSlider(ID_ALPHA, _("alpha"), &m_Alpha, 0.0, 1.0);
  AddRows(gui);
  return gui;
}

void qorPipeIsosurfaceBase::OnPanelEvent(int id)
{
  if (!m_Vme)
  {
    return;
  }
  switch (id)
  {
    case ID_CONTOUR:
      if (m_Mapper)
      {
        // Rounds the slider value to float precision, so the stored value equals what the mapper
        // holds, and the panel update below shows it.
        m_ContourValue = static_cast<float>(m_ContourValue);
        m_Mapper->SetContourValue(static_cast<float>(m_ContourValue));
        m_Mapper->Modified();
      }
      RenderViews();
      if (qorGUI *gui = GetGui())
      {
        gui->Update();
      }
      break;
    case ID_ALPHA:
      if (m_Mapper)
      {
        m_Mapper->SetOpacity(m_Alpha);
        m_Mapper->Modified();
      }
      RenderViews();
      break;
    default:
      break;
  }
}

void qorPipeIsosurfaceBase::OnNodeEvent(int id)
{
  if (id != VME_OUTPUT_DATA_UPDATE)
  {
    return;
  }
  vtkDataSet *data = UpdatedData();
  // Does nothing when Create did not get as far as building a mapper.
  if (data && m_Mapper)
  {
    m_Mapper->SetInputData(data);
    m_Mapper->Update();
  }
}

vtkQORContourVolumeMapper *qorPipeIsosurfaceBase::GetMapper() const
{
  return m_Mapper;
}

vtkVolume *qorPipeIsosurfaceBase::GetVolume() const
{
  return m_Volume;
}

vtkActor *qorPipeIsosurfaceBase::GetOutlineActor() const
{
  return m_OutlineActor;
}
