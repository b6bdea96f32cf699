/*
 * Builds a surface from one of six parametric shapes with VTK sources. Every shape's parameters
 * are kept at once, and m_GeometryType selects which shape is built. InternalUpdate rebuilds
 * m_PolyData from the selected parameters, the custom data pipe hands that poly data to the
 * surface output, and the output takes its pose from the shared m_Transform. The panel edits the
 * parameters in place with one part per shape, and only the current shape's part is enabled. Each
 * edit from the panel triggers a rebuild and a camera-update event sent upward, while storing and
 * restoring use the same keys in the same order.
 */
#include "qorVMESurfaceParametric.h"

#include "jyaMaterial.h"
#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorStorageElement.h"
#include "qorTransform.h"
#include "qorVMEOutputSurface.h"

#include <vtkConeSource.h>
#include <vtkCubeSource.h>
#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>
#include <wx/intl.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "qorVMESurfaceParametric.xpm"

namespace
{
/** The panel's rows of numbers take any value a document may hold. */
const double qorParametricRowLimit = 1e299;
/** The plane's points: the single-precision range. */
const double qorParametricPointLimit = 1e38;

/** The kinds' names, in GeometryTypes order, as the combo and the log show them. */
const char *const qorParametricKindNames[] = { "Sphere", "Cone",  "Cylinder",
                                               "Cube",   "Plane", "Ellipsoid" };

/** A resolution as VTK takes it: truncated toward zero, within the int range. */
int qorParametricResolution(double resolution)
{
  // Casting NaN to int is undefined, so NaN gives 0. Other values are truncated, then clamped:
  // 12.9 gives 12, -3.7 gives -3 and 1e300 gives INT_MAX.
  if (std::isnan(resolution))
  {
    return 0;
  }
  // The clamp is done in double, so the value cast to int is always in range.
  return static_cast<int>(
    std::clamp(std::trunc(resolution), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
} // namespace

qorVMESurfaceParametric::qorVMESurfaceParametric()
  : m_Transform(qorTransform::New())
  , m_PolyData(vtkSmartPointer<vtkPolyData>::New())
{
  qorVMEOutputSurface *output = qorVMEOutputSurface::New();
  // The output holds the node's own transform, so a pose set through SetMatrix reaches the output
  // without further calls.
  output->SetTransform(m_Transform);
  SetOutput(output);
  // A material is added only when none is present under that name.
  if (!GetAttribute("MaterialAttributes"))
  {
    jyaMaterial *material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
  }
  qorDataPipeCustom *pipe = qorDataPipeCustom::New();
  // The custom pipe accepts any node.
  qorMayFail({ SetDataPipe(pipe) });
  // The pipe's input is m_PolyData itself, and TakeSurface overwrites that object in place, so
  // each rebuild reaches the output without the pipe being wired again.
  pipe->SetInput(m_PolyData);
}

qorVMESurfaceParametric::~qorVMESurfaceParametric()
{
  // The panel's parts go with the panel, which the base deletes.
  std::fill(std::begin(m_KindGuis), std::end(m_KindGuis), nullptr);
  // The output is detached in the derived destructor body, while m_Transform and m_PolyData are
  // still alive.
  SetOutput(nullptr);
}

// ---------------------------------------------------------------------------------------
// Copies and comparison

bool qorVMESurfaceParametric::CanCopy(qorVME *node)
{
  // DeepCopy casts its source and uses it without a further check, so it expects a source that
  // passes this test.
  return qorVMESurfaceParametric::SafeDownCast(node) != nullptr;
}

qorResult qorVMESurfaceParametric::DeepCopy(qorVME *source)
{
  // The base copy runs first; if it fails, no parameter is touched.
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  const qorVMESurfaceParametric *other = qorVMESurfaceParametric::SafeDownCast(source);
  m_Transform->SetMatrix(*other->m_Transform->GetMatrix());
  m_GeometryType = other->m_GeometryType;
  m_SphereRadius = other->m_SphereRadius;
  m_SpherePhiRes = other->m_SpherePhiRes;
  m_SphereTheRes = other->m_SphereTheRes;
  m_ConeHeight = other->m_ConeHeight;
  m_ConeRadius = other->m_ConeRadius;
  m_ConeCapping = other->m_ConeCapping;
  m_ConeRes = other->m_ConeRes;
  m_ConeOrientationAxis = other->m_ConeOrientationAxis;
  m_CylinderHeight = other->m_CylinderHeight;
  m_CylinderRadius = other->m_CylinderRadius;
  m_CylinderRes = other->m_CylinderRes;
  m_CylinderOrientationAxis = other->m_CylinderOrientationAxis;
  m_CubeXLength = other->m_CubeXLength;
  m_CubeYLength = other->m_CubeYLength;
  m_CubeZLength = other->m_CubeZLength;
  m_PlaneXRes = other->m_PlaneXRes;
  m_PlaneYRes = other->m_PlaneYRes;
  // The plane's three points are copied element by element, three values each.
  std::copy(other->m_PlaneOrigin, other->m_PlaneOrigin + 3, m_PlaneOrigin);
  std::copy(other->m_PlanePoint1, other->m_PlanePoint1 + 3, m_PlanePoint1);
  std::copy(other->m_PlanePoint2, other->m_PlanePoint2 + 3, m_PlanePoint2);
  m_EllipsoidXLength = other->m_EllipsoidXLength;
  m_EllipsoidYLength = other->m_EllipsoidYLength;
  m_EllipsoidZLength = other->m_EllipsoidZLength;
  m_EllipsoidPhiRes = other->m_EllipsoidPhiRes;
  m_EllipsoidTheRes = other->m_EllipsoidTheRes;
  m_EllipsoidOrientationAxis = other->m_EllipsoidOrientationAxis;
  // The base copy gave the node a fresh custom pipe, without input.
  if (qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe))
  {
    pipe->SetInput(m_PolyData);
  }
  // Rebuilds the surface so that m_PolyData matches the copied parameters.
  InternalUpdate();
  return QOR_OK;
}

bool qorVMESurfaceParametric::Equals(qorVME *node)
{
  qorVMESurfaceParametric *other = qorVMESurfaceParametric::SafeDownCast(node);
  // The type, the base node and the pose are checked first.
  if (!other || !qorVME::Equals(node) ||
      !m_Transform->GetMatrix()->Equals(other->m_Transform->GetMatrix()))
  {
    return false;
  }
  // All shapes' parameters are compared, not only those of the current kind, so two sphere nodes
  // differing only in an unused cone height are unequal.
  return m_GeometryType == other->m_GeometryType && m_SphereRadius == other->m_SphereRadius &&
         m_SpherePhiRes == other->m_SpherePhiRes && m_SphereTheRes == other->m_SphereTheRes &&
         m_ConeHeight == other->m_ConeHeight && m_ConeRadius == other->m_ConeRadius &&
         m_ConeCapping == other->m_ConeCapping && m_ConeRes == other->m_ConeRes &&
         m_ConeOrientationAxis == other->m_ConeOrientationAxis &&
         m_CylinderHeight == other->m_CylinderHeight &&
         m_CylinderRadius == other->m_CylinderRadius && m_CylinderRes == other->m_CylinderRes &&
         m_CylinderOrientationAxis == other->m_CylinderOrientationAxis &&
         m_CubeXLength == other->m_CubeXLength && m_CubeYLength == other->m_CubeYLength &&
         m_CubeZLength == other->m_CubeZLength && m_PlaneXRes == other->m_PlaneXRes &&
         m_PlaneYRes == other->m_PlaneYRes &&
         std::equal(m_PlaneOrigin, m_PlaneOrigin + 3, other->m_PlaneOrigin) &&
         std::equal(m_PlanePoint1, m_PlanePoint1 + 3, other->m_PlanePoint1) &&
         std::equal(m_PlanePoint2, m_PlanePoint2 + 3, other->m_PlanePoint2) &&
         m_EllipsoidXLength == other->m_EllipsoidXLength &&
         m_EllipsoidYLength == other->m_EllipsoidYLength &&
         m_EllipsoidZLength == other->m_EllipsoidZLength &&
         m_EllipsoidPhiRes == other->m_EllipsoidPhiRes &&
         m_EllipsoidTheRes == other->m_EllipsoidTheRes &&
         m_EllipsoidOrientationAxis == other->m_EllipsoidOrientationAxis;
}

// ---------------------------------------------------------------------------------------
// Pose and time

void qorVMESurfaceParametric::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  if (qorVMEOutput *output = GetOutput())
  {
    // The returned matrix is discarded; only the call on the output is wanted.
    output->GetAbsMatrix();
  }
  // Marks the node as changed after the pose is set.
  Modified();
}

void qorVMESurfaceParametric::GetLocalTimeStamps(std::vector<double> &stamps)
{
  // The node reports exactly one stamp, the pose matrix's, since its shape parameters carry no
  // time.
  stamps.clear();
  stamps.push_back(m_Transform->GetMatrix()->GetTimeStamp());
}

// ---------------------------------------------------------------------------------------
// Building the surface

vtkPolyData *qorVMESurfaceParametric::GetSurfaceData() const
{
  // The same object is returned on every call, and its content changes with each rebuild.
  return m_PolyData;
}

void qorVMESurfaceParametric::InternalPreUpdate()
{
  // Resolves the links made since; the surface is built whatever state its children are in.
  qorMayFail({ qorVME::InternalInitialize() });
}

void qorVMESurfaceParametric::TakeSurface(vtkAlgorithm *last)
{
  // Runs the given pipeline, then copies its output into m_PolyData, so the VTK objects local to
  // InternalUpdate can go when it returns.
  last->Update();
  m_PolyData->DeepCopy(vtkPolyData::SafeDownCast(last->GetOutputDataObject(0)));
}

void qorVMESurfaceParametric::InternalUpdate()
{
  // The transform starts as identity, and each case adds turns or a scale. Only the cone, cylinder
  // and ellipsoid go through the placed filter and so use it.
  vtkNew<vtkTransform> rotation;
  vtkNew<vtkTransformPolyDataFilter> placed;
  placed->SetTransform(rotation);
  // A kind outside the six reaches default, and m_PolyData keeps its previous surface.
  switch (m_GeometryType)
  {
    case PARAMETRIC_SPHERE:
    {
      vtkNew<vtkSphereSource> sphere;
      sphere->SetRadius(m_SphereRadius);
      sphere->SetPhiResolution(qorParametricResolution(m_SpherePhiRes));
      sphere->SetThetaResolution(qorParametricResolution(m_SphereTheRes));
      TakeSurface(sphere);
      break;
    }
    case PARAMETRIC_CONE:
    {
      vtkNew<vtkConeSource> cone;
      cone->SetHeight(m_ConeHeight);
      cone->SetRadius(m_ConeRadius);
      cone->SetCapping(m_ConeCapping);
      cone->SetResolution(qorParametricResolution(m_ConeRes));
      // The cone source points along X, so axis 0 needs no turn. Axis 1 turns X onto Y about Z,
      // and axis 2 turns X onto Z about Y by -90 degrees.
      if (m_ConeOrientationAxis == 1)
      {
        rotation->RotateZ(90);
      }
      else if (m_ConeOrientationAxis == 2)
      {
        rotation->RotateY(-90);
      }
      placed->SetInputConnection(cone->GetOutputPort());
      TakeSurface(placed);
      break;
    }
    case PARAMETRIC_CYLINDER:
    {
      vtkNew<vtkCylinderSource> cylinder;
      cylinder->SetHeight(m_CylinderHeight);
      cylinder->SetRadius(m_CylinderRadius);
      cylinder->SetResolution(qorParametricResolution(m_CylinderRes));
      // The source stands along Y already.
      if (m_CylinderOrientationAxis == 0)
      {
        // A 90 degree turn about Z lays the Y-standing cylinder along X. The -90 degree turn about
        // X below lays it along Z instead.
        rotation->RotateZ(90);
      }
      else if (m_CylinderOrientationAxis == 2)
      {
        rotation->RotateX(-90);
      }
      placed->SetInputConnection(cylinder->GetOutputPort());
      TakeSurface(placed);
      break;
    }
    case PARAMETRIC_CUBE:
    {
      vtkNew<vtkCubeSource> cube;
      cube->SetXLength(m_CubeXLength);
      cube->SetYLength(m_CubeYLength);
      cube->SetZLength(m_CubeZLength);
      // The cube has no orientation parameter, so it is taken straight from its source.
      TakeSurface(cube);
      break;
    }
    case PARAMETRIC_PLANE:
    {
      vtkNew<vtkPlaneSource> plane;
      plane->SetResolution(qorParametricResolution(m_PlaneXRes),
                           qorParametricResolution(m_PlaneYRes));
      // The origin and the two points give the plane's corner and its two edges.
      plane->SetOrigin(m_PlaneOrigin);
      plane->SetPoint1(m_PlanePoint1);
      plane->SetPoint2(m_PlanePoint2);
      // The plane source makes quads, and this filter splits them into triangles.
      vtkNew<vtkTriangleFilter> triangles;
      triangles->SetInputConnection(plane->GetOutputPort());
      TakeSurface(triangles);
      break;
    }
    case PARAMETRIC_ELLIPSOID:
    {
      // The lengths divide one another: a flat or inverted ellipsoid is not built.
      if (!(m_EllipsoidXLength > 0 && m_EllipsoidYLength > 0 && m_EllipsoidZLength > 0))
      {
        // The warning is given once per run of refused builds, and the flag is cleared by the next
        // valid build, so a later bad value warns again. A NaN length also fails the test, because
        // every comparison with NaN is false.
        if (!m_EllipsoidRefused)
        {
          qorWarningMacro("The ellipsoid's lengths must be above 0: the surface is kept");
        }
        m_EllipsoidRefused = true;
        // Returns without touching m_PolyData, so the previous surface stays on show.
        return;
      }
      m_EllipsoidRefused = false;
      vtkNew<vtkSphereSource> sphere;
      // The lengths act as semi-axes. For lengths 2, 4 and 8 the sphere has radius 4 and is scaled
      // by (0.5, 1, 2), which gives semi-axes of 2, 4 and 8.
      sphere->SetRadius(m_EllipsoidYLength);
      sphere->SetPhiResolution(qorParametricResolution(m_EllipsoidPhiRes));
      sphere->SetThetaResolution(qorParametricResolution(m_EllipsoidTheRes));
      if (m_EllipsoidOrientationAxis == 1)
      {
        // The turn applies to the already scaled ellipsoid, using the same axis choices as the
        // cone.
        rotation->RotateZ(90);
      }
      else if (m_EllipsoidOrientationAxis == 2)
      {
        rotation->RotateY(-90);
      }
      // Pre-multiplied: the points are scaled first, then turned.
      rotation->Scale(
        m_EllipsoidXLength / m_EllipsoidYLength, 1, m_EllipsoidZLength / m_EllipsoidYLength);
      placed->SetInputConnection(sphere->GetOutputPort());
      TakeSurface(placed);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Panel

void qorVMESurfaceParametric::EnableParametricSurfaceGui(int geometryType)
{
  // An out-of-range kind or a missing panel returns early, which also keeps the name lookup below
  // within the six names.
  if (geometryType < PARAMETRIC_SPHERE || geometryType > PARAMETRIC_ELLIPSOID || !m_Gui)
  {
    return;
  }
  // All of a part's controls share the id ID_SPHERE_PARAMETERS plus the kind, so one Enable call
  // per part switches the whole part on or off.
  for (int kind = PARAMETRIC_SPHERE; kind <= PARAMETRIC_ELLIPSOID; ++kind)
  {
    // The parts are null until CreateGui has made them.
    if (m_KindGuis[kind])
    {
      m_KindGuis[kind]->Enable(ID_SPHERE_PARAMETERS + kind, kind == geometryType);
    }
  }
  qorLogMessage("enabling %s gui\n", qorParametricKindNames[geometryType]);
}

qorGUI *qorVMESurfaceParametric::CreateGui()
{
  // The previous panel's parts go with it.
  std::fill(std::begin(m_KindGuis), std::end(m_KindGuis), nullptr);
  qorVME::CreateGui();
  wxString kinds[6];
  for (int kind = 0; kind < 6; ++kind)
  {
    kinds[kind] = _(qorParametricKindNames[kind]);
  }
  // The combo writes the chosen index straight into m_GeometryType, in the order of the kind
  // names.
  m_Gui->Combo(ID_GEOMETRY_TYPE, "", &m_GeometryType, 6, kinds);
  const wxString axes[] = { _("X axis"), _("Y axis"), _("Z axis") };
  // The limits are wide enough that the panel refuses no value a document can hold.
  const double low = -qorParametricRowLimit;
  const double high = qorParametricRowLimit;
  for (int kind = 0; kind < 6; ++kind)
  {
    m_Gui->Divider(1);
    qorGUI *part = new qorGUI(this);
    // m_KindGuis keeps plain pointers only; the parts are added to the main panel below.
    m_KindGuis[kind] = part;
    part->Label(_(qorParametricKindNames[kind]));
    // Each part's id also lets OnEvent tell panel events apart from others.
    const int id = ID_SPHERE_PARAMETERS + kind;
    switch (kind)
    {
      case PARAMETRIC_SPHERE:
        part->Double(id, _("Radius"), &m_SphereRadius, low, high);
        part->Double(id, _("Phi res"), &m_SpherePhiRes, low, high);
        part->Double(id, _("Theta res"), &m_SphereTheRes, low, high);
        break;
      case PARAMETRIC_CONE:
        part->Double(id, _("Height"), &m_ConeHeight, low, high);
        part->Double(id, _("Radius"), &m_ConeRadius, low, high);
        part->Double(id, _("Resolution"), &m_ConeRes, low, high);
        part->Bool(id, _("Cap"), &m_ConeCapping);
        part->Radio(id, _("Orientation"), &m_ConeOrientationAxis, 3, axes, 1);
        break;
      case PARAMETRIC_CYLINDER:
        part->Double(id, _("Height"), &m_CylinderHeight, low, high);
        part->Double(id, _("Radius"), &m_CylinderRadius, low, high);
        part->Double(id, _("Resolution"), &m_CylinderRes, low, high);
        part->Radio(id, _("Orientation"), &m_CylinderOrientationAxis, 3, axes, 1);
        break;
      case PARAMETRIC_CUBE:
        part->Double(id, _("X Length"), &m_CubeXLength, low, high);
        part->Double(id, _("Y Length"), &m_CubeYLength, low, high);
        part->Double(id, _("Z Length"), &m_CubeZLength, low, high);
        break;
      case PARAMETRIC_PLANE:
        part->Double(id, _("X Res"), &m_PlaneXRes, low, high);
        part->Double(id, _("Y Res"), &m_PlaneYRes, low, high);
        part->Vector(
          id, _("Origin"), m_PlaneOrigin, -qorParametricPointLimit, qorParametricPointLimit);
        part->Vector(
          id, _("Point 1"), m_PlanePoint1, -qorParametricPointLimit, qorParametricPointLimit);
        part->Vector(
          id, _("Point 2"), m_PlanePoint2, -qorParametricPointLimit, qorParametricPointLimit);
        break;
      // Only the ellipsoid, kind 5, is left for this branch.
      default:
        part->Double(id, _("X Length"), &m_EllipsoidXLength, low, high);
        part->Double(id, _("Y Length"), &m_EllipsoidYLength, low, high);
        part->Double(id, _("Z Length"), &m_EllipsoidZLength, low, high);
        part->Double(id, _("Phi res"), &m_EllipsoidPhiRes, low, high);
        part->Double(id, _("Theta res"), &m_EllipsoidTheRes, low, high);
        part->Radio(id, _("Orientation"), &m_EllipsoidOrientationAxis, 3, axes, 1);
        break;
    }
    m_Gui->AddGui(part, 0, wxEXPAND);
  }
  m_Gui->FitGui();
  // At first, only the part for the current kind is enabled.
  EnableParametricSurfaceGui(m_GeometryType);
  m_Gui->Update();
  m_Gui->Divider(0);
  return m_Gui;
}

void qorVMESurfaceParametric::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // A null event gets id 0 and, not being from the panel, goes to the base.
  const int id = event ? event->GetId() : 0;
  // An event counts as the panel's when the main panel or one of the six parts sent it.
  const bool fromPanel =
    e && m_Gui &&
    (event->GetSender() == m_Gui ||
     std::find(std::begin(m_KindGuis), std::end(m_KindGuis), event->GetSender()) !=
       std::end(m_KindGuis));
  // The panel's ids are taken to lie in the range from ID_SPHERE_PARAMETERS to ID_GEOMETRY_TYPE,
  // and any other event goes to the base.
  if (!fromPanel || id < ID_SPHERE_PARAMETERS || id > ID_GEOMETRY_TYPE)
  {
    qorVME::OnEvent(event);
    return;
  }
  // After a kind change, the parts are enabled again for the new kind before the rebuild.
  if (id == ID_GEOMETRY_TYPE)
  {
    EnableParametricSurfaceGui(m_GeometryType);
    m_Gui->Update();
    m_Gui->FitGui();
  }
  // Every accepted panel edit rebuilds the surface from the current parameters.
  InternalUpdate();
  // The same event is reused: its id becomes CAMERA_UPDATE and it is passed up the node tree.
  e->SetId(CAMERA_UPDATE);
  ForwardUpEvent(e);
}

// ---------------------------------------------------------------------------------------
// Storage and printing

// Stored and read in the same order; older documents rely on the keys' spelling.
qorResult qorVMESurfaceParametric::InternalStore(qorStorageElement *element)
{
  // The base node is stored first; if that fails, no parameter is written.
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The chain stops at the first key that fails, and no later key is written.
  const bool failed =
    element->StoreMatrix("Transform", m_Transform->GetMatrix()) != QOR_OK ||
    element->StoreInteger("Geometry", m_GeometryType) != QOR_OK ||
    element->StoreDouble("ShereRadius", m_SphereRadius) != QOR_OK ||
    element->StoreDouble("SpherePhiRes", m_SpherePhiRes) != QOR_OK ||
    element->StoreDouble("SphereThetaRes", m_SphereTheRes) != QOR_OK ||
    element->StoreDouble("ConeHieght", m_ConeHeight) != QOR_OK ||
    element->StoreDouble("ConeRadius", m_ConeRadius) != QOR_OK ||
    element->StoreInteger("ConeCapping", m_ConeCapping) != QOR_OK ||
    element->StoreDouble("ConeRes", m_ConeRes) != QOR_OK ||
    element->StoreInteger("ConeOrientationAxis", m_ConeOrientationAxis) != QOR_OK ||
    element->StoreDouble("CylinderHeight", m_CylinderHeight) != QOR_OK ||
    element->StoreDouble("CylinderRadius", m_CylinderRadius) != QOR_OK ||
    element->StoreDouble("CylinderRes", m_CylinderRes) != QOR_OK ||
    element->StoreInteger("CylinderOrientationAxis", m_CylinderOrientationAxis) != QOR_OK ||
    element->StoreDouble("CubeXLength", m_CubeXLength) != QOR_OK ||
    element->StoreDouble("CubeYLength", m_CubeYLength) != QOR_OK ||
    element->StoreDouble("CubeZLength", m_CubeZLength) != QOR_OK ||
    element->StoreDouble("PlaneXRes", m_PlaneXRes) != QOR_OK ||
    element->StoreDouble("PlaneYRes", m_PlaneYRes) != QOR_OK ||
    element->StoreDoubleArray("PlaneOrigin", m_PlaneOrigin, 3) != QOR_OK ||
    element->StoreDoubleArray("PlanePoint1", m_PlanePoint1, 3) != QOR_OK ||
    element->StoreDoubleArray("PlanePoint2", m_PlanePoint2, 3) != QOR_OK ||
    element->StoreDouble("EllipsoidXLenght", m_EllipsoidXLength) != QOR_OK ||
    element->StoreDouble("EllipsoidYLenght", m_EllipsoidYLength) != QOR_OK ||
    element->StoreDouble("EllipsoidZLenght", m_EllipsoidZLength) != QOR_OK ||
    element->StoreDouble("EllipsoidTheRes", m_EllipsoidTheRes) != QOR_OK ||
    element->StoreDouble("EllipsoidPhiRes", m_EllipsoidPhiRes) != QOR_OK ||
    element->StoreInteger("EllipsoidOrientationAxis", m_EllipsoidOrientationAxis) != QOR_OK;
  return failed ? QOR_ERROR : QOR_OK;
}

qorResult qorVMESurfaceParametric::InternalRestore(qorStorageElement *element)
{
  // If the base or the pose fails to restore, no parameter is read.
  if (RestoreWithPose(element, m_Transform) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // A missing key keeps the value; the element tells the log.
  qorResult read = QOR_OK;
  // Results are combined, so every key is still tried after a failed one, unlike in storing.
  read |= element->RestoreInteger("Geometry", m_GeometryType);
  read |= element->RestoreDouble("ShereRadius", m_SphereRadius);
  read |= element->RestoreDouble("SpherePhiRes", m_SpherePhiRes);
  read |= element->RestoreDouble("SphereThetaRes", m_SphereTheRes);
  read |= element->RestoreDouble("ConeHieght", m_ConeHeight);
  read |= element->RestoreDouble("ConeRadius", m_ConeRadius);
  read |= element->RestoreInteger("ConeCapping", m_ConeCapping);
  read |= element->RestoreDouble("ConeRes", m_ConeRes);
  read |= element->RestoreInteger("ConeOrientationAxis", m_ConeOrientationAxis);
  read |= element->RestoreDouble("CylinderHeight", m_CylinderHeight);
  read |= element->RestoreDouble("CylinderRadius", m_CylinderRadius);
  read |= element->RestoreDouble("CylinderRes", m_CylinderRes);
  read |= element->RestoreInteger("CylinderOrientationAxis", m_CylinderOrientationAxis);
  read |= element->RestoreDouble("CubeXLength", m_CubeXLength);
  read |= element->RestoreDouble("CubeYLength", m_CubeYLength);
  read |= element->RestoreDouble("CubeZLength", m_CubeZLength);
  read |= element->RestoreDouble("PlaneXRes", m_PlaneXRes);
  read |= element->RestoreDouble("PlaneYRes", m_PlaneYRes);
  // Read aside, so that a damaged point leaves the one the node had.
  double *points[] = { m_PlaneOrigin, m_PlanePoint1, m_PlanePoint2 };
  const char *pointKeys[] = { "PlaneOrigin", "PlanePoint1", "PlanePoint2" };
  // The points do not count toward the combined result: a point that is missing or damaged simply
  // keeps its current value.
  for (int i = 0; i < 3; ++i)
  {
    double point[3];
    if (element->RestoreDoubleArrayByName(pointKeys[i], point, 3) == QOR_OK)
    {
      std::copy(point, point + 3, points[i]);
    }
  }
  read |= element->RestoreDouble("EllipsoidXLenght", m_EllipsoidXLength);
  read |= element->RestoreDouble("EllipsoidYLenght", m_EllipsoidYLength);
  read |= element->RestoreDouble("EllipsoidZLenght", m_EllipsoidZLength);
  read |= element->RestoreDouble("EllipsoidTheRes", m_EllipsoidTheRes);
  read |= element->RestoreDouble("EllipsoidPhiRes", m_EllipsoidPhiRes);
  read |= element->RestoreInteger("EllipsoidOrientationAxis", m_EllipsoidOrientationAxis);
  // Each missing key was logged and kept its value.
  qorMayFail({ read });
  // The restore succeeds even when keys were missing.
  return QOR_OK;
}

void qorVMESurfaceParametric::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  const qorIndent indent(tabs);
  // Each following line lists one kind's parameters, without labels and in member order. The kind
  // itself prints as its number.
  os << indent << "Geometry: " << m_GeometryType << std::endl;
  os << indent << "Sphere: " << m_SphereRadius << " " << m_SpherePhiRes << " " << m_SphereTheRes
     << std::endl;
  os << indent << "Cone: " << m_ConeHeight << " " << m_ConeRadius << " " << m_ConeCapping << " "
     << m_ConeRes << " " << m_ConeOrientationAxis << std::endl;
  os << indent << "Cylinder: " << m_CylinderHeight << " " << m_CylinderRadius << " "
     << m_CylinderRes << " " << m_CylinderOrientationAxis << std::endl;
  os << indent << "Cube: " << m_CubeXLength << " " << m_CubeYLength << " " << m_CubeZLength
     << std::endl;
  os << indent << "Plane: " << m_PlaneXRes << " " << m_PlaneYRes << " (" << m_PlaneOrigin[0] << ", "
     << m_PlaneOrigin[1] << ", " << m_PlaneOrigin[2] << ") (" << m_PlanePoint1[0] << ", "
     << m_PlanePoint1[1] << ", " << m_PlanePoint1[2] << ") (" << m_PlanePoint2[0] << ", "
     << m_PlanePoint2[1] << ", " << m_PlanePoint2[2] << ")" << std::endl;
  os << indent << "Ellipsoid: " << m_EllipsoidXLength << " " << m_EllipsoidYLength << " "
     << m_EllipsoidZLength << " " << m_EllipsoidPhiRes << " " << m_EllipsoidTheRes << " "
     << m_EllipsoidOrientationAxis << std::endl;
  // The pose matrix prints one indent level deeper than the parameter lines.
  m_Transform->GetMatrix()->Print(os, qorIndent(tabs).GetNextIndent().GetLevel());
}

const char *const *qorVMESurfaceParametric::GetIcon()
{
  return qorVMESurfaceParametric_xpm;
}
