#ifndef qorGlyphRangeFilter_h
#define qorGlyphRangeFilter_h

#include <wx/string.h>
#include <wx/weakref.h>

#include <array>
#include <vector>

class qorGUI;
class qorGUIButton;
class qorGUIDialog;
class qorObserver;
class qorVME;
class wxButton;
class wxListCtrl;
class wxSizer;

/**
  The range filters of a glyph pipe, which the pipe owns. Two named lists of ranges: the
  magnitude filters test a value the pipe gives for each point, the scalar filters the
  point's scalar; the selected filter of a list is shown alone, or those of both lists joined
  by AND or OR. It makes the "Range" group of the pipe's panel and the modal editor of a new
  filter, keeps each list as links of the node to itself (`qorGlyphFilterLink`), so the lists
  travel with the project, and tests points; the pipe builds its glyph input of the points
  that pass. The panel's rows report to the pipe, which hands them on to `OnEvent`.
*/
class qorGlyphRangeFilter
{
public:
  /** Panel rows; they follow the rows of the glyph pipes. */
  enum
  {
    ID_FILTER_LIST = 13247,
    ID_MAGNITUDE_REMOVE,
    ID_MAGNITUDE_ADD,
    ID_MAGNITUDE_SHOW,
    ID_MAGNITUDE_NAME,
    ID_MAGNITUDE_MIN,
    ID_MAGNITUDE_MAX,
    ID_MAGNITUDE_OK,
    ID_MAGNITUDE_CANCEL,
    ID_SCALAR_REMOVE,
    ID_SCALAR_ADD,
    ID_SCALAR_SHOW,
    ID_SCALAR_NAME,
    ID_SCALAR_MIN,
    ID_SCALAR_MAX,
    ID_SCALAR_OK,
    ID_SCALAR_CANCEL,
    ID_FILTER_LOGIC,
    ID_BOTH_SHOW,
    ID_SHOW_ALL,
    ID_FIRST = ID_FILTER_LIST,
    ID_LAST = ID_SHOW_ALL
  };
  /** Kinds of filter; `BOTH` filters by the selected filter of each list. */
  enum
  {
    MAGNITUDE = 1,
    SCALAR = 2,
    BOTH = 3
  };
  /** How a point passes the filters of both lists. */
  enum
  {
    LOGIC_AND = 0,
    LOGIC_OR = 1
  };

  /**
    `listener`, the pipe, hears the rows and the editor. The magnitude filters are stored
    under `magnitudePrefix` and their list shows `magnitudeLabel` above it (none when empty)
    and `nameHeading` over its names; the scalar filters are stored under "filter-link-scale"
    by every glyph pipe, so pipes of one node share them.
  */
  qorGlyphRangeFilter(qorObserver *listener,
                      const char *magnitudePrefix,
                      const wxString &magnitudeLabel,
                      const char *nameHeading);
  ~qorGlyphRangeFilter();
  qorGlyphRangeFilter(const qorGlyphRangeFilter &) = delete;
  qorGlyphRangeFilter &operator=(const qorGlyphRangeFilter &) = delete;

  /**
    Adds the "Range" group to the panel and loads the node's stored filters into its lists,
    in the order of their numbers; the scalar part only with scalar fields (stored scalar
    filters are then neither shown nor dropped).
  */
  void AddRows(qorGUI *gui, qorVME *node, int scalarFields);
  /**
    Acts on a row of the group. A Show clears "Show all" and answers the kind whose selected
    filters are to be shown; every other id answers 0.
  */
  int OnEvent(int id);

  /** @name The ranges a filter may take, given by the pipe (default: 0 to 0) */
  ///@{
  void SetAllowedRange(int kind, const double range[2]);
  const double *GetAllowedRange(int kind) const;
  ///@}

  /** @name Editing the lists; nothing without a panel */
  ///@{
  /** Runs the editor of a new filter of the kind, modally, opened on the allowed range. */
  void ShowEditor(int kind);
  /** The editor dialog while it is open. */
  qorGUIDialog *GetEditor() const { return m_Editor; }
  /** The editor's entries: the name and the range's ends as typed. */
  void SetEntries(const wxString &name, const wxString &minimum, const wxString &maximum);
  /**
    Appends the editor's filter to the kind's list when its ends are numbers within the
    allowed range (ends within 5e-5 of the range's ends are taken as those ends, since the
    editor shows them rounded to four decimals); otherwise says "invalid value,please check"
    and answers false.
  */
  bool Add(int kind);
  /** Deletes the selected filter of the kind. */
  void Remove(int kind);
  /** Rewrites the node's links of the kind's filters, numbered in list order. */
  void Store(int kind);
  ///@}

  /** The list of the kind; null without a panel or, for scalars, without scalar fields. */
  wxListCtrl *GetList(int kind) const;
  wxButton *GetRemoveButton(int kind) const;
  wxButton *GetShowButton(int kind) const;
  wxButton *GetBothShowButton() const;
  /** The range of the kind's index-th filter. */
  void GetRange(int kind, int index, double range[2]) const;
  /**
    The ranges of the selected filters the kind needs, the other one null; false when a
    needed list has no selection.
  */
  bool GetSelectedRanges(int kind, const double *&magnitude, const double *&scalar) const;
  /** Whether a point of the magnitude and scalar passes the kind's test of the ranges. */
  bool Passes(int kind,
              const double *magnitudeRange,
              const double *scalarRange,
              double magnitude,
              double scalar) const;

  void SetLogic(int logic) { m_Logic = logic; }
  int GetLogic() const { return m_Logic; }
  /** Whether the glyphs show all points (default: on); a Show turns it off. */
  void SetShowAll(bool all) { m_ShowAll = all; }
  bool GetShowAll() const { return m_ShowAll != 0; }

private:
  /** The filters of one kind: the panel's list and the ranges of its rows, in list order. */
  struct List
  {
    const char *Prefix;
    wxWeakRef<wxListCtrl> Control;
    wxWeakRef<wxButton> RemoveButton;
    wxWeakRef<wxButton> ShowButton;
    wxWeakRef<qorGUIButton> OkButton;
    std::vector<std::array<double, 2>> Ranges;
    double Allowed[2] = { 0, 0 };
  };

  List &ListOf(int kind);
  const List &ListOf(int kind) const;
  /** The list and its Add, Remove and Show buttons. */
  void AddList(qorGUI *gui, List &list, const wxString &label, int kind);
  /** A button of the panel's rows, reporting the module id. */
  wxButton *AddButton(qorGUI *gui, wxSizer *row, int id, const char *label, const char *tip);
  /** Headings, then the node's stored filters in the order of their numbers. */
  void LoadLists(int scalarFields);
  /** Appends a row showing the texts, with the range given. */
  void AppendRow(List &list,
                 const wxString &name,
                 const wxString &minimum,
                 const wxString &maximum,
                 const std::array<double, 2> &range);
  /** The selected row of the list, -1 for none. */
  int GetSelected(const List &list) const;
  /** Enables the combined Show when both lists hold filters. */
  void EnableBothShow();
  /** After a filter was added with the editor: close it, enable the buttons, store. */
  void Added(int kind);
  void EndEditor(int code);
  void UpdatePanel();

  qorObserver *m_Listener;
  wxString m_MagnitudeLabel;
  const char *m_NameHeading;
  qorVME *m_Node = nullptr;
  wxWeakRef<qorGUI> m_Gui;
  List m_Lists[2];
  wxWeakRef<wxButton> m_BothShowButton;
  qorGUIDialog *m_Editor = nullptr;
  wxString m_Name;
  wxString m_Minimum;
  wxString m_Maximum;
  int m_Logic = LOGIC_AND;
  int m_ShowAll = 1;
};

#endif
