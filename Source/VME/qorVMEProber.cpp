/*
 * Keeps a probing node's links, pose and settings in step with its qorDataPipeCustomProber data
 * pipe. ApplySettingsFromTags reads the settings from the node's "ZVL_MAP_..." tags at
 * construction, initialization, restore and copy. Each tag is checked by the helpers in the
 * anonymous namespace before it overrides the member's value, and then all six settings are handed
 * to the pipe. The "Volume" and "Surface" links reach the pipe through the link setters, through
 * FeedPipeLinks before each update, and after node-tree events. Only SetMode writes a tag back;
 * the pose is stored as the "Transform" element.
 */
#include "qorVMEProber.h"

#include "jyaMaterial.h"
#include "qorDataPipeCustomProber.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorResult.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorTransform.h"
#include "qorVMEFromVolume.h"
#include "qorVMEOutputSurface.h"

#include <cfloat>
#include <cmath>

#include "qorVMEProber.xpm"

namespace
{
/** The tag's first component when the node has the tag and it is a finite float. */
bool ProberTaggedValue(qorTagArray *tags, const char *name, double &value)
{
  // A null tag array or a missing tag leaves the caller's value, so the member keeps its default
  // or earlier setting.
  qorTagItem *tag = tags ? tags->GetTag(name) : nullptr;
  if (!tag)
  {
    return false;
  }
  const double read = tag->GetValueAsDouble(0);
  // Values beyond float's range are refused because they end in float members: 1e40 is logged and
  // ignored, and NaN and infinities fail the finiteness test.
  if (!std::isfinite(read) || std::fabs(read) > FLT_MAX)
  {
    qorErrorMacro("Ignored the prober setting " << name << ": " << tag->GetValue(0));
    return false;
  }
  value = read;
  return true;
}

/** A tagged choice of 0 or 1, truncated as integer settings are. */
void ProberTaggedChoice(qorTagArray *tags, const char *name, int &setting)
{
  double value = 0;
  if (!ProberTaggedValue(tags, name, value))
  {
    return;
  }
  // Example: 1.7 truncates to 1 and is taken, -0.5 truncates to 0 and is taken, and 2.3 truncates
  // to 2 and is refused.
  const double truncated = std::trunc(value);
  if (truncated != 0 && truncated != 1)
  {
    qorErrorMacro("Ignored the prober setting " << name << ": " << value);
    return;
  }
  setting = static_cast<int>(truncated);
}

void ProberTaggedFloat(qorTagArray *tags, const char *name, float &setting)
{
  double value = 0;
  if (ProberTaggedValue(tags, name, value))
  {
    setting = static_cast<float>(value);
  }
}
} // namespace

qorVMEProber::qorVMEProber()
  : m_Transform(qorTransform::New())
{
  qorVMEOutputSurface *output = qorVMEOutputSurface::New();
  output->SetTransform(m_Transform);
  SetOutput(output);
  m_DependsOnLinkedNode = true;
  qorDataPipeCustomProber *pipe = qorDataPipeCustomProber::New();
  pipe->SetDependOnAbsPose(true);
  pipe->Modified();
  // The prober's pipe accepts every node.
  qorMayFail({ SetDataPipe(pipe) });
  // Reads whatever tags the node has at this point and hands the settings, with their defaults
  // where no tag exists, to the pipe.
  ApplySettingsFromTags();
}

qorVMEProber::~qorVMEProber() = default;

qorDataPipeCustomProber *qorVMEProber::GetProberPipe() const
{
  // Null when the node has no pipe or one of another type; every caller here checks for it.
  return qorDataPipeCustomProber::SafeDownCast(m_DataPipe);
}

void qorVMEProber::ApplySettingsFromTags()
{
  qorTagArray *tags = qorTagArray::SafeDownCast(GetAttribute("TagArray"));
  ProberTaggedChoice(tags, "ZVL_MAP_MODE", m_ProberMode);
  ProberTaggedFloat(tags, "ZVL_MAP_DISTANCE_THRESHOLD", m_DistanceThreshold);
  ProberTaggedFloat(tags, "ZVL_MAP_MAX_DISTANCE", m_MaxDistance);
  ProberTaggedChoice(tags, "ZVL_MAP_DISTANCE_MODE", m_DistanceMode);
  ProberTaggedFloat(tags, "ZVL_MAP_HIGH_DENSITY", m_HighDensity);
  ProberTaggedFloat(tags, "ZVL_MAP_LOW_DENSITY", m_LowDensity);
  qorDataPipeCustomProber *pipe = GetProberPipe();
  if (!pipe)
  {
    return;
  }
  pipe->SetMode(m_ProberMode);
  pipe->SetDistanceThreshold(m_DistanceThreshold);
  // A negative maximum distance stays on the node but is not handed to the pipe, so the pipe keeps
  // its previous maximum.
  if (m_MaxDistance >= 0)
  {
    pipe->SetMaxDistance(m_MaxDistance);
  }
  pipe->SetDistanceMode(m_DistanceMode);
  pipe->SetHighDensity(m_HighDensity);
  pipe->SetLowDensity(m_LowDensity);
}

void qorVMEProber::FeedPipeLinks()
{
  if (qorDataPipeCustomProber *pipe = GetProberPipe())
  {
    pipe->SetSurface(GetSurfaceLink());
    pipe->SetVolume(GetVolumeLink());
  }
}

void qorVMEProber::SetVolumeLink(qorVME *volume)
{
  SetLink("Volume", volume);
  if (qorDataPipeCustomProber *pipe = GetProberPipe())
  {
    pipe->SetVolume(GetVolumeLink());
  }
  Modified();
}

void qorVMEProber::SetSurfaceLink(qorVME *surface)
{
  SetLink("Surface", surface);
  if (qorDataPipeCustomProber *pipe = GetProberPipe())
  {
    pipe->SetSurface(GetSurfaceLink());
  }
  Modified();
}

void qorVMEProber::SetMode(int mode)
{
  if (mode != DENSITY_MODE && mode != DISTANCE_MODE)
  {
    qorErrorMacro("trying to set the map mode to invalid type: allowed types are DENSITY_MODE & "
                  "DISTANCE_MODE");
    return;
  }
  m_ProberMode = mode;
  // The tag is written so that a later ApplySettingsFromTags, after a restore or copy, yields this
  // same mode.
  GetTagArray()->SetTag(qorTagItem("ZVL_MAP_MODE", static_cast<double>(mode)));
  if (qorDataPipeCustomProber *pipe = GetProberPipe())
  {
    pipe->SetMode(mode);
  }
  Modified();
}

bool qorVMEProber::CanCopy(qorVME *node)
{
  return SafeDownCast(node) != nullptr;
}

qorResult qorVMEProber::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEProber *prober = SafeDownCast(source);
  // The base copy gave the node a copy of the source's pipe.
  if (qorDataPipeCustomProber *pipe = GetProberPipe())
  {
    pipe->SetDependOnAbsPose(true);
  }
  // A link the source lacks leaves this node's link as it was; FeedPipeLinks then hands the pipe
  // whatever the node holds.
  if (qorVME *volume = prober->GetVolumeLink())
  {
    SetVolumeLink(volume);
  }
  if (qorVME *surface = prober->GetSurfaceLink())
  {
    SetSurfaceLink(surface);
  }
  FeedPipeLinks();
  m_Transform->SetMatrix(*prober->m_Transform->GetMatrix());
  // These member copies are the fallback; the ApplySettingsFromTags call below overrides each
  // setting whose tag the copied node has.
  m_DistanceThreshold = prober->m_DistanceThreshold;
  m_MaxDistance = prober->m_MaxDistance;
  m_DistanceMode = prober->m_DistanceMode;
  m_ProberMode = prober->m_ProberMode;
  m_HighDensity = prober->m_HighDensity;
  m_LowDensity = prober->m_LowDensity;
  m_VolumeName = prober->m_VolumeName;
  m_SurfaceName = prober->m_SurfaceName;
  // The copied tags hold the copied settings; the pipe computes with them.
  ApplySettingsFromTags();
  return QOR_OK;
}

bool qorVMEProber::Equals(qorVME *node)
{
  qorVMEProber *prober = SafeDownCast(node);
  return prober && qorVME::Equals(node) &&
         m_Transform->GetMatrix()->Equals(prober->m_Transform->GetMatrix()) &&
         GetVolumeLink() == prober->GetVolumeLink() &&
         GetSurfaceLink() == prober->GetSurfaceLink() && m_ProberMode == prober->m_ProberMode &&
         m_DistanceThreshold == prober->m_DistanceThreshold &&
         m_MaxDistance == prober->m_MaxDistance && m_DistanceMode == prober->m_DistanceMode &&
         m_HighDensity == prober->m_HighDensity && m_LowDensity == prober->m_LowDensity &&
         m_VolumeName == prober->m_VolumeName && m_SurfaceName == prober->m_SurfaceName;
}

void qorVMEProber::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMEProber::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
}

bool qorVMEProber::IsDataAvailable()
{
  qorVME *volume = GetVolumeLink();
  qorVME *surface = GetSurfaceLink();
  // Both links are needed: a surface without a volume gives false.
  return volume && surface && volume->IsDataAvailable() && surface->IsDataAvailable();
}

bool qorVMEProber::SurfaceAccept(qorVME *node)
{
  // The output's type is tested, not the node's, so any node with a surface output qualifies.
  return node && node->GetOutput() && node->GetOutput()->IsATypeName("qorVMEOutputSurface");
}

qorResult qorVMEProber::InternalInitialize()
{
  if (qorVME::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  // A material is made only when none exists, so a restored or copied material is kept.
  if (!GetAttribute("MaterialAttributes"))
  {
    jyaMaterial *material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
  }
  // Links restored or imported are resolved now: the pipe probes with them from the start.
  FeedPipeLinks();
  ApplySettingsFromTags();
  return QOR_OK;
}

void qorVMEProber::InternalPreUpdate()
{
  FeedPipeLinks();
  qorVME *volume = GetVolumeLink();
  qorVME *surface = GetSurfaceLink();
  // The names are refreshed at every update, so the panel follows renamed or lost links.
  m_VolumeName = volume ? qorString(volume->GetName()) : qorString(_("none"));
  m_SurfaceName = surface ? qorString(surface->GetName()) : qorString(_("none"));
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

qorResult qorVMEProber::InternalStore(qorStorageElement *element)
{
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult stored = QOR_OK;
  // Only the pose is written here; on restore, ApplySettingsFromTags reads the settings back from
  // the tags.
  stored |= element->StoreMatrix("Transform", m_Transform->GetMatrix());
  return stored;
}

qorResult qorVMEProber::InternalRestore(qorStorageElement *element)
{
  if (RestoreWithPose(element, m_Transform) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // A prober saved in distance mode reopens in distance mode.
  ApplySettingsFromTags();
  return QOR_OK;
}

qorGUI *qorVMEProber::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider(0);
  qorVME *volume = GetVolumeLink();
  m_VolumeName = volume ? qorString(volume->GetName()) : qorString(_("none"));
  m_Gui->ButtonWithLabelVar(
    ID_VOLUME_LINK, &m_VolumeName, _("Volume"), _("Select the volume to be probed"));
  qorVME *surface = GetSurfaceLink();
  m_SurfaceName = surface ? qorString(surface->GetName()) : qorString(_("none"));
  m_Gui->ButtonWithLabelVar(
    ID_SURFACE_LINK, &m_SurfaceName, _("Surface"), _("Select the polydata to probe the volume"));
  const wxString modalities[] = { _("density"), _("distance") };
  // The combo writes m_ProberMode directly; OnEvent passes it through SetMode so the tag and the
  // pipe follow.
  m_Gui->Combo(ID_MODALITY, _("modality"), &m_ProberMode, 2, modalities);
  m_Gui->Divider(0);
  return m_Gui;
}

void qorVMEProber::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Only events sent by this node's own panel are handled as panel rows; all others fall through
  // to the base node.
  const bool fromPanel = e && m_Gui && event->GetSender() == m_Gui;
  if (fromPanel && event->GetId() == ID_MODALITY)
  {
    SetMode(m_ProberMode);
    return;
  }
  if (fromPanel && (event->GetId() == ID_VOLUME_LINK || event->GetId() == ID_SURFACE_LINK))
  {
    const bool volume = event->GetId() == ID_VOLUME_LINK;
    // The "Volume" button offers what the nodes made from a volume accept.
    qorVME *chosen = volume ? AskForNode(_("Choose volume vme"), &qorVMEFromVolume::VolumeAccept)
                            : AskForNode(_("Choose surface vme"), &qorVMEProber::SurfaceAccept);
    if (!chosen)
    {
      return;
    }
    if (volume)
    {
      SetVolumeLink(chosen);
      m_VolumeName = chosen->GetName();
    }
    else
    {
      SetSurfaceLink(chosen);
      m_SurfaceName = chosen->GetName();
    }
    // The pipe already has the new link from the setter; the panel shows the new name.
    m_Gui->Update();
    return;
  }
  qorVME::OnEvent(event);
  // A linked node that leaves the tree or goes away must leave the pipe too.
  if (!e && event && event->GetChannel() == MCH_NODE &&
      (event->GetId() == NODE_DESTROYED || event->GetId() == NODE_DETACHED_FROM_TREE ||
       event->GetId() == NODE_ATTACHED_TO_TREE))
  {
    FeedPipeLinks();
  }
}

void qorVMEProber::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  const qorIndent indent(tabs);
  // The settings are printed, but the links and their names are not.
  os << indent << "Mode: " << m_ProberMode << std::endl;
  os << indent << "DistanceThreshold: " << m_DistanceThreshold << std::endl;
  os << indent << "MaxDistance: " << m_MaxDistance << std::endl;
  os << indent << "DistanceMode: " << m_DistanceMode << std::endl;
  os << indent << "HighDensity: " << m_HighDensity << std::endl;
  os << indent << "LowDensity: " << m_LowDensity << std::endl;
  m_Transform->GetMatrix()->Print(os, indent.GetNextIndent().GetLevel());
}

const char *const *qorVMEProber::GetIcon()
{
  return qorVMEProber_xpm;
}
