#ifndef qorGUIImageViewer_h
#define qorGUIImageViewer_h

#include "qorIds.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorServiceClient.h"
#include "qorString.h"

#include <vtkSmartPointer.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

class qorDeviceButtonsPadMouse;
class qorGUIButton;
class qorGUIDialogPreview;
class qorRWI;
class qorVME;
class vtkActor;
class vtkPlaneSource;
class vtkPolyDataMapper;
class vtkTexture;
class wxCheckBox;

/**
  Browses the image nodes of a group one at a time in a modal dialog: "Prev" and "Next", and,
  when switched on, "Delete Image", "Save Image As..." and a "Select" check box, and always
  "Print...", which asks the logic to print the picture shown, and "Close" (Escape too). The
  events it does not handle itself ("Select", "Delete Image") go to its listener; with "Select"
  shown, "Prev" and "Next" reach the listener before the picture moves, so that it can keep
  the selection of the picture being left.
*/
class qorGUIImageViewer
  : public qorObserver
  , public qorServiceClient
{
public:
  /** The dialog's controls. */
  enum
  {
    ID_PREV = MINID + 1,
    ID_NEXT,
    ID_SELECT,
    ID_SAVE,
    ID_DELETE,
    ID_PRINT
  };

  explicit qorGUIImageViewer(qorObserver *listener);
  ~qorGUIImageViewer() override;
  qorGUIImageViewer(const qorGUIImageViewer &) = delete;
  qorGUIImageViewer &operator=(const qorGUIImageViewer &) = delete;

  void OnEvent(qorEventBase *event) override;

  /** @name Settings read when the dialog is built or shown */
  ///@{
  /** The dialog's title (default: "Image Viewer"). */
  void SetTitle(const char *title) { m_Title = title; }
  const qorString &GetTitle() const { return m_Title; }
  /** Default: off. */
  void SetShowDelete(bool show) { m_ShowDelete = show; }
  void SetShowSave(bool show) { m_ShowSave = show; }
  void SetShowSelect(bool show) { m_ShowSelect = show; }
  /** The state the "Select" box shows (default: 0). */
  void SetSelect(int select);
  int GetSelect() const { return m_Select; }
  /** The mouse the picture's window reports to. */
  void SetMouse(qorDeviceButtonsPadMouse *mouse) { m_Mouse = mouse; }
  ///@}

  /**
    Lists the group's children and shows them modally from `start`; returns once the dialog
    is closed. Nothing is shown for a null group or one without children.
  */
  void ShowImageDialog(qorVME *group, int start = 0);
  /** Shows the picture at `index`, clamped to the list. */
  void ShowImage(int index);
  /** Removes the current picture's node from the group and shows the one before it. */
  void DeleteImage();
  /** Asks for a file and saves the current picture there. */
  void SaveImageAs();
  /** Asks the logic to print the current picture; nothing without one. */
  void PrintImage();
  /**
    Writes the image node to `path` as BMP or JPEG, chosen by the extension in any case;
    OP_RUN_OK when written, OP_RUN_CANCEL otherwise (another format is refused with a
    message).
  */
  static int SaveVMEImage(qorVME *node, const std::string &path);

  int GetCurrentIndex() const { return m_CurrentIndex; }
  const std::vector<std::string> &GetNames() const { return m_Names; }
  qorVME *GetGroup() const { return m_Group; }
  /** Built by the first show. */
  qorGUIDialogPreview *GetDialog() const { return m_Dialog; }
  /** The picture's window, while the dialog lives. */
  qorRWI *GetRWI() const;

private:
  void BuildDialog();
  /** The image node of that name in the group; null when none. */
  qorVME *FindImage(const std::string &name) const;
  void Step(int delta);

  qorObserverPointer m_Listener;
  qorVME *m_Group = nullptr;
  std::vector<std::string> m_Names;
  int m_CurrentIndex = 0;
  int m_Select = 0;
  wxWeakRef<qorGUIDialogPreview> m_Dialog;
  qorGUIButton *m_Prev = nullptr;
  qorGUIButton *m_Next = nullptr;
  wxCheckBox *m_SelectBox = nullptr;
  qorString m_Title = "Image Viewer";
  bool m_ShowDelete = false;
  bool m_ShowSave = false;
  bool m_ShowSelect = false;
  qorDeviceButtonsPadMouse *m_Mouse = nullptr;
  vtkSmartPointer<vtkPlaneSource> m_Plane;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkTexture> m_Texture;
  vtkSmartPointer<vtkActor> m_Actor;
  /** Calls queued on the dialog hold it weakly, so they do nothing once the viewer is gone. */
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

#endif
