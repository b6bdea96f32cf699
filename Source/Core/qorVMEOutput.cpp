/*
 * Answers pose, time and bounds queries for a node by reading the node's matrix pipe, world-matrix
 * pipe and data pipe. When there is no node or no such pipe, it falls back to the output's own
 * transform or its stored m_Bounds. A query at another time moves a pipe to that time, reads it,
 * and moves it back, so the node's current state is kept. Subtree bounds and time bounds recurse
 * through each child's output and merge the results. 4D bounds merge the subtree bounds over every
 * time stamp the node reports. The panel is made on first use and freed by DeleteGui.
 */
#include "qorVMEOutput.h"

#include "qorAbsMatrixPipe.h"
#include "qorDataPipe.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVME.h"
#include "qorVMEIterator.h"

#include <vector>

namespace
{
/** The pipe's matrix at time t; the pipe goes back to `now` and sends no notices meanwhile. */
void ReadMatrixAt(qorMatrixPipe *pipe, double t, double now, qorMatrix &matrix)
{
  // Notices are off while the time moves there and back, so the pipe's observers hear nothing of
  // the temporary move. The earlier setting is restored afterwards, rather than forced on.
  const bool notifications = pipe->GetNotifications();
  pipe->SetNotifications(false);
  pipe->SetTimeStamp(t);
  // The copy has to be taken while the pipe sits at t, because the pipe's matrix follows its time
  // stamp once it goes back to now.
  matrix = *pipe->GetMatrix();
  pipe->SetTimeStamp(now);
  pipe->SetNotifications(notifications);
}
} // namespace

qorVMEOutput::qorVMEOutput()
{
  m_Transform = qorTransform::New();
}

qorVMEOutput::~qorVMEOutput()
{
  DeleteGui();
}

qorGUI *qorVMEOutput::CreateGui()
{
  DeleteGui();
  m_Gui = new qorGUI(m_VME);
  m_Gui->Label2("type: ", GetTypeName(), true);
  m_Gui->Divider(0);
  return m_Gui;
}

qorGUI *qorVMEOutput::GetGui()
{
  if (!m_Gui)
  {
    CreateGui();
  }
  return m_Gui;
}

void qorVMEOutput::DeleteGui()
{
  // The member is cleared before the delete. If the window already destroyed the panel, the weak
  // reference is null and the delete does nothing.
  qorGUI *gui = m_Gui;
  m_Gui = nullptr;
  delete gui;
}

qorTransformBase *qorVMEOutput::GetTransform()
{
  // The node's matrix pipe wins whenever one exists. m_Transform serves only when there is no
  // node, or the node has no matrix pipe.
  if (m_VME && m_VME->GetMatrixPipe())
  {
    return m_VME->GetMatrixPipe();
  }
  return m_Transform;
}

void qorVMEOutput::SetTransform(qorTransform *transform)
{
  m_Transform = transform;
}

qorAbsMatrixPipe *qorVMEOutput::GetAbsTransform()
{
  return m_VME ? m_VME->GetAbsMatrixPipe() : nullptr;
}

qorMatrix *qorVMEOutput::GetMatrix()
{
  qorTransformBase *transform = GetTransform();
  // Updating first makes the returned matrix reflect the transform's current inputs.
  transform->Update();
  return transform->GetMatrix();
}

void qorVMEOutput::GetMatrix(qorMatrix &matrix, double t)
{
  qorMatrixPipe *pipe = m_VME ? m_VME->GetMatrixPipe() : nullptr;
  // A negative t, or the node's current time, takes the plain current-matrix path. For example,
  // with the node at time 2 and t = 5, ReadMatrixAt sets 5, copies the matrix and goes back to 2.
  if (!pipe || t < 0 || t == m_VME->GetTimeStamp())
  {
    matrix = *GetMatrix();
    return;
  }
  ReadMatrixAt(pipe, t, m_VME->GetTimeStamp(), matrix);
}

qorMatrix *qorVMEOutput::GetAbsMatrix()
{
  qorAbsMatrixPipe *pipe = GetAbsTransform();
  if (!pipe)
  {
    // Without a world-matrix pipe, the local matrix stands in as the world pose.
    return GetMatrix();
  }
  return pipe->GetMatrix();
}

void qorVMEOutput::GetAbsMatrix(qorMatrix &matrix, double t)
{
  qorAbsMatrixPipe *pipe = GetAbsTransform();
  // GetAbsTransform is null whenever m_VME is, so the short-circuit on !pipe keeps m_VME from
  // being dereferenced when null.
  if (!pipe || t < 0 || t == m_VME->GetTimeStamp())
  {
    matrix = *GetAbsMatrix();
    return;
  }
  ReadMatrixAt(pipe, t, m_VME->GetTimeStamp(), matrix);
}

void qorVMEOutput::GetPose(double position[3], double orientation[3], double t)
{
  qorMatrix m;
  GetMatrix(m, t);
  qorTransform::GetPosition(m, position);
  qorTransform::GetOrientation(m, orientation);
}

void qorVMEOutput::GetPose(double &x,
                           double &y,
                           double &z,
                           double &rx,
                           double &ry,
                           double &rz,
                           double t)
{
  double position[3];
  double orientation[3];
  GetPose(position, orientation, t);
  x = position[0];
  y = position[1];
  z = position[2];
  rx = orientation[0];
  ry = orientation[1];
  rz = orientation[2];
}

void qorVMEOutput::GetAbsPose(double position[3], double orientation[3], double t)
{
  qorMatrix m;
  GetAbsMatrix(m, t);
  // A null pointer skips its part, so a caller can ask for position or orientation alone.
  if (position)
  {
    qorTransform::GetPosition(m, position);
  }
  if (orientation)
  {
    qorTransform::GetOrientation(m, orientation);
  }
}

double qorVMEOutput::GetTimeStamp() const
{
  return m_VME ? m_VME->GetTimeStamp() : 0;
}

void qorVMEOutput::GetTimeBounds(double tbounds[2])
{
  if (!m_VME)
  {
    // -1 at both ends marks the bounds as unknown. The merge below treats any negative end the
    // same way.
    tbounds[0] = tbounds[1] = -1;
    return;
  }
  m_VME->GetLocalTimeBounds(tbounds);
  for (int i = 0; i < m_VME->GetNumberOfChildren(); ++i)
  {
    qorVMEOutput *output = m_VME->GetChild(i)->GetOutput();
    if (!output)
    {
      continue;
    }
    double child[2];
    output->GetTimeBounds(child);
    // A child with an unknown end adds nothing. Otherwise each end widens, and a negative own end
    // takes the child's value. For example, own [-1,-1] with child [2,7] gives [2,7]; a further
    // child [0,5] gives [0,7].
    if (child[0] < 0 || child[1] < 0)
    {
      continue;
    }
    if (child[0] < tbounds[0] || tbounds[0] < 0)
    {
      tbounds[0] = child[0];
    }
    if (child[1] > tbounds[1] || tbounds[1] < 0)
    {
      tbounds[1] = child[1];
    }
  }
}

bool qorVMEOutput::Counts(qorVME *node, qorVMEIterator *filter)
{
  // With a filter, only the filter decides; without one, the node's traverse visibility does.
  return filter ? filter->IsVisible(node) : node->GetVisibleToTraverse();
}

void qorVMEOutput::GetDataBounds(qorOBB &box, double t)
{
  qorDataPipe *pipe = m_VME ? m_VME->GetDataPipe() : nullptr;
  if (!pipe)
  {
    // A node without a data pipe reports the stored m_Bounds, whatever t is.
    box.DeepCopy(&m_Bounds);
    return;
  }
  const double previous = pipe->GetTimeStamp();
  pipe->SetTimeStamp(t);
  pipe->UpdateBounds();
  box.DeepCopy(pipe->GetBounds());
  // When t differed, the pipe is returned to the node's current time, which is not necessarily the
  // pipe's previous time.
  if (t != previous)
  {
    pipe->SetTimeStamp(m_VME->GetTimeStamp());
    pipe->UpdateBounds();
  }
}

void qorVMEOutput::GetVMELocalBounds(qorOBB &box, double t, qorVMEIterator *filter)
{
  if (!m_VME)
  {
    box.Reset();
    return;
  }
  if (t < 0)
  {
    t = m_VME->GetTimeStamp();
  }
  // The box is reset even when the node does not count, so a filtered-out node yields an empty
  // box.
  box.Reset();
  if (Counts(m_VME, filter))
  {
    GetDataBounds(box, t);
  }
}

void qorVMEOutput::GetVMEBounds(qorOBB &box, double t, qorVMEIterator *filter)
{
  // A filtered-out node leaves the caller's box untouched. GetBounds always passes children a
  // fresh box.
  if (!m_VME || !Counts(m_VME, filter))
  {
    return;
  }
  qorMatrix m;
  GetAbsMatrix(m, t);
  GetVMELocalBounds(box, t, filter);
  // The local box is turned into world space with the world matrix taken at the same t.
  qorOBB::ApplyTransform(m, box);
}

void qorVMEOutput::GetBounds(qorOBB &box, double t, qorVMEIterator *filter)
{
  if (!m_VME)
  {
    return;
  }
  // t is resolved once here, so every child is measured at this node's time, not at its own
  // current time.
  if (t < 0)
  {
    t = m_VME->GetTimeStamp();
  }
  GetVMEBounds(box, t, filter);
  for (int i = 0; i < m_VME->GetNumberOfChildren(); ++i)
  {
    qorVMEOutput *output = m_VME->GetChild(i)->GetOutput();
    if (!output)
    {
      continue;
    }
    qorOBB childBox;
    // Children are measured without the filter, so the filter decides only about this node.
    output->GetBounds(childBox, t, nullptr);
    box.MergeBounds(childBox);
  }
}

void qorVMEOutput::Get4DBounds(qorOBB &box)
{
  box.Reset();
  if (!m_VME)
  {
    return;
  }
  std::vector<double> stamps;
  // Each stamp contributes the full subtree's bounds at that time. With no stamps, the box stays
  // reset.
  m_VME->GetTimeStamps(stamps);
  for (double t : stamps)
  {
    qorOBB at;
    GetBounds(at, t);
    box.MergeBounds(at);
  }
}

void qorVMEOutput::GetLocal4DBounds(qorOBB &box)
{
  box.Reset();
  qorDataPipe *pipe = m_VME ? m_VME->GetDataPipe() : nullptr;
  if (!pipe)
  {
    box.DeepCopy(&m_Bounds);
    return;
  }
  std::vector<double> stamps;
  m_VME->GetTimeStamps(stamps);
  for (double t : stamps)
  {
    // The pipe is moved through every stamp, and is set back to the node's current time only after
    // the loop.
    pipe->SetTimeStamp(t);
    pipe->UpdateBounds();
    qorOBB at;
    at.DeepCopy(pipe->GetBounds());
    qorMatrix m;
    GetAbsMatrix(m, t);
    qorOBB::ApplyTransform(m, at);
    box.MergeBounds(at);
  }
  pipe->SetTimeStamp(m_VME->GetTimeStamp());
  pipe->UpdateBounds();
}

void qorVMEOutput::GetBoundsArray(double bounds[6])
{
  qorOBB box;
  GetBounds(box);
  box.GetBounds(bounds);
}

void qorVMEOutput::GetVMEBoundsArray(double bounds[6])
{
  qorOBB box;
  GetVMEBounds(box);
  box.GetBounds(bounds);
}

void qorVMEOutput::GetVMELocalBoundsArray(double bounds[6])
{
  qorOBB box;
  GetVMELocalBounds(box);
  box.GetBounds(bounds);
}

vtkDataSet *qorVMEOutput::GetVTKData()
{
  qorDataPipe *pipe = m_VME ? m_VME->GetDataPipe() : nullptr;
  return pipe ? pipe->GetVTKData() : nullptr;
}

void qorVMEOutput::Update()
{
  if (m_VME)
  {
    m_VME->Update();
  }
}

void qorVMEOutput::Print(std::ostream &os, const int tabs) const
{
  // The matrix and bounds getters are non-const because they update pipes, hence the cast.
  qorVMEOutput *self = const_cast<qorVMEOutput *>(this);
  const qorIndent indent(tabs);
  const int next = indent.GetNextIndent().GetLevel();
  os << indent << "Current Time: " << GetTimeStamp() << std::endl;
  os << indent << "Current Matrix:" << std::endl;
  self->GetMatrix()->Print(os, next);
  os << indent << "Current Absolute Matrix:" << std::endl;
  qorMatrix absolute(*self->GetAbsMatrix());
  absolute.Print(os, next);
  // Without a node, the time bounds print as 0,0.
  double tbounds[2] = { 0, 0 };
  if (m_VME)
  {
    m_VME->GetLocalTimeBounds(tbounds);
  }
  os << indent << "Time Bounds: (" << tbounds[0] << "," << tbounds[1] << "]" << std::endl;
  qorOBB bounds;
  self->GetVMEBounds(bounds);
  os << indent << "VME 3D Bounds:" << std::endl;
  bounds.Print(os, next);
  qorOBB bounds4D;
  self->Get4DBounds(bounds4D);
  os << indent << "VME 4D Bounds:" << std::endl;
  bounds4D.Print(os, next);
  os << indent << "DataType: " << m_DataType.GetCStr() << std::endl;
}
