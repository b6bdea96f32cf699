#ifndef qorLabeled_h
#define qorLabeled_h

class qorString;

/**
  An object that carries a label of its own, beyond its class name: the event log names an
  operation, a node and a view by it. Declared here so that the log, below the libraries of
  those classes, reads the label through a class it knows.
*/
class qorLabeled
{
public:
  virtual ~qorLabeled() = default;

  virtual const qorString &GetLabel() const = 0;
};

#endif
