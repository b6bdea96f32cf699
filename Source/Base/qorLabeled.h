#ifndef qorLabeled_h
#define qorLabeled_h

class qorString;

/**
  An object that carries a label of its own, beyond its class name: the event log names an
  operation by it. Declared here so that the log, below the operations library, finds the label
  by `dynamic_cast` on the object it holds.
*/
class qorLabeled
{
public:
  virtual ~qorLabeled() = default;

  virtual const qorString &GetLabel() const = 0;
};

#endif
