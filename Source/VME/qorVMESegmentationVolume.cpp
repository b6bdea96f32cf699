/*
 * Builds a segmentation volume node whose data comes from a custom segmentation pipe fed by the
 * linked "Volume", the optional "ManualVolumeMask" link and the "SegmentationVolumeData"
 * attribute. The constructor gives the node a volume output that shares the node's transform, then
 * installs the segmentation pipe. InternalInitialize creates any missing attributes and copies the
 * links and every stored parameter into the pipe. InternalPreUpdate keeps the pipe's volume in
 * step with the link. The panel button picks a node through AskForNode and SetVolumeLink, which
 * asks the pipe to accept the volume before the link changes.
 */
#include "qorVMESegmentationVolume.h"

#include "jyaVolumeMaterial.h"
#include "qorAttributeSegmentationVolume.h"
#include "qorDataPipeCustomSegmentationVolume.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorTransform.h"
#include "qorVMEOutputVolume.h"

#include <wx/intl.h>

#include "qorVMESegmentationVolume.xpm"

qorVMESegmentationVolume::qorVMESegmentationVolume()
  : qorVMEFromVolume("Volume")
{
  qorVMEOutputVolume *output = qorVMEOutputVolume::New();
  // The output shares m_Transform, so moving the node moves its output.
  output->SetTransform(m_Transform);
  SetOutput(output);
  // The segmentation pipe accepts this node.
  qorMayFail({ SetDataPipe(qorDataPipeCustomSegmentationVolume::New()) });
}

qorVMESegmentationVolume::~qorVMESegmentationVolume()
{
  // The panel shows the label, the output reads the transform: both go first.
  DeleteGui();
  SetOutput(nullptr);
}

qorDataPipeCustomSegmentationVolume *qorVMESegmentationVolume::GetSegmentingDataPipe() const
{
  // Null when the data pipe is missing or of another type; every caller checks for null.
  return qorDataPipeCustomSegmentationVolume::SafeDownCast(m_DataPipe);
}

qorAttributeSegmentationVolume *qorVMESegmentationVolume::GetSegmentationVolumeAttribute() const
{
  // Before initialization this returns null even when the attribute is already stored.
  return m_Initialized
           ? qorAttributeSegmentationVolume::SafeDownCast(GetAttribute("SegmentationVolumeData"))
           : nullptr;
}

bool qorVMESegmentationVolume::CanCopy(qorVME *node)
{
  // Another node's data pipe would replace the segmentation pipe.
  return SafeDownCast(node) != nullptr;
}

qorResult qorVMESegmentationVolume::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The copied pipe follows the links the base copied.
  if (qorDataPipeCustomSegmentationVolume *pipe = GetSegmentingDataPipe())
  {
    // A missing "Volume" link leaves the pipe's volume as it was, while the mask is always set, so
    // a missing mask clears it.
    if (qorVME *volume = GetLink("Volume"))
    {
      pipe->SetVolume(volume);
    }
    pipe->SetManualVolumeMask(GetLink("ManualVolumeMask"));
  }
  Modified();
  return QOR_OK;
}

bool qorVMESegmentationVolume::Equals(qorVME *node)
{
  qorVMESegmentationVolume *other = SafeDownCast(node);
  // A null or foreign node gives false; the base comparison runs first.
  return qorVMEFromVolume::Equals(node) && other &&
         GetLink("ManualVolumeMask") == other->GetLink("ManualVolumeMask");
}

qorVMEOutput *qorVMESegmentationVolume::GetOutput()
{
  // Makes a new output after SetOutput(nullptr), for example during destruction, so callers never
  // get null.
  if (!m_Output)
  {
    qorVMEOutputVolume *output = qorVMEOutputVolume::New();
    output->SetTransform(m_Transform);
    SetOutput(output);
  }
  return m_Output;
}

qorResult qorVMESegmentationVolume::InternalInitialize()
{
  if (qorVME::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  // An attribute of another type under this name is replaced by a new material.
  if (!jyaVolumeMaterial::SafeDownCast(GetAttribute("VolumeMaterialAttributes")))
  {
    SetAttribute("VolumeMaterialAttributes", jyaVolumeMaterial::New());
  }
  qorAttributeSegmentationVolume *attribute =
    qorAttributeSegmentationVolume::SafeDownCast(GetAttribute("SegmentationVolumeData"));
  if (!attribute)
  {
    attribute = qorAttributeSegmentationVolume::New();
    SetAttribute("SegmentationVolumeData", attribute);
  }

  qorDataPipeCustomSegmentationVolume *pipe = GetSegmentingDataPipe();
  // Without the segmentation pipe the attributes are still created and initialization succeeds.
  if (!pipe)
  {
    return QOR_OK;
  }
  pipe->SetVolume(GetLink("Volume"));
  pipe->SetManualVolumeMask(GetLink("ManualVolumeMask"));
  // Renaming or moving the node does not change its segmentation.
  pipe->SetDependOnVMETime(false);
  pipe->Modified();

  // The pipe takes every stored parameter: without the upper thresholds a double threshold
  // would keep nothing.
  pipe->SetAutomaticSegmentationThresholdModality(
    attribute->GetAutomaticSegmentationThresholdModality());
  pipe->SetUseDoubleThreshold(attribute->GetUseDoubleThreshold());
  pipe->SetAutomaticSegmentationGlobalThreshold(
    attribute->GetAutomaticSegmentationGlobalThreshold(),
    attribute->GetAutomaticSegmentationGlobalUpperThreshold());
  // Ranges and seeds are cleared first, so initializing again does not add duplicates.
  pipe->RemoveAllRanges();
  qorAttributeSegmentationVolume::Range range;
  // GetRange returns false past the last index, so the ranges must be numbered from 0 without
  // gaps.
  for (int i = 0; attribute->GetRange(i, range); ++i)
  {
    pipe->AddRange(range.Start, range.End, range.Threshold, range.UpperThreshold);
  }
  pipe->SetRegionGrowingThresholds(attribute->GetRegionGrowingLowerThreshold(),
                                   attribute->GetRegionGrowingUpperThreshold());
  pipe->RemoveAllSeeds();
  for (const qorAttributeSegmentationVolume::Seed &seed : attribute->GetSeeds())
  {
    pipe->AddSeed(seed[0], seed[1], seed[2]);
  }
  return QOR_OK;
}

void qorVMESegmentationVolume::InternalPreUpdate()
{
  qorDataPipeCustomSegmentationVolume *pipe = GetSegmentingDataPipe();
  qorVME *volume = GetLink("Volume");
  // The volume is reset only when it differs, so an unchanged link leaves the pipe untouched.
  if (pipe && volume != pipe->GetVolume())
  {
    pipe->SetVolume(volume);
  }
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

int qorVMESegmentationVolume::SetVolumeLink(qorVME *volume)
{
  qorDataPipeCustomSegmentationVolume *pipe = GetSegmentingDataPipe();
  // Returns 1 for a null volume, a missing pipe or a pipe that refuses the data; in those cases
  // the link is not touched.
  if (!volume || !pipe || pipe->SetVolume(volume) != 0)
  {
    return 1;
  }
  SetLink("Volume", volume);
  Modified();
  return 0;
}

qorGUI *qorVMESegmentationVolume::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider(0);
  qorVME *volume = GetLink("Volume");
  // The label is set when the panel is built and changes afterwards only through OnEvent.
  m_VolumeLinkLabel = volume ? qorString(volume->GetName()) : qorString(_("none"));
  m_Gui->ButtonWithLabelVar(ID_VOLUME_LINK,
                            &m_VolumeLinkLabel,
                            qorString(_("Volume")),
                            qorString(_("Select the volume to be segmented")));
  return m_Gui;
}

void qorVMESegmentationVolume::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Anything other than a volume-button event from this node's own panel goes to the base handler.
  if (!e || !m_Gui || e->GetSender() != m_Gui || e->GetId() != ID_VOLUME_LINK)
  {
    qorVME::OnEvent(event);
    return;
  }
  // VolumeAccept filters the nodes the user may pick; cancelling gives null.
  qorVME *chosen = AskForNode(_("Choose volume vme"), &VolumeAccept);
  // The label names a volume only once it is linked.
  if (chosen && SetVolumeLink(chosen) == 0)
  {
    m_VolumeLinkLabel = chosen->GetName();
  }
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

const char *const *qorVMESegmentationVolume::GetIcon()
{
  return qorVMESegmentationVolume_xpm;
}
