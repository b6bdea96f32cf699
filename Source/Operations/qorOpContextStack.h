#ifndef qorOpContextStack_h
#define qorOpContextStack_h

#include <memory>
#include <vector>

class qorOp;

/**
  The undo and redo lists of the operation manager, nested by run: each running operation
  opens a context of its own that owns it and the operations done while it runs, so that
  nested operations are undone and redone within that context and go with it. The bottom
  context belongs to the application; the Undo and Redo commands work on its lists. Every list
  operation acts on the top context. Operations kept here are owned here.
*/
class qorOpContextStack
{
public:
  /** Holds the bottom context: no running operation, empty lists. */
  qorOpContextStack();
  virtual ~qorOpContextStack();
  qorOpContextStack(const qorOpContextStack &) = delete;
  qorOpContextStack &operator=(const qorOpContextStack &) = delete;

  /** The operation whose run opened the top context; null when none runs. */
  qorOp *Caller() const;
  /** Opens a context with empty lists, owned by the running operation `op`. */
  void Push(std::unique_ptr<qorOp> op);
  /**
    Closes the top context, discarding its lists, and hands back its running operation. The
    bottom context stays: popping it gives null.
  */
  std::unique_ptr<qorOp> Pop();
  /** Discards every context with all its operations and starts a fresh bottom context. */
  void Clear();
  /** Empties the lists of every context; the running operations keep running. */
  void ClearLists();
  /** The number of contexts, the bottom one included. */
  int GetNumberOfContexts() const { return static_cast<int>(m_Contexts.size()); }

  ///@{
  /** The undo list of the top context: the last pushed operation is popped first. */
  void UndoPush(std::unique_ptr<qorOp> op);
  /** Takes the last pushed operation off the list; null when the list is empty. */
  std::unique_ptr<qorOp> UndoPop();
  bool UndoIsEmpty() const;
  void UndoClear();
  ///@}

  ///@{
  /** The same on the redo list. */
  void RedoPush(std::unique_ptr<qorOp> op);
  std::unique_ptr<qorOp> RedoPop();
  bool RedoIsEmpty() const;
  void RedoClear();
  ///@}

private:
  using OpList = std::vector<std::unique_ptr<qorOp>>;
  struct Context
  {
    Context() = default;
    Context(Context &&) = default;
    Context &operator=(Context &&) = default;
    /** The undo list goes first, then the redo list. */
    ~Context();

    OpList Redo;
    OpList Undo;
    std::unique_ptr<qorOp> Running;
  };

  static std::unique_ptr<qorOp> PopFrom(OpList &list);
  /** Discards a list from its newest operation to its oldest. */
  static void Discard(OpList &list);

  std::vector<Context> m_Contexts;
};

#endif
