#ifndef qorVMESegmentationVolume_h
#define qorVMESegmentationVolume_h

#include "qorIds.h"
#include "qorVMEFromVolume.h"

class qorAttributeSegmentationVolume;
class qorDataPipeCustomSegmentationVolume;

/**
  The segmentation of a grey volume: a procedural node whose data is the 0/255 mask its data
  pipe computes from the volume linked as "Volume", the optional mask volume linked as
  "ManualVolumeMask" and the parameters of its "SegmentationVolumeData" attribute, which reach
  the pipe when the node is initialized. It has a pose of its own and no time stamps; it is
  drawn by default as its bounding box.
*/
class qorVMESegmentationVolume : public qorVMEFromVolume
{
  qorTypeMacro(qorVMESegmentationVolume, qorVMEFromVolume);

public:
  /** The module id of the volume button. */
  static constexpr int ID_VOLUME_LINK = MINID + 3;

  ~qorVMESegmentationVolume() override;

  /** Only another segmentation volume. */
  bool CanCopy(qorVME *node) override;
  /** The node, the links and the pipe of another segmentation volume; 1 on failure. */
  qorResult DeepCopy(qorVME *source) override;
  /** Also the same "ManualVolumeMask" node. */
  bool Equals(qorVME *node) override;

  /** A volume output, made again when it was removed. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeBox"); }

  /** The node's panel with the button choosing the volume and its name. */
  qorGUI *CreateGui() override;
  /** The volume button asks up the tree for a volume (VME_CHOOSE) and links it. */
  void OnEvent(qorEventBase *event) override;

  /** Links the volume when the pipe accepts its data; 1 otherwise, the link unchanged. */
  int SetVolumeLink(qorVME *volume);

  qorDataPipeCustomSegmentationVolume *GetSegmentingDataPipe() const;
  /** The "SegmentationVolumeData" attribute; null until the node is initialized. */
  qorAttributeSegmentationVolume *GetSegmentationVolumeAttribute() const;
  /** The text beside the volume button: the linked volume's name or "none". */
  const qorString &GetVolumeLinkLabel() const { return m_VolumeLinkLabel; }

  /** The tree picture of the segmentation volumes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMESegmentationVolume();

  /**
    Gives the node its volume material and segmentation attribute when missing, and hands the
    pipe the links and every parameter of the attribute.
  */
  qorResult InternalInitialize() override;
  /** Points the pipe at the "Volume" link when they differ. */
  void InternalPreUpdate() override;

  qorString m_VolumeLinkLabel;
};

#endif
