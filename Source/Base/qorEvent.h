#ifndef qorEvent_h
#define qorEvent_h

#include "qorEventBase.h"

#include <cstddef>
#include <type_traits>
#include <vector>

class qorLabeled;
class qorMatrix;
class qorOp;
class qorString;
class qorVME;
class qorView;
class vtkObject;
class vtkProp;
class wxObject;
class wxUpdateUIEvent;
class wxWindow;

/** Answers true when a node is acceptable (node choosers offer only those). */
using qorVMEAcceptFunction = bool (*)(qorVME *);

/** The general event: typed payloads for everything the framework passes around. */
class qorEvent : public qorEventBase
{
  qorTypeMacro(qorEvent, qorEventBase);

public:
  /** Sender null, id 9999. */
  qorEvent();
  qorEvent(void *sender, int id, long arg = 0);
  qorEvent(void *sender, int id, int arg) : qorEvent(sender, id, static_cast<long>(arg)) {}
  qorEvent(void *sender, int id, double d, long arg = 0);
  qorEvent(void *sender, int id, qorMatrix *m1, qorMatrix *m2 = nullptr);
  qorEvent(void *sender, int id, qorObject *qorobj, long arg = 0);
  /** An operation's event; `Op` is `qorOp` or one of its subclasses. */
  template <class Op, std::enable_if_t<std::is_convertible_v<Op *, qorOp *>, int> = 0>
  qorEvent(void *sender, int id, Op *op, long arg = 0) : qorEvent(sender, id, arg)
  {
    SetOp(op);
  }
  qorEvent(void *sender, int id, qorString *s, long arg = 0);
  /** A node's event; `Node` is `qorVME` or one of its subclasses. */
  template <class Node, std::enable_if_t<std::is_convertible_v<Node *, qorVME *>, int> = 0>
  qorEvent(void *sender, int id, Node *vme, bool b = false, long arg = 0)
    : qorEvent(sender, id, arg)
  {
    SetVme(vme);
    m_Bool = b;
  }
  /** A view's event; `View` is `qorView` or one of its subclasses. */
  template <class View, std::enable_if_t<std::is_convertible_v<View *, qorView *>, int> = 0>
  qorEvent(void *sender, int id, View *view, wxWindow *win = nullptr) : qorEvent(sender, id, 0L)
  {
    SetView(view);
    m_Win = win;
  }
  /**
    A holder of an object (a smart or weak pointer) hands over its pointer: the typed
    constructors above take no conversions, and one would make the event a general object's.
  */
  template <class P, class... Rest, std::enable_if_t<std::is_class_v<P>, int> = 0>
  qorEvent(void *sender, int id, const P &holder, Rest &&...) = delete;
  qorEvent(void *sender, int id, vtkObject *vtkobj, long arg = 0);
  qorEvent(void *sender, int id, wxObject *wxobj, long arg = 0);
  qorEvent(void *sender, int id, wxUpdateUIEvent *e, long arg = 0);
  qorEvent(void *sender, int id, wxWindow *win, long arg = 0);
  qorEvent(void *sender, int id, bool b, long arg = 0);

  /** Stores sender, id and argument and clears the flag, the number and every pointer payload. */
  void Init(void *sender, int id, long arg = 0);

  /**
    Copies sender, id and every payload but the channel, the node list, the accept function,
    the update-UI event and the VTK prop.
  */
  void DeepCopy(const qorEventBase *other) override;

  /** Writes the one-line "[EV]" form of the event to the log. */
  void Log() const;
  /** The text that `Log` writes. */
  std::string GetLogText() const;

  long GetArg() const { return m_Arg; }
  void SetArg(long arg) { m_Arg = arg; }
  bool GetBool() const { return m_Bool; }
  void SetBool(bool b) { m_Bool = b; }
  double GetDouble() const { return m_Double; }
  void SetDouble(double d) { m_Double = d; }
  qorString *GetString() const { return m_String; }
  void SetString(qorString *s) { m_String = s; }
  /**
    The node and the view. The log names them by their labels (`qorLabeled`), taken when they
    are set: the setters are templates, compiled where the caller knows the class.
  */
  qorVME *GetVme() const { return m_Vme; }
  template <class Node> void SetVme(Node *vme)
  {
    static_assert(std::is_convertible_v<Node *, qorVME *>, "an event's node is a qorVME");
    m_Vme = vme;
    m_LabeledVme = vme;
  }
  void SetVme(std::nullptr_t)
  {
    m_Vme = nullptr;
    m_LabeledVme = nullptr;
  }
  qorView *GetView() const { return m_View; }
  template <class View> void SetView(View *view)
  {
    static_assert(std::is_convertible_v<View *, qorView *>, "an event's view is a qorView");
    m_View = view;
    m_LabeledView = view;
  }
  void SetView(std::nullptr_t)
  {
    m_View = nullptr;
    m_LabeledView = nullptr;
  }
  /**
    The operation. `qorOp` belongs to a library above this one, so the accessors are templates:
    they are compiled where the caller knows the class.
  */
  template <class Op = qorOp> Op *GetOp() const { return dynamic_cast<Op *>(m_Op); }
  template <class Op> void SetOp(Op *op)
  {
    static_assert(std::is_convertible_v<Op *, qorOp *>, "an event's operation is a qorOp");
    m_Op = op;
  }
  void SetOp(std::nullptr_t) { m_Op = nullptr; }
  qorMatrix *GetMatrix() const { return m_Matrix; }
  void SetMatrix(qorMatrix *m) { m_Matrix = m; }
  qorMatrix *GetOldMatrix() const { return m_OldMatrix; }
  qorObject *GetQorObject() const { return m_QorObject; }
  void SetQorObject(qorObject *o) { m_QorObject = o; }
  std::vector<qorVME *> *GetVmeVector() { return &m_VmeVector; }
  /** Takes over the list's elements. */
  void SetVMEVector(std::vector<qorVME *> &nodes) { m_VmeVector.swap(nodes); }
  qorVMEAcceptFunction GetAcceptFunction() const { return m_AcceptFunction; }
  void SetAcceptFunction(qorVMEAcceptFunction f) { m_AcceptFunction = f; }
  long GetX() const { return m_X; }
  void SetX(long x) { m_X = x; }
  long GetY() const { return m_Y; }
  void SetY(long y) { m_Y = y; }
  long GetWidth() const { return m_Width; }
  void SetWidth(long w) { m_Width = w; }
  long GetHeight() const { return m_Height; }
  void SetHeight(long h) { m_Height = h; }
  wxWindow *GetWin() const { return m_Win; }
  void SetWin(wxWindow *win) { m_Win = win; }
  wxUpdateUIEvent *GetUpdateUIEvent() const { return m_UpdateUIEvent; }
  void SetUpdateUIEvent(wxUpdateUIEvent *e) { m_UpdateUIEvent = e; }
  wxObject *GetWxObj() const { return m_WxObj; }
  void SetWxObj(wxObject *o) { m_WxObj = o; }
  vtkProp *GetProp() const { return m_Prop; }
  void SetProp(vtkProp *p) { m_Prop = p; }
  vtkObject *GetVtkObj() const { return m_VtkObj; }
  void SetVtkObj(vtkObject *o) { m_VtkObj = o; }

protected:
  long m_Arg = 0;
  bool m_Bool = false;
  double m_Double = 0;
  qorString *m_String = nullptr;
  qorVME *m_Vme = nullptr;
  /** The node as the log reads it. */
  const qorLabeled *m_LabeledVme = nullptr;
  qorView *m_View = nullptr;
  /** The view as the log reads it. */
  const qorLabeled *m_LabeledView = nullptr;
  /** A `qorOp`, held by its base class, which this library knows. */
  qorObject *m_Op = nullptr;
  qorMatrix *m_Matrix = nullptr;
  qorMatrix *m_OldMatrix = nullptr;
  qorObject *m_QorObject = nullptr;
  std::vector<qorVME *> m_VmeVector;
  qorVMEAcceptFunction m_AcceptFunction = nullptr;
  long m_X = 0;
  long m_Y = 0;
  long m_Width = 0;
  long m_Height = 0;
  wxWindow *m_Win = nullptr;
  wxUpdateUIEvent *m_UpdateUIEvent = nullptr;
  wxObject *m_WxObj = nullptr;
  vtkProp *m_Prop = nullptr;
  vtkObject *m_VtkObj = nullptr;
};

#endif
