#ifndef qorGUIMaterialChooser_h
#define qorGUIMaterialChooser_h

#include "qorIds.h"
#include "qorMaterialLibrary.h"
#include "qorObserver.h"
#include "qorServiceClient.h"
#include "qorSmartPointer.h"
#include "qorString.h"

#include <vtkProperty.h> // For the inline getters of the preview
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h> // For the inline getters of the preview
#include <wx/colour.h>

#include <memory>

class jyaMaterial;
class qorGUI;
class qorGUIListCtrlBitmap;
class qorGUIRenderUnit;
class qorVME;
class vtkActor;
class wxDialog;

/**
  The modal dialog in which the user gives a node a surface material: the material library
  with a picture per material, the edited material on a lit sphere and its settings. The
  edited material can be stored into the library (a material of the same name is replaced),
  and applied to the node's "MaterialAttributes". The library is read from its file at every
  opening and written back only on Ok. The dialog is built on the first opening and reused.
*/
class qorGUIMaterialChooser
  : public qorObserver
  , public qorServiceClient
{
public:
  /** @name Module ids of the panel */
  ///@{
  static constexpr int ID_NAME = MINID;
  static constexpr int ID_AMBIENT_INTENSITY = MINID + 1;
  static constexpr int ID_AMBIENT_COLOR = MINID + 2;
  static constexpr int ID_DIFFUSE_INTENSITY = MINID + 3;
  static constexpr int ID_DIFFUSE_COLOR = MINID + 4;
  static constexpr int ID_SPECULAR_INTENSITY = MINID + 5;
  static constexpr int ID_SPECULAR_COLOR = MINID + 6;
  static constexpr int ID_SPECULAR_POWER = MINID + 7;
  static constexpr int ID_OPACITY = MINID + 8;
  static constexpr int ID_WIREFRAME = MINID + 9;
  static constexpr int ID_STORE = MINID + 10;
  static constexpr int ID_REMOVE = MINID + 11;
  static constexpr int ID_RESET_LIBRARY = MINID + 12;
  static constexpr int ID_OK = MINID + 14;
  static constexpr int ID_CANCEL = MINID + 15;
  static constexpr int ID_APPLY = MINID + 16;
  ///@}
  /** The icon list's report of a selection, with the item's id as argument. */
  static constexpr int ID_LIBRARY_SELECTION = 10168;

  qorGUIMaterialChooser();
  ~qorGUIMaterialChooser() override;
  qorGUIMaterialChooser(const qorGUIMaterialChooser &) = delete;
  qorGUIMaterialChooser &operator=(const qorGUIMaterialChooser &) = delete;

  /**
    Lets the user edit the node's material, starting from it (or, with `keep`, from the
    material edited at the last opening). A node without a material gets a default one.
    True when Ok or Apply changed the node's material.
  */
  bool ShowChooserDialog(qorVME *node, bool keep = false);

  /** The controls' and the library list's events. */
  void OnEvent(qorEventBase *event) override;

  /** @name The parts of the dialog, null before its first opening */
  ///@{
  wxDialog *GetDialog() const { return m_Dialog; }
  qorGUI *GetGui() const { return m_Gui; }
  qorGUIListCtrlBitmap *GetIconList() const { return m_IconList; }
  vtkProperty *GetPreviewProperty() const { return m_PreviewProperty; }
  vtkSphereSource *GetPreviewSphere() const { return m_PreviewSphere; }
  ///@}
  /** The material shown in the panel. */
  jyaMaterial *GetEditedMaterial() const { return m_EditedMaterial; }
  /** The library position last loaded into the panel; -1 for none. */
  int GetSelectedIndex() const { return m_SelectedIndex; }
  const qorMaterialLibrary &GetLibrary() const { return m_Library; }

protected:
  void CreateGui();
  void CreatePipe();
  /** Loads a copy of the material into the panel and the preview. */
  void EditMaterial(jyaMaterial *material);
  /** Loads the library material of that position into the panel. */
  void SelectMaterial(int index);
  /** The edited material into the library: over the one of the same name, else appended. */
  void StoreCurrentMaterial();
  /** The node's material takes the edited one; true when that changed it. */
  bool ApplyToNode();

  /** @name The library and its icon list */
  ///@{
  void LoadLibrary();
  void SaveLibrary();
  void ClearList();
  void CreateDefaultLibrary();
  /** One icon-list item per library material, the item id being its position. */
  void FillIconList();
  ///@}

  /** Reads the settings of the preview property into the panel's variables. */
  void ReadPreviewProperty();
  /** Sphere resolution and representation for a wireframe or a surface. */
  void ShowWireframe(bool wireframe);

  wxDialog *m_Dialog = nullptr;
  qorGUIListCtrlBitmap *m_IconList = nullptr;
  qorGUI *m_Gui = nullptr;
  std::unique_ptr<qorGUIRenderUnit> m_Preview;
  qorMaterialLibrary m_Library;
  qorSmartPointer<jyaMaterial> m_EditedMaterial;
  int m_SelectedIndex = -1;
  jyaMaterial *m_NodeMaterial = nullptr;
  qorVME *m_VME = nullptr;
  /** Whether Ok or Apply changed the node's material during this opening. */
  bool m_NodeMaterialChanged = false;
  vtkSmartPointer<vtkSphereSource> m_PreviewSphere;
  vtkSmartPointer<vtkProperty> m_PreviewProperty;
  vtkSmartPointer<vtkActor> m_PreviewActor;

  qorString m_Name = "new material";
  wxColour m_AmbientColor = wxColour(0, 0, 0);
  double m_AmbientIntensity = 0.1;
  wxColour m_DiffuseColor;
  double m_DiffuseIntensity = 1.0;
  wxColour m_SpecularColor = wxColour(255, 255, 255);
  double m_SpecularIntensity = 0.5;
  int m_SpecularPower = 70;
  double m_Opacity = 1.0;
  int m_Wireframe = 0;
};

#endif
