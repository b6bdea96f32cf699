#ifndef qorGUILutEditor_h
#define qorGUILutEditor_h

#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorString.h"

#include <vtkLookupTable.h> // For the inline getter of the working table
#include <vtkSmartPointer.h>
#include <wx/panel.h>

#include <memory>

class qorGUIColorWidget;
class qorGUILutSwatch;
class qorGUILutWidget;
class qorLUTLibrary;
class wxComboBox;

/**
  Edits a lookup table on a working copy: presets, tables of the user's library, the number
  of entries, the value range, entry colours and shading between two entries. The caller's
  table changes only on "ok" or "apply"; "apply" also tells the listener (event id: the
  editor's window id).
*/
class qorGUILutEditor : public wxPanel, public qorObserver
{
public:
  /** The ids the editor's controls report. */
  enum
  {
    ID_LUT_PRESET = 13233,
    ID_NUM_ENTRIES,
    ID_VALUE_RANGE,
    ID_LUT_WIDGET,
    ID_COLOR_WIDGET,
    ID_SHADE_RGB = 13239,
    ID_SHADE_HSV,
    ID_OK = 13242,
    ID_CANCEL,
    ID_APPLY,
    ID_USER_PRESET,
    ID_ADD_TO_ULIB,
    ID_REMOVE_FROM_ULIB,
    ID_NEW_USER_LUT_NAME
  };

  qorGUILutEditor(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
                  const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
  ~qorGUILutEditor() override;

  /** Edits `lut` in a modal dialog over the main frame; the listener hears of "apply". */
  static void ShowLutDialog(vtkLookupTable *lut, qorObserver *listener, int id);

  virtual void SetListener(qorObserver *listener) { m_Listener = listener; }
  /** The table to edit (not owned): the working copy starts as a copy of it. */
  void SetLut(vtkLookupTable *lut);
  /** Copies at most 256 entries and the range; nothing when either table is null. */
  static void CopyLut(vtkLookupTable *source, vtkLookupTable *target);

  /** The events of the editor's controls. */
  void OnEvent(qorEventBase *event) override;

  /** @name What the editor shows, for its owner and tests. */
  ///@{
  vtkLookupTable *GetWorkingLut() const { return m_WorkingLut; }
  qorGUILutWidget *GetLutWidget() const { return m_Widget; }
  qorGUILutSwatch *GetSwatch() const { return m_Swatch; }
  qorGUIColorWidget *GetColorWidget() const { return m_ColorWidget; }
  wxComboBox *GetPresetList() const { return m_PresetList; }
  wxComboBox *GetUserList() const { return m_UserList; }
  const qorString &GetSelectionText() const { return m_SelectionText; }
  qorLUTLibrary *GetLibrary() const { return m_Library.get(); }
  ///@}

private:
  void ApplyPreset();
  void UpdateFromLut();
  void UpdateSelectionText();
  /** Stores the working table under the new name and lists the name once. */
  void AddToLibrary();
  void RemoveFromLibrary();
  void ChooseUserLut();
  /** Ends the dialog the editor sits in, as its own button with that id would. */
  void EndDialog(int id);

  qorObserverPointer m_Listener;
  int m_PresetChoice = 0;
  int m_UserChoice = 0;
  int m_NumEntries = 256;
  double m_Range[2] = {0, 100};
  qorString m_SelectionText;
  qorString m_NewUserLutName = "New User Preset";
  qorString m_UserLutLibraryDir;
  qorGUILutSwatch *m_Swatch = nullptr;
  qorGUILutWidget *m_Widget = nullptr;
  qorGUIColorWidget *m_ColorWidget = nullptr;
  std::unique_ptr<qorLUTLibrary> m_Library;
  wxComboBox *m_UserList = nullptr;
  wxComboBox *m_PresetList = nullptr;
  vtkLookupTable *m_ExternalLut = nullptr;
  vtkSmartPointer<vtkLookupTable> m_WorkingLut;
};

#endif
