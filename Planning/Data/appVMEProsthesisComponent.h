#ifndef appVMEProsthesisComponent_h
#define appVMEProsthesisComponent_h

#include "qorIdFactory.h"
#include "qorVMEGeneric.h"

#include <vtkSmartPointer.h> // For ReadGeometry's surface

#include <string>
#include <vector>

class appVMEProsthesis;
class vtkPolyData;
class wxListBox;

/**
  One part of a prosthesis (a cup, a stem, a neck, a head) in one size at a time. Its data is
  the surface of the chosen size, read from the size's encrypted geometry file in the
  prosthesis database folder. Its panel shows whether it is shown and the list of its sizes;
  a size picked there is handed to its prosthesis, which loads it.
*/
class appVMEProsthesisComponent : public qorVMEGeneric
{
  qorTypeMacro(appVMEProsthesisComponent, qorVMEGeneric);

public:
  /** The module id of the size list. */
  static constexpr int ID_SIZE_LIST = MINID + 4;
  /** The module id of the show check box. */
  static constexpr int ID_SHOW = MINID + 5;

  /** Sent without data to the node's observers when it is highlighted. */
  qorIdFactoryDeclareIdAccessor(GetHighlightOnId)
  /** Sent without data to the node's observers when the highlight goes. */
  qorIdFactoryDeclareIdAccessor(GetHighlightOffId)

  ~appVMEProsthesisComponent() override;

  /** A prosthesis output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("appPipeProsthesisComponent"); }
  /** The generic test, and both nodes name the same node of the model document. */
  bool Equals(qorVME *node) override;

  /**
    Loads the geometry of a size: an existing folder (a size without geometry file) gives an
    empty surface; a file is decrypted with the prosthesis pass phrase, else with the default
    one, and read as VTK poly data. On success the selected size becomes "SIZE_NAME". A file
    neither phrase opens shows "Decryption Error!"; then, as for text that is no poly data,
    the data stays as it was and QOR_ERROR is answered.
  */
  [[nodiscard]] qorResult LoadData(const char *path);

  /** What reading a size's geometry file gave. */
  enum GeometryResult
  {
    GEOMETRY_READ = 0,
    GEOMETRY_NOT_DECRYPTED,
    GEOMETRY_NOT_POLYDATA,
    GEOMETRY_DAMAGED
  };
  /**
    Reads a size's geometry file: decrypted with the prosthesis pass phrase, else with the
    default one; the text checked against what it declares, read as VTK poly data and the
    surface checked. The surface goes into `surface`; for damaged data `problem` says why.
  */
  static GeometryResult ReadGeometry(const char *path,
                                     vtkSmartPointer<vtkPolyData> &surface,
                                     std::string &problem);

  /** The sizes offered; the one "SIZE_NAME" names is selected, else the first. */
  void SetSizeList(const std::vector<qorString> &names);
  const std::vector<qorString> &GetSizeList() const { return m_SizeNames; }
  /** The size selected in the list; empty without sizes. */
  qorString GetSelectedSize() const;

  /** Stores the highlight and tells the observers (the component's pipes). */
  void SetHighlight(bool on);
  /** Whether the show check box is ticked (default: on). */
  bool GetShow() const { return m_Show != 0; }

  /** The nearest ancestor that is a prosthesis; null when none. */
  appVMEProsthesis *GetProsthesis();

  ///@{
  /** The component's node in its prosthesis's copy of the model document; its children are
      the sizes. */
  qorVME *GetComponentInDB();
  void SetComponentInDB(qorVME *node);
  ///@}

  /**
    The least and greatest z of the surface's points mapped through `matrix`; 1e299 and
    -1e299 without points.
  */
  void GetZRange(const qorMatrix &matrix, double &min, double &max);

  /** The show check box, captioned with the node's name, and the size list. */
  qorGUI *CreateGui() override;
  /**
    A size picked in the list goes to the prosthesis, as an event from this node; the check
    box shows or hides the node and repeats its highlight to the pipes made for it.
  */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The pass phrase of the geometry files: the configuration value "ProsthesisPassPhrase". */
  static std::string GetProsthesisPassPhrase();
  /** What that value is where the configuration names none. */
  static const char *GetDefaultProsthesisPassPhrase();

protected:
  appVMEProsthesisComponent() = default;

private:
  /** The list box while the panel lives. */
  wxListBox *GetSizeListBox() const { return m_Gui ? m_SizeListBox : nullptr; }
  /** Shows the sizes and the selection in the list box. */
  void FillSizeListBox();
  void SendHighlight();

  wxListBox *m_SizeListBox = nullptr;
  int m_Show = 1;
  int m_Highlight = 0;
  std::vector<qorString> m_SizeNames;
  int m_SelectedSize = -1;
};

#endif
