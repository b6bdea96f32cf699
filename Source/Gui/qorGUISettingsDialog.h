#ifndef qorGUISettingsDialog_h
#define qorGUISettingsDialog_h

#include "qorObserver.h"
#include "qorString.h"
#include "qorTypedEventHandlerTable.h"

#include <wx/weakref.h>

#include <memory>
#include <vector>

class qorEvent;
class qorGUI;
class qorGUIDialog;
class qorGUIHolder;
class qorGUITree;
class wxImageList;

/**
  The one modal dialog of all persistent preferences: a tree of pages on the left, the chosen
  page's panel on the right. Subsystems add their settings pages at start-up; the first page
  is "General", the root of the tree. The panels belong to their settings objects, never to
  the dialog.
*/
class qorGUISettingsDialog : public qorObserver
{
public:
  explicit qorGUISettingsDialog(const qorString &title);
  ~qorGUISettingsDialog() override;
  qorGUISettingsDialog(const qorGUISettingsDialog &) = delete;
  qorGUISettingsDialog &operator=(const qorGUISettingsDialog &) = delete;

  /**
    Adds a page under the page labelled `parentLabel` (under "General" when none has that
    label); nothing when a page with the label exists.
  */
  void AddPage(qorGUI *panel, const qorString &label, const qorString &parentLabel = "");
  /** Shows the dialog modally; true when it ended with a result other than 0. */
  bool ShowModal();

  /** A page chosen in the tree shows its panel; anything else is logged. */
  void OnEvent(qorEventBase *event) override;

  ///@{
  /** The pages in the order added, "General" first, and what the dialog shows. */
  int GetNumberOfPages() const { return static_cast<int>(m_Pages.size()); }
  const qorString &GetPageLabel(int index) const { return m_Pages[index]->Label; }
  /** The label of the page's parent; empty for "General". */
  qorString GetParentLabel(int index) const;
  qorGUI *GetPagePanel(int index) const { return m_Pages[index]->Panel; }
  qorGUIDialog *GetDialog() const { return m_Dialog; }
  qorGUITree *GetTree() const { return m_Tree; }
  qorGUIHolder *GetHolder() const { return m_Holder; }
  ///@}

private:
  struct Page
  {
    Page *Parent;
    qorString Label;
    qorGUI *Panel;
  };

  Page *FindPage(const qorString &label) const;
  /** Shows the panel of the page chosen in the tree. */
  void ShowPage(qorEvent &event);

  qorTypedEventHandlerTable<qorEvent> m_Handlers;
  std::vector<std::unique_ptr<Page>> m_Pages;
  qorGUIDialog *m_Dialog = nullptr;
  qorGUITree *m_Tree = nullptr;
  qorGUIHolder *m_Holder = nullptr;
  /** The "General" page's empty panel, which the dialog itself listens to. */
  wxWeakRef<qorGUI> m_RootPanel;
};

#endif
