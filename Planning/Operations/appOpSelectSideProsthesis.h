#ifndef appOpSelectSideProsthesis_h
#define appOpSelectSideProsthesis_h

#include "qorIdFactory.h"
#include "qorIds.h"
#include "qorOp.h"

#include <wx/weakref.h>

class qorGUIDialog;

/**
  Asks on which side the hip is operated and records the answer as the tree root's tag
  "SideProsthesis" ("Left" or "Right"). The question is a small dialog with a picture and the
  buttons "Right" and "Left"; closing it without a choice changes nothing. Offered only while
  a gray volume is in the tree and no prosthesis is placed yet. Undo gives the root back the
  side it had before.
*/
class appOpSelectSideProsthesis : public qorOp
{
  qorTypeMacro(appOpSelectSideProsthesis, qorOp);

public:
  /** The side buttons' widget ids. */
  enum
  {
    ID_LEFT = MINID + 1,
    ID_RIGHT = MINID + 2
  };

  /** Sent without data to the listener whenever the root's side tag changed. */
  qorIdFactoryDeclareIdAccessor(GetSideChangedId)

  explicit appOpSelectSideProsthesis(const char *label = "Select Side");
  ~appOpSelectSideProsthesis() override;

  /** A side button writes the side and closes the dialog; other events go to the listener. */
  void OnEvent(qorEventBase *event) override;
  std::unique_ptr<qorOp> Copy() override;
  /** Shows the side dialog modally, then ends with OK however it was closed. */
  void OpRun() override;
  /** Sends the result to the listener; there is no panel. */
  void OpStop(int result) override;
  /** Puts the chosen side back on the root (a redo). */
  void OpDo() override;
  /** Gives the root the side it had before the run (or none). */
  void OpUndo() override;
  /** A gray volume in the node's tree and no prosthesis. */
  bool Accept(qorVME *node) override;

  /** The side the root had when the run started; empty when it had none. */
  const qorString &GetPreviousSide() const { return m_Side; }
  /** The side chosen by the run; empty while none was chosen. */
  const qorString &GetChosenSide() const { return m_ChosenSide; }
  /** The side dialog while it lives (made by the first run). */
  qorGUIDialog *GetDialog() const { return m_Dialog; }

  /** The picture the dialog shows above the buttons, when the file exists. */
  static std::string GetPicturePath();

private:
  /** Makes the root's side tag `side` (none when empty) and tells the listener. */
  void WriteSide(const qorString &side);
  void BuildDialog();

  qorString m_Side;
  bool m_HadSide = false;
  qorString m_ChosenSide;
  wxWeakRef<qorGUIDialog> m_Dialog;
};

#endif
