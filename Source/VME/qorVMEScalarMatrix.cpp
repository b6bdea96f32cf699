/*
 * Keeps a vnl matrix of doubles per time stamp as scalar-matrix items in the data vector, read
 * through a scalar-matrix interpolator pipe. A scalar-matrix output turns the matrix at the
 * current time into a curve, using the node's axis types, array ids, active scalar and
 * orientation. Setters clamp their input, rebuild the output and mark the node modified. Getters
 * of the array ids clamp against the output's current matrix. The panel binds its controls to the
 * members' addresses, so the controls write those members directly. Storing and restoring handle
 * the eight settings as integers.
 */
#include "qorVMEScalarMatrix.h"

#include "qorDataPipeInterpolatorScalarMatrix.h"
#include "qorDataVector.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorSmartPointer.h"
#include "qorStorageElement.h"
#include "qorVMEItemScalarMatrix.h"
#include "qorVMEOutputScalarMatrix.h"

#include <vnl/vnl_matrix.h>
#include <wx/intl.h>

#include <algorithm>
#include <climits>

#include "qorVMEScalarMatrix.xpm"

namespace
{
// Used by Print. Any value other than time or progress number, out-of-range ones included, prints
// as "Scalars".
const char *qorVMEScalarMatrixTypeName(int type)
{
  switch (type)
  {
    case qorVMEScalarMatrix::USE_TIME:
      return "Time";
    case qorVMEScalarMatrix::USE_PROGRESS_NUMBER:
      return "Progress numbers";
    default:
      return "Scalars";
  }
}
} // namespace

qorVMEScalarMatrix::qorVMEScalarMatrix()
{
  qorDataVector *vector = qorDataVector::New();
  // The item type name makes the data vector hold scalar-matrix items.
  vector->SetItemTypeName(qorVMEItemScalarMatrix::GetStaticTypeName());
  SetDataVector(vector);
  // The scalar-matrix interpolator accepts this node.
  qorMayFail({ SetDataPipe(qorDataPipeInterpolatorScalarMatrix::New()) });
}

qorResult qorVMEScalarMatrix::SetData(const vnl_matrix<double> &matrix, double t)
{
  const qorSmartPointer<qorVMEItemScalarMatrix> item = qorVMEItemScalarMatrix::New();
  item->SetData(matrix);
  item->SetTimeStamp(t);
  m_DataVector->InsertItem(item);
  Modified();
  return QOR_OK;
}

qorVMEOutput *qorVMEScalarMatrix::GetOutput()
{
  if (!m_Output)
  {
    SetOutput(qorVMEOutputScalarMatrix::New());
  }
  return m_Output;
}

void qorVMEScalarMatrix::UpdateRepresentation()
{
  qorVMEOutputScalarMatrix::SafeDownCast(GetOutput())->UpdateVTKRepresentation();
}

int qorVMEScalarMatrix::ClampScalarId(int &id)
{
  // The matrix comes from the output at the node's current time. An empty matrix leaves the id as
  // it is.
  const vnl_matrix<double> matrix =
    qorVMEOutputScalarMatrix::SafeDownCast(GetOutput())->GetScalarData();
  if (matrix.rows() > 0 && matrix.cols() > 0)
  {
    // Example: a 3x5 matrix read as rows gives limit 3, so id 7 becomes 2. Read as columns it
    // gives 5, so id 7 becomes 4.
    const unsigned limit =
      m_ScalarArrayOrientationInMatrix == COLUMNS ? matrix.cols() : matrix.rows();
    // A negative id counts as beyond the last array too.
    if (static_cast<unsigned>(id) > limit - 1)
    {
      id = static_cast<int>(limit - 1);
    }
    if (m_Gui)
    {
      // The panel's integer fields point at these members, so refreshing the panel shows the
      // clamped value.
      m_Gui->Update();
    }
  }
  return id;
}

void qorVMEScalarMatrix::SetScalarId(int &member, int id)
{
  if (member == id)
  {
    return;
  }
  member = id;
  UpdateRepresentation();
  Modified();
}

void qorVMEScalarMatrix::SetType(int &member, int type)
{
  if (member == type)
  {
    return;
  }
  // Input 5 is stored as 2 and -3 as 0. The equality test above compares the raw input, so 5
  // against a stored 2 still rebuilds.
  member = std::clamp(type, static_cast<int>(USE_TIME), static_cast<int>(USE_SCALAR));
  UpdateRepresentation();
  Modified();
}

void qorVMEScalarMatrix::SetActiveScalar(int scalar)
{
  if (m_ActiveScalar == scalar)
  {
    return;
  }
  // Anything below -1 is stored as -1 (none). Unlike the other setters, this one does not rebuild
  // the output.
  m_ActiveScalar = std::max(scalar, -1);
  Modified();
}

void qorVMEScalarMatrix::SetScalarArrayOrientation(int orientation)
{
  // Values outside 0..1 are clamped. The output is rebuilt even when the value is unchanged.
  m_ScalarArrayOrientationInMatrix =
    std::clamp(orientation, static_cast<int>(ROWS), static_cast<int>(COLUMNS));
  UpdateRepresentation();
  Modified();
}

void qorVMEScalarMatrix::SetTimeStamp(double t)
{
  t = std::max(t, 0.0);
  if (t == GetTimeStamp())
  {
    return;
  }
  qorVMEGenericAbstract::SetTimeStamp(t);
  UpdateRepresentation();
}

void qorVMEScalarMatrix::InternalPreUpdate()
{
  UpdateRepresentation();
}

qorResult qorVMEScalarMatrix::DeepCopy(qorVME *source)
{
  qorVMEScalarMatrix *other = SafeDownCast(source);
  if (!other || qorVMEGenericAbstract::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  SetXType(other->GetXType());
  SetYType(other->GetYType());
  SetZType(other->GetZType());
  SetScalarArrayOrientation(other->GetScalarArrayOrientation());
  // The ids are read through the source's clamping getters, so they are limited to the source's
  // current matrix. Going through the setters rebuilds this node's output.
  SetXScalarId(other->GetXScalarId());
  SetYScalarId(other->GetYScalarId());
  SetZScalarId(other->GetZScalarId());
  SetActiveScalar(other->GetActiveScalar());
  return QOR_OK;
}

bool qorVMEScalarMatrix::Equals(qorVME *node)
{
  qorVMEScalarMatrix *other = SafeDownCast(node);
  return other && qorVMEGenericAbstract::Equals(node) && m_XType == other->m_XType &&
         m_YType == other->m_YType && m_ZType == other->m_ZType &&
         m_XScalarId == other->GetXScalarId() && m_YScalarId == other->GetYScalarId() &&
         m_ZScalarId == other->GetZScalarId() && m_ActiveScalar == other->m_ActiveScalar &&
         m_ScalarArrayOrientationInMatrix == other->m_ScalarArrayOrientationInMatrix;
}

qorResult qorVMEScalarMatrix::InternalStore(qorStorageElement *element)
{
  if (qorVMEGenericAbstract::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The keys are written in table order; the first failed write ends with an error.
  const struct
  {
    const char *Name;
    int Value;
  } keys[] = { { "XID", m_XScalarId },
               { "YID", m_YScalarId },
               { "ZID", m_ZScalarId },
               { "Xtype", m_XType },
               { "Ytype", m_YType },
               { "Ztype", m_ZType },
               { "ActiveScalar", m_ActiveScalar },
               { "ScalarArrayOrientationInMatrix", m_ScalarArrayOrientationInMatrix } };
  for (const auto &key : keys)
  {
    if (element->StoreInteger(key.Name, key.Value) != QOR_OK)
    {
      return QOR_ERROR;
    }
  }
  return QOR_OK;
}

qorResult qorVMEScalarMatrix::InternalRestore(qorStorageElement *element)
{
  if (qorVMEGenericAbstract::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  const struct
  {
    const char *Name;
    int *Value;
  } keys[] = { { "XID", &m_XScalarId },
               { "YID", &m_YScalarId },
               { "ZID", &m_ZScalarId },
               { "Xtype", &m_XType },
               { "Ytype", &m_YType },
               { "Ztype", &m_ZType },
               { "ActiveScalar", &m_ActiveScalar },
               { "ScalarArrayOrientationInMatrix", &m_ScalarArrayOrientationInMatrix } };
  // A missing or unreadable key returns an error, and the keys before it stay restored. Values go
  // straight into the members, without the setters' clamping or rebuild.
  for (const auto &key : keys)
  {
    if (element->RestoreInteger(key.Name, *key.Value) != QOR_OK)
    {
      return QOR_ERROR;
    }
  }
  return QOR_OK;
}

qorGUI *qorVMEScalarMatrix::CreateGui()
{
  // The curve's settings replace the crypting row of the generic node.
  qorVME::CreateGui();
  // The combo stores the choice's index, so this order must match USE_TIME, USE_PROGRESS_NUMBER
  // and USE_SCALAR.
  const wxString choices[] = { _("time"), _("progress number"), _("scalar ID") };
  m_Gui->Divider(0);
  m_Gui->Label(qorString(_("Parameters used for")));
  m_Gui->Label(qorString(_("VTK representation")));
  m_Gui->Divider(1);
  const struct
  {
    const char *Label;
    int TypeId;
    int *Type;
    int ScalarId;
    int *Scalar;
    const char *Tooltip;
  } axes[] = { { "x coord",
                 ID_X_TYPE,
                 &m_XType,
                 ID_X_SCALAR_ID,
                 &m_XScalarId,
                 "Scalar ID associated to the X coordinate \nof the VTK representation" },
               { "y coord",
                 ID_Y_TYPE,
                 &m_YType,
                 ID_Y_SCALAR_ID,
                 &m_YScalarId,
                 "Scalar ID associated to the Y coordinate \nof the VTK representation" },
               { "z coord",
                 ID_Z_TYPE,
                 &m_ZType,
                 ID_Z_SCALAR_ID,
                 &m_ZScalarId,
                 "Scalar ID associated to the Z coordinate \nof the VTK representation" } };
  // Each axis gets a type combo and an id field, both bound to the members by address, so edits
  // bypass SetType and SetScalarId.
  for (const auto &axis : axes)
  {
    m_Gui->Label(qorString(wxGetTranslation(axis.Label)));
    m_Gui->Combo(axis.TypeId, qorString(_("type")), axis.Type, 3, choices);
    m_Gui->Integer(axis.ScalarId,
                   qorString(_("scalar id")),
                   axis.Scalar,
                   0,
                   INT_MAX,
                   qorString(wxGetTranslation(axis.Tooltip)));
  }
  m_Gui->Divider(0);
  m_Gui->Label(qorString(_("scalar for geometry.")));
  // The lower limit -1 allows the "no active scalar" value.
  m_Gui->Integer(ID_ACTIVE_SCALAR,
                 qorString(_("scalat id")),
                 &m_ActiveScalar,
                 -1,
                 INT_MAX,
                 qorString(_("Active scalar to use with geometry;\n -1 means no scalar active.")));
  m_Gui->Divider(0);
  // The fields start enabled or disabled to match the types loaded so far.
  EnableScalarIdFields();
  return m_Gui;
}

void qorVMEScalarMatrix::EnableScalarIdFields()
{
  if (!m_Gui)
  {
    return;
  }
  m_Gui->Enable(ID_X_SCALAR_ID, m_XType == USE_SCALAR);
  m_Gui->Enable(ID_Y_SCALAR_ID, m_YType == USE_SCALAR);
  m_Gui->Enable(ID_Z_SCALAR_ID, m_ZType == USE_SCALAR);
}

void qorVMEScalarMatrix::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Only events sent by this node's own panel are handled here; all others go to the base.
  if (e && m_Gui && e->GetSender() == m_Gui)
  {
    const int id = e->GetId();
    if (id == ID_X_TYPE || id == ID_Y_TYPE || id == ID_Z_TYPE)
    {
      // The combo has already written the new type, so only the id fields' enabled state needs to
      // follow.
      EnableScalarIdFields();
      return;
    }
    // The control has written the member; the curve follows at its next rebuild.
    if (id == ID_X_SCALAR_ID || id == ID_Y_SCALAR_ID || id == ID_Z_SCALAR_ID ||
        id == ID_ACTIVE_SCALAR)
    {
      return;
    }
  }
  qorVMEGenericAbstract::OnEvent(event);
}

void qorVMEScalarMatrix::Print(std::ostream &os, const int tabs) const
{
  qorVMEGenericAbstract::Print(os, tabs);
  const qorIndent indent(tabs);
  // Any value other than COLUMNS prints as "Rows".
  os << indent << "Scalar Array orientation in matrix: "
     << (m_ScalarArrayOrientationInMatrix == COLUMNS ? "Columns" : "Rows") << "\n";
  const struct
  {
    char Axis;
    int Type;
    int Id;
  } axes[] = { { 'X', m_XType, m_XScalarId },
               { 'Y', m_YType, m_YScalarId },
               { 'Z', m_ZType, m_ZScalarId } };
  for (const auto &axis : axes)
  {
    os << indent << "Scalar type for " << axis.Axis
       << " coordinate: " << qorVMEScalarMatrixTypeName(axis.Type) << "\n";
    // An id is printed only for an axis that takes its coordinate from an array.
    if (axis.Type == USE_SCALAR)
    {
      os << indent << "Scalar ID for " << axis.Axis << " coordinate: " << axis.Id << "\n";
    }
  }
}

const char *const *qorVMEScalarMatrix::GetIcon()
{
  return qorVMEScalarMatrix_xpm;
}
