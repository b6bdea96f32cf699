#ifndef qorIndent_h
#define qorIndent_h

#include "qorBase.h"

#include <ostream>

/** Printing indentation: two blanks per level. */
class qorIndent : public qorBase
{
public:
  explicit qorIndent(int level = 0) : m_Level(level) {}
  virtual ~qorIndent() = default;

  virtual const char *GetTypeName() const { return "qorIndent"; }

  /** An indent one level deeper, at most 20 levels. */
  qorIndent GetNextIndent() const;
  int GetLevel() const { return m_Level; }

private:
  int m_Level;
};

/** Two blanks per level, 40 at most. */
std::ostream &operator<<(std::ostream &os, const qorIndent &indent);

#endif
