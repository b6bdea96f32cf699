/*
 * Draws a node as a box outline, with a selection overlay, from bounds picked by mode. Create
 * feeds one outline source to two mappers. One drives the plain outline actor; the other, through
 * a corner filter, drives a slightly scaled corner actor with a white, flat wireframe property
 * that stays hidden until Select. ComputeBounds reads the node output's bounds for the mode and,
 * for every mode but the node's own 3D bounds, maps the box back through the inverse of the node's
 * absolute matrix. SetOutlineBounds hands the result to the source. Panel changes use the panel's
 * mode, while data updates always use BOUNDS_3D.
 */
#include "qorPipeBox.h"

#include "qorAxes.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorLODActor.h"
#include "qorMatrix.h"
#include "qorOBB.h"
#include "qorTransform.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkMatrix4x4.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkOutlineSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <wx/intl.h>

qorPipeBox::qorPipeBox() = default;

qorPipeBox::~qorPipeBox() = default;

void qorPipeBox::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  // Without a node nothing is built, so later methods meet null members; UpdateProperty and
  // OnPanelEvent test m_Outline, and Select tests m_OutlineActor.
  if (!m_Vme)
  {
    return;
  }
  m_Selected = false;
  ObserveNode();

  m_Outline = vtkSmartPointer<vtkOutlineSource>::New();
  double bounds[6];
  // The first box always uses the node's own 3D bounds, which matches the default of m_BoundsMode.
  ComputeBounds(BOUNDS_3D, bounds);
  SetOutlineBounds(bounds);

  m_OutlineMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_OutlineMapper->SetInputConnection(m_Outline->GetOutputPort());
  m_OutlineActor = vtkSmartPointer<qorLODActor>::New();
  m_OutlineActor->SetMapper(m_OutlineMapper);
  AddProp(m_AssemblyFront, m_OutlineActor);

  m_Corners = vtkSmartPointer<vtkOutlineCornerFilter>::New();
  // The corners read the same source output, so every SetOutlineBounds moves the outline and the
  // corner marks together.
  m_Corners->SetInputConnection(m_Outline->GetOutputPort());
  m_CornerMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_CornerMapper->SetInputConnection(m_Corners->GetOutputPort());

  m_SelectionProperty = vtkSmartPointer<vtkProperty>::New();
  m_SelectionProperty->SetColor(1, 1, 1);
  m_SelectionProperty->SetAmbient(1.0);
  m_SelectionProperty->SetRepresentationToWireframe();
  m_SelectionProperty->SetInterpolationToFlat();

  // Slightly larger, so that the marks lie just outside the box.
  m_CornerActor = vtkSmartPointer<qorLODActor>::New();
  m_CornerActor->SetScale(1.01, 1.01, 1.01);
  m_CornerActor->SetMapper(m_CornerMapper);
  m_CornerActor->VisibilityOff();
  m_CornerActor->PickableOff();
  m_CornerActor->SetProperty(m_SelectionProperty);
  AddProp(m_AssemblyFront, m_CornerActor);

  // Axes exist only with a front renderer; otherwise Select skips them and GetAxes returns null.
  if (m_RenFront)
  {
    m_Axes = std::make_unique<qorAxes>(m_RenFront, m_Vme);
    m_Axes->SetVisibility(false);
  }
}

void qorPipeBox::Select(bool select)
{
  m_Selected = select;
  // The flag is stored even while the outline is missing or hidden, but the marks change only
  // while the outline actor is visible, so selecting a hidden box leaves them as they were.
  if (!m_OutlineActor || !m_OutlineActor->GetVisibility())
  {
    return;
  }
  m_CornerActor->SetVisibility(select);
  if (m_Axes)
  {
    m_Axes->SetVisibility(select);
  }
}

void qorPipeBox::UpdateProperty(bool)
{
  if (!m_Outline)
  {
    return;
  }
  m_Vme->GetOutput()->Update();
  double bounds[6];
  // Always BOUNDS_3D: a data change replaces a subtree or 4D box chosen in the panel, while
  // m_BoundsMode keeps its value.
  ComputeBounds(BOUNDS_3D, bounds);
  SetOutlineBounds(bounds);
}

void qorPipeBox::ComputeBounds(int mode, double bounds[6])
{
  qorVMEOutput *output = m_Vme->GetOutput();
  output->Update();
  qorOBB box;
  switch (mode)
  {
    case BOUNDS_4D:
      output->GetLocal4DBounds(box);
      break;
    case BOUNDS_3D_SUBTREE:
      output->GetBounds(box);
      break;
    case BOUNDS_4D_SUBTREE:
      output->Get4DBounds(box);
      break;
    default:
      // BOUNDS_3D and any unknown mode take the local bounds and return before the inverse-matrix
      // step.
      output->GetVMELocalBounds(box);
      box.GetBounds(bounds);
      return;
  }
  // The assembly already poses the box: world bounds go back into the node's frame. All
  // eight corners, so that a turned node still gets a box that holds the bounds.
  if (box.IsValid())
  {
    // The inverse is built in a local qorMatrix and applied to all corners of the oriented box.
    qorMatrix inverse(*output->GetAbsMatrix());
    inverse.GetVTKMatrix()->Invert();
    qorOBB::ApplyTransform(inverse, box);
  }
  box.GetBounds(bounds);
}

void qorPipeBox::SetOutlineBounds(const double bounds[6])
{
  // An inverted range on any axis becomes a zero-size box at the origin; for example, bounds (1,
  // 0, 0, 1, 0, 1) give (0, 0, 0, 0, 0, 0).
  if (bounds[0] > bounds[1] || bounds[2] > bounds[3] || bounds[4] > bounds[5])
  {
    m_Outline->SetBounds(0, 0, 0, 0, 0, 0);
  }
  else
  {
    m_Outline->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  }
  // Updated at once, so both mappers see the new geometry on the next render.
  m_Outline->Update();
}

qorGUI *qorPipeBox::CreateGui()
{
  qorGUI *gui = NewGui();
  // The order of the choices matches BOUNDS_3D to BOUNDS_4D_SUBTREE, values 0 to 3, since the
  // combo writes the chosen index into m_BoundsMode.
  const wxString choices[] = { _("3D"), _("4D"), _("3D Subtree"), _("4D Subtree") };
  gui->Combo(ID_BOUNDS_MODE, qorString(_("bounds")), &m_BoundsMode, 4, choices);
  gui->Divider(0);
  return gui;
}

void qorPipeBox::OnPanelEvent(int id)
{
  if (id != ID_BOUNDS_MODE)
  {
    GetPanelEvent()->Log();
  }
  else if (m_Outline)
  {
    double bounds[6];
    ComputeBounds(m_BoundsMode, bounds);
    SetOutlineBounds(bounds);
  }
  RenderViews();
}

void qorPipeBox::OnNodeEvent(int id)
{
  if (id == VME_OUTPUT_DATA_UPDATE)
  {
    UpdateProperty(false);
  }
}

qorLODActor *qorPipeBox::GetOutlineActor() const
{
  return m_OutlineActor;
}

qorLODActor *qorPipeBox::GetCornerActor() const
{
  return m_CornerActor;
}

vtkOutlineSource *qorPipeBox::GetOutlineSource() const
{
  return m_Outline;
}
