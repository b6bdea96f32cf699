#ifndef qorVMELabeledVolume_h
#define qorVMELabeledVolume_h

#include "qorIds.h"
#include "qorVMEFromVolume.h"

#include <vtkDataSet.h> // For the inline getter of the relabelled data
#include <vtkSmartPointer.h>

#include <memory>
#include <vector>

class qorEvent;
class qorGUICheckListBox;
class qorGUIDialog;
class qorGUIRenderUnit;
class qorTagItem;
class vtkActor;
class vtkImageData;
class vtkLookupTable;
class vtkProbeFilter;
class vtkTexture;
class vtkWindowLevelLookupTable;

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

  /** @name Module ids of the label dialog's panel */
  ///@{
  static constexpr int ID_RESET_CAMERA = MINID + 7;
  /** The slice slider and its entry. */
  static constexpr int ID_SLICE = MINID + 9;
  static constexpr int ID_NEXT_SLICE = MINID + 10;
  static constexpr int ID_PREVIOUS_SLICE = MINID + 11;
  static constexpr int ID_OK = MINID + 12;
  static constexpr int ID_CANCEL = MINID + 13;
  static constexpr int ID_LABEL_NAME = MINID + 14;
  static constexpr int ID_LABEL_VALUE = MINID + 15;
  static constexpr int ID_LABEL_MIN = MINID + 18;
  static constexpr int ID_LABEL_MAX = MINID + 19;
  ///@}

  /** The value of the voxels no checked label covers. */
  static constexpr int BACKGROUND_VALUE = -1000;

  ~qorVMELabeledVolume() override;

  /** Only another labelled volume. */
  bool CanCopy(qorVME *node) override;
  /** The node (its "LABELS" tag included), the link and the pose; 1 on failure. */
  qorResult DeepCopy(qorVME *source) override;
  qorString GetVisualPipe() override { return qorString("qorPipeBox"); }

  /** The node's panel with the label buttons and the list of labels to apply. */
  qorGUI *CreateGui() override;
  /**
    Panel events: adding and editing labels through the label dialog, removing the selected
    label, checking labels; picks are absorbed. Also the label dialog's events.
  */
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

  /** @name The label dialog while it is open (modal); null otherwise */
  ///@{
  qorGUIDialog *GetLabelDialog() const { return m_Dialog; }
  qorGUI *GetLabelDialogGui() const { return m_DialogGui; }
  qorGUIRenderUnit *GetLabelDialogRenderUnit() const { return m_DialogRwi.get(); }
  /** The preview's table: grey, with the label's range in red. */
  vtkLookupTable *GetLabelLookupTable() const;
  ///@}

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

  /** @name The label dialog */
  ///@{
  /** Opens the dialog modally to add a label, or to edit the label last clicked. */
  void OpenLabelDialog(bool edit);
  /** The dialog's rows and its preview. */
  void BuildLabelDialog();
  /** The slice of the copy at the slice position, as a textured rectangle. */
  void BuildPreviewPipeline();
  /** Samples the copy at the slice position again. */
  void UpdateSlice();
  /** Marks the label's range in red in the preview's table. */
  void UpdateLookupTable();
  /** Checks the entries, then writes the label and closes the dialog. */
  void OnOk();
  /** The dialog's events; false for events of other senders. */
  bool OnDialogEvent(qorEvent *event);
  /** Frees the dialog and its preview. */
  void DeleteLabelDialog();
  ///@}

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

  bool m_EditMode = false;
  int m_LabelValue = 1;
  int m_DataMin = 0;
  int m_DataMax = 0;
  int m_LabelMin = 0;
  int m_LabelMax = 0;
  qorString m_LabelName;
  double m_SlicePosition = 0;
  double m_SliceMin = 0;
  double m_SliceMax = 0;
  double m_SliceStep = 1;
  double m_DataBounds[6] = { 0, 0, 0, 0, 0, 0 };
  qorGUIDialog *m_Dialog = nullptr;
  qorGUI *m_DialogGui = nullptr;
  std::unique_ptr<qorGUIRenderUnit> m_DialogRwi;
  vtkSmartPointer<vtkWindowLevelLookupTable> m_WindowLevelLut;
  vtkSmartPointer<vtkWindowLevelLookupTable> m_LabelLut;
  vtkSmartPointer<vtkImageData> m_ProbePlane;
  vtkSmartPointer<vtkProbeFilter> m_Probe;
  vtkSmartPointer<vtkTexture> m_Texture;
  vtkSmartPointer<vtkActor> m_PlaneActor;
};

#endif
