#ifndef qorGUIFileHistory_h
#define qorGUIFileHistory_h

#include <wx/filehistory.h>

class qorString;

/**
  The recent-files list behind the "Recent Files" menu: at most 9 files, newest first; the
  file at position i has the command id 5050 + i and the label "&<i + 1> <full path>", the path
  in its printable form. The attached menus hold only the list's items, never a separator.
  Entries are read from and written to the configuration as the GUI library does ("file1",
  "file2", ...), each in its stored form (see `ToEntry`); `GetHistoryFile` answers that form.
*/
class qorGUIFileHistory : public wxFileHistoryBase
{
public:
  /** The command id of the newest entry; the others follow it. */
  static constexpr int FIRST_ID = 5050;
  static constexpr size_t MAX_FILES = 9;

  qorGUIFileHistory();

  /**
    Puts the file, named by its bytes, first (an equal entry, compared exactly, moves rather
    than doubles); a full list drops its oldest file.
  */
  void AddFile(const qorString &fileName);
  /** The bytes of the file at `index`. */
  qorString GetFile(size_t index) const;

  /** `AddFile` for a name given as text. */
  void AddFileToHistory(const wxString &file) override;
  /** Removes the entry at `index` and its last menu item; an index out of range is ignored. */
  void RemoveFileFromHistory(size_t index) override;
  /** Gives every attached menu the items it lacks. */
  void AddFilesToMenu() override;
  /** Appends an item for every entry whose label the menu does not show yet. */
  void AddFilesToMenu(wxMenu *menu) override;
  /** Replaces the entries by those stored in the configuration. */
  void Load(const wxConfigBase &config) override;

  /** The label of stored entry `index`: its number, with a mnemonic, and its printable path. */
  static wxString GetLabel(size_t index, const wxString &entry);

  /**
    The stored form of a file name: a name in UTF-8 as it is; any other, and one starting with
    "file:", as a "file://" URI with every byte outside the URI's path characters written as
    "%XX". No name stored as it is starts like the URI, so neither form is taken for the other.
  */
  static wxString ToEntry(const qorString &fileName);
  /** The file name a stored entry stands for. */
  static qorString FromEntry(const wxString &entry);

private:
  void RefreshLabels();
};

#endif
