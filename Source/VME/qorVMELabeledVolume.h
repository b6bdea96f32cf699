#ifndef qorVMELabeledVolume_h
#define qorVMELabeledVolume_h

#include "qorIds.h"
#include "qorVMEFromVolume.h"

#include <vtkSmartPointer.h>

#include <vector>

class qorGUICheckListBox;
class qorTagItem;
class vtkDataSet;

/**
  A grey volume (linked as "VolumeLink") shown through labels: each label is a text
  "name value min max"; every voxel whose grey value lies in [min, max] of a checked label
  takes that label's value (the label latest in the list wins), every other voxel
  `BACKGROUND_VALUE`. The node relabels its own copy of the volume's data; the copy's scalars
  are of a signed type wide enough for the grey values, the labels and the background. The
  labels persist as the string components of the node's tag "LABELS"; which are checked is
  chosen in the panel and not stored.
*/
class qorVMELabeledVolume : public qorVMEFromVolume
{
  qorTypeMacro(qorVMELabeledVolume, qorVMEFromVolume);

public:
  /** @name Module ids of the panel */
  ///@{
  static constexpr int ID_ADD_LABEL = MINID + 3;
  static constexpr int ID_REMOVE_LABEL = MINID + 4;
  static constexpr int ID_EDIT_LABEL = MINID + 5;
  static constexpr int ID_LABELS = MINID + 6;
  ///@}

  /** The value of the voxels no checked label covers. */
  static constexpr int BACKGROUND_VALUE = -1000;

  ~qorVMELabeledVolume() override;

  /** Only another labelled volume. */
  bool CanCopy(qorVME *node) override;
  /** The node (its "LABELS" tag included), the link and the pose; 1 on failure. */
  int DeepCopy(qorVME *source) override;
  qorString GetVisualPipe() override { return qorString("qorPipeBox"); }

  /** The node's panel with the label buttons and the list of labels to apply. */
  qorGUI *CreateGui() override;
  /** Panel events: removing the selected label, checking labels; picks are absorbed. */
  void OnEvent(qorEventBase *event) override;

  /**
    Rewrites the copy from the linked volume's grey values and the checked labels, sets the
    material's table range to the result's range and asks the views to update.
  */
  virtual void GenerateLabeledVolume();

  /**
    Copies the linked volume's data (scalars widened to a signed type where needed), fills it
    with the background value, makes sure the "LABELS" tag exists and gives the output a
    volume material following the linked volume's.
  */
  void PrepareDataset();
  /** The copy takes the linked volume's grey values again; without link, the background. */
  void ResetDataset();
  /** Enables the panel's buttons; removing and editing need a link and a label. */
  void EnableWidgets(bool enable);

  /** @name The labels of the panel, in its order, and whether each is checked */
  ///@{
  void AddLabelEntry(const char *label, bool checked);
  /** Indices outside the list are ignored. */
  void SetLabelEntry(int index, const char *label, bool checked);
  /** Indices outside the list are ignored. */
  void RemoveLabelEntry(int index);
  const std::vector<qorString> &GetLabelEntries() const { return m_LabelsVector; }
  const std::vector<bool> &GetCheckedEntries() const { return m_CheckedVector; }
  ///@}

  /** The value of a label text (between its first and second blank); 0 when not a number. */
  static int GetLabelValue(const char *label);

  /** The node's copy of the linked data, relabelled; null before it was prepared. */
  vtkDataSet *GetDataset() const { return m_Dataset; }
  /** The node's "LABELS" tag; null before the data was prepared or restored. */
  qorTagItem *GetLabelsTag();

  /** The tree picture of the labelled volumes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMELabeledVolume();

  /** Prepares the copy when needed and relabels it. */
  void InternalPreUpdate() override;

  /** Removes the label last clicked in the panel: its item, its entries, its tag component. */
  void RemoveSelectedLabel();
  /** A click in the list: selects the item and applies a changed check. */
  void OnLabelClicked(int itemId);
  /** The panel's list while the panel exists. */
  qorGUICheckListBox *GetLabelList() const;
  /** Whether the copy was made from that node's data as it is now. */
  bool IsCopyOf(qorVME *node);
  /** Sets the output material's table range to the copy's scalar range. */
  void UpdateMaterialRange();

  int m_ItemCount = 0;
  int m_SelectedIndex = -1;
  int m_SelectedId = -1;
  bool m_DataCopied = false;
  std::vector<qorString> m_LabelsVector;
  std::vector<bool> m_CheckedVector;
  qorGUICheckListBox *m_LabelCheckBox = nullptr;
  qorString m_SelectedLabel;
  vtkSmartPointer<vtkDataSet> m_Dataset;
  /** The id of the node and the scalar type the copy was made from. */
  int m_DatasetSourceId = -1;
  int m_DatasetSourceType = -1;
};

#endif
