#ifndef qorVMEInfoText_h
#define qorVMEInfoText_h

#include "qorVMEGenericAbstract.h"

#include <vector>

/**
  A node without data that carries free text: lines of text and up to three read-outs of the
  node's absolute x, y and z position at the current time, each after a caption of its own.
  Its panel shows both; it is not drawn in the views. The texts come from the project
  document.
*/
class qorVMEInfoText : public qorVMEGenericAbstract
{
  qorTypeMacro(qorVMEInfoText, qorVMEGenericAbstract);

public:
  /** An output without data, made on first use. */
  qorVMEOutput *GetOutput() override;

  /** The text lines. */
  const std::vector<qorString> &GetTextLines() const { return m_TextVector; }
  /** The read-out of axis 0, 1 or 2 as last computed; empty while it is not shown. */
  const char *GetPositionText(int axis) const;

  /** Also recomputes the read-outs at the new time, whether the node's or the tree's. */
  void SetCurrentTime(double t) override;

  /** Refuses nodes other than info texts. */
  bool CanCopy(qorVME *node) override;
  /** The generic node's copy, then the text lines, captions and shown read-outs. */
  qorResult DeepCopy(qorVME *source) override;
  /** The generic node's test, then the same lines, captions and shown read-outs. */
  bool Equals(qorVME *node) override;

  /** The base node's panel, one row per text line, then the three read-outs. */
  qorGUI *CreateGui() override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of text nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEInfoText() = default;

  /** Each shown read-out: its caption and the absolute coordinate ("%f"). */
  void UpdatePositionTexts();

  qorResult InternalStore(qorStorageElement *element) override;
  /** The captions and shown flags must be there; the lines are read as far as present. */
  qorResult InternalRestore(qorStorageElement *element) override;

  qorString m_PosText[3];
  /** Whether each axis's read-out is shown (default: none). */
  bool m_PosShow[3] = { false, false, false };
  /** The caption before each coordinate (default: empty). */
  qorString m_PosLabel[3];
  std::vector<qorString> m_TextVector;
};

#endif
